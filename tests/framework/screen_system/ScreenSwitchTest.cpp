/*
 * Checks how the manager creates its screens and HUD from templates and how it carries out a
 * switch over time. A test configures the manager before it wakes, asks for switches, advances
 * time in measured steps and compares the shared trace, in which screens, manager and HUD can all
 * record, with an exact order of hooks. A switch runs as hide, notify, show, and switches asked
 * for meanwhile wait their turn. Layout under the manager's canvas, HUD refreshes and the
 * finalising of screens are checked as well.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "engine/ui/Screen.h"
#include "ScreenTestSupport.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace ScreenTests {

using State = VL::ScreenSystem::Screen::State;

class ScreenSwitchTest : public ScreenManagerTest {
protected:
    static RecordingHUD* HUDTemplate(TestSupport::Recorder& trace) {
        Engine::GameObject* object = Engine::GameObject::CreateTemplate("HUD");
        object->AddComponent<Engine::RectTransform>();
        object->AddComponent<Engine::Canvas>();
        auto* hud = object->AddComponent<RecordingHUD>();
        hud->trace = &trace;
        return hud;
    }
};

TEST_F(ScreenSwitchTest, WithoutScreenTemplatesNothingIsCreatedNotEvenTheHUD) {
    Build({}, [this](TestScreens& m) { m.SetHUDTemplate(HUDTemplate(trace)); });
    Settle();
    EXPECT_EQ(manager->HUD(), nullptr);
    EXPECT_THAT(manager->Screens(), IsEmpty());
    EXPECT_EQ(manager->Current(), nullptr);
    EXPECT_EQ(manager->GetTransform()->ChildCount(), 0u);
    EXPECT_THAT(trace.Entries(), IsEmpty());
}

TEST_F(ScreenSwitchTest, CreationSortsTheCanvasesAndShowsTheFirstScreen) {
    BuildABC([this](TestScreens& m) {
        m.SetHUDTemplate(HUDTemplate(trace));
        m.SetScreenSortingOrder(5);
    });
    ASSERT_NE(manager->HUD(), nullptr);
    auto* hudCanvas = manager->HUD()->GetComponent<Engine::Canvas>();
    EXPECT_TRUE(hudCanvas->OverrideSorting());
    // The test sets only the screens' order, so 100 comes from the manager and places the HUD
    // above screens sorted at 5.
    EXPECT_EQ(hudCanvas->SortingOrder(), 100);
    for (const auto& screen : manager->Screens()) {
        auto* canvas = screen->GetComponent<Engine::Canvas>();
        EXPECT_TRUE(canvas->OverrideSorting());
        EXPECT_EQ(canvas->SortingOrder(), 5);
        EXPECT_EQ(screen->GetTransform()->Parent(), manager->GetTransform());
    }
    // Every screen is initialised before the first one is shown, animated, without context.
    EXPECT_THAT(trace.Take(), ElementsAre("A:Initialize", "B:Initialize", "C:Initialize", "M:Switched(none,A)",
                                          "A:WillShow", "A:DidShow"));
    EXPECT_THAT(ActiveLabels(), ElementsAre("A"));
    EXPECT_FALSE(manager->Current()->context().has_value());
    // The HUD is not told during the switch itself; it hears of A in the next frame.
    Step();
    EXPECT_THAT(trace.Take(), ElementsAre("HUD:A"));
}

// Notes where its rect is placed relative to its anchors as it wakes.
class PlaceOnWaking : public Engine::Component {
public:
    // Starts at a position that none of the parts uses, so a part whose Awake never ran fails the
    // comparison.
    Engine::Vector2 seen{-1.0f, -1.0f};
    void Awake() override { seen = Engine::RectTransform::Of(GetGameObject())->AnchoredPosition(); }
};

// A page and a HUD laid out in their templates (which have no parent, so no rectangle to
// follow) are copied under the manager's canvas: they stretch over it, their parts anchored to
// an edge, a corner and the centre sit there, in their order, and follow the canvas when it
// changes size.
TEST_F(ScreenSwitchTest, PagesAndTheHUDStretchOverTheManagersCanvasWithTheirPartsAtTheirAnchors) {
    struct Part {
        const char* name;
        Engine::Vector2 anchorMin, anchorMax, pivot, size, position;
    };
    // Equal anchors pin a part to a point of the page; TopBar's differ in x, so it stretches, and
    // its width of 0 is added to the width of the page. The order of the array is the child order
    // that check relies on.
    const Part parts[] = {
        {"TopBar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 100}, {0, 0}},
        {"Corner", {1, 0}, {1, 0}, {1, 0}, {50, 40}, {-10, 5}},
        {"Middle", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {60, 60}, {20, 0}},
    };
    // The pointer argument is passed as null and serves only to name the component type: a null
    // ScreenA* makes the lambda add and return a ScreenA.
    auto page = [&](const char* name, auto* component) {
        Engine::GameObject* object = Engine::GameObject::CreateTemplate(name);
        auto* root = object->AddComponent<Engine::RectTransform>();
        root->SetAnchors({0, 0}, {1, 1});
        root->SetSizeDelta({0, 0});
        object->AddComponent<Engine::Canvas>();
        for (const Part& part : parts) {
            auto* rect = Engine::RectTransform::Create(part.name, root);
            rect->SetAnchors(part.anchorMin, part.anchorMax);
            rect->SetPivot(part.pivot);
            rect->SetSizeDelta(part.size);
            rect->SetAnchoredPosition(part.position);
            rect->GetGameObject()->AddComponent<PlaceOnWaking>();
        }
        return object->AddComponent<std::remove_pointer_t<decltype(component)>>();
    };
    ScreenA* screenTemplate = page("A", static_cast<ScreenA*>(nullptr));
    screenTemplate->trace = &trace;
    RecordingHUD* hudTemplate = page("HUD", static_cast<RecordingHUD*>(nullptr));
    {
        // The manager is put together by hand because here its object needs a rect and a canvas.
        // Activation is held back until the block ends, so both templates are set before it wakes.
        Engine::DeferActivation defer;
        Engine::RectTransform* root = Engine::RectTransform::Create("Screens");
        root->GetGameObject()->AddComponent<Engine::Canvas>();
        manager = root->GetGameObject()->AddComponent<TestScreens>();
        managerHandle = manager;
        manager->SetHUDTemplate(hudTemplate);
        manager->SetScreenTemplates({screenTemplate});
    }
    Settle();
    ASSERT_NE(manager->HUD(), nullptr);
    ASSERT_EQ(manager->Screens().size(), 1u);

    // Reads the canvas's rectangle anew on every call, so the same expectations apply before and
    // after a change of size. A failed ASSERT inside returns from the lambda, not from the test.
    auto check = [&](Engine::Component& copy) {
        auto* canvas = Engine::RectTransform::Of(manager->GetGameObject());
        const Engine::Rect area = canvas->GetRect();
        auto* root = Engine::RectTransform::Of(copy.GetGameObject());
        SCOPED_TRACE(copy.GetGameObject()->Name() + " in " + std::to_string(area.width) + "x" + std::to_string(area.height));
        EXPECT_EQ(root->GetRect(), area);
        ASSERT_EQ(root->ChildCount(), 3u);
        // Local corners of each part in the root, whose origin is the canvas's centre.
        auto box = [&](std::size_t i) {
            auto* rect = static_cast<Engine::RectTransform*>(root->GetChild(i));
            // A rect is measured from the pivot, so the local position is added. Corner, 50 by 40
            // with its pivot at (1, 0), has x from -50 to 0; if the page reaches x = 500, the
            // pivot sits at 490 and the box runs from 440 to 490.
            const Engine::Vector3 at = rect->LocalPosition();
            const Engine::Rect r = rect->GetRect();
            return Engine::Rect(at.x + r.x, at.y + r.y, r.width, r.height);
        };
        EXPECT_EQ(root->GetChild(0)->GetGameObject()->Name(), "TopBar");
        EXPECT_EQ(root->GetChild(2)->GetGameObject()->Name(), "Middle");
        const Engine::Rect bar = box(0), corner = box(1), middle = box(2);
        EXPECT_FLOAT_EQ(bar.YMax(), area.YMax());
        EXPECT_FLOAT_EQ(bar.height, 100.0f);
        EXPECT_FLOAT_EQ(bar.width, area.width);
        EXPECT_FLOAT_EQ(corner.XMax(), area.XMax() - 10.0f);
        EXPECT_FLOAT_EQ(corner.YMin(), area.YMin() + 5.0f);
        EXPECT_FLOAT_EQ(middle.x + middle.width * 0.5f, 20.0f);
        EXPECT_FLOAT_EQ(middle.y + middle.height * 0.5f, 0.0f);
        // The parts were in place when they woke.
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(root->GetChild(i)->GetGameObject()->GetComponent<PlaceOnWaking>()->seen, parts[i].position) << i;
    };
    check(*manager->HUD());
    check(*manager->Screens().front().Get());

    Engine::Screen::SetSize(1000, 900);
    Step();
    check(*manager->HUD());
    check(*manager->Screens().front().Get());
    // The screen size outlives the manager, so the default is put back for the tests that follow.
    Engine::Screen::SetSize(Engine::Screen::kDefaultWidth, Engine::Screen::kDefaultHeight);
}

TEST_F(ScreenSwitchTest, TheConcreteManagerMayChooseTheFirstScreen) {
    BuildABC([](TestScreens& m) { m.showFirst = [](TestScreens& self) { self.SwitchScreen<ScreenC>(std::string("c")); }; });
    Settle();
    EXPECT_THAT(StackLabels(), ElementsAre("C"));
    EXPECT_THAT(ActiveLabels(), ElementsAre("C"));
    EXPECT_EQ(Get<ScreenA>()->state(), State::Hidden);
}

TEST_F(ScreenSwitchTest, ASwitchRunsHideNotifyShowWithMirroredAnimations) {
    BuildABC([](TestScreens& m) { m.animSeconds = 0.1f; });
    Settle();
    auto* a = Get<ScreenA>();
    auto* b = Get<ScreenB>();
    // With 0.1 s each, the nominal times after the switch are: A's hide to 0.1, the manager's hide
    // to 0.2, B's before-show to 0.3, the manager's show to 0.4 and B's show to 0.5. The checks
    // below come at 0.15, 0.25 and 0.4.
    a->animSeconds = 0.1f;
    b->animSeconds = 0.1f;
    b->beforeShow = true;
    // Any source but A and any target but B is written as "?", which is why the later switch from
    // B to C gives "Event(?,?)".
    manager->ScreenSwitched().Add([&](VL::ScreenSystem::Screen* from, VL::ScreenSystem::Screen* to) {
        trace.Add(std::string("Event(") + (from == a ? "A" : "?") + "," + (to == b ? "B" : "?") + ")");
    });
    trace.Clear();

    manager->SwitchScreen<ScreenB>(std::string("b"));
    EXPECT_EQ(a->state(), State::Hiding);
    StepSeconds(0.15f);
    EXPECT_EQ(a->state(), State::Hiding);  // in the manager's hide animation
    EXPECT_TRUE(a->GetGameObject()->ActiveSelf());
    StepSeconds(0.1f);
    EXPECT_FALSE(a->GetGameObject()->ActiveSelf());
    EXPECT_EQ(a->state(), State::Hidden);
    EXPECT_EQ(b->state(), State::BeforeShow);
    EXPECT_FALSE(b->CanvasEnabled());
    StepSeconds(0.15f);
    EXPECT_EQ(b->state(), State::Showing);
    EXPECT_TRUE(b->CanvasEnabled());
    Settle();
    EXPECT_EQ(b->state(), State::Shown);
    EXPECT_THAT(trace.Take(), ElementsAre("A:WillHide", "A:HideAnim", "M:HideAnim(A,B)", "A:DidHide",
                                          "M:Switched(A,B)", "Event(A,B)", "B:BeforeShow(canvas off)", "B:WillShow",
                                          "M:ShowAnim(A,B)", "B:ShowAnim", "B:DidShow"));

    // Without animation neither the manager's nor the screens' animations run.
    Get<ScreenC>()->animSeconds = 0.1f;
    b->beforeShow = false;
    // C has an animation time too, so a missing "C:ShowAnim" is due to the flag alone. No frame
    // runs before the checks: the whole switch ends inside the call.
    manager->SwitchScreen<ScreenC>(std::string("c"), false);
    EXPECT_THAT(trace.Take(), ElementsAre("B:WillHide", "B:DidHide", "M:Switched(B,C)", "Event(?,?)", "C:WillShow",
                                          "C:DidShow"));
    EXPECT_EQ(Get<ScreenC>()->state(), State::Shown);
}

struct SerialCase {
    const char* description;
    std::function<void(TestScreens&)> act;  // asked in one go, while nothing has run yet
    std::vector<std::string> stack;
};

TEST_F(ScreenSwitchTest, SwitchesAskedWhileOneRunsWaitForItSoOneScreenEndsShown) {
    const SerialCase cases[] = {
        {"two switches in a row",
         [](TestScreens& m) {
             m.SwitchScreen<ScreenB>();
             m.SwitchScreen<ScreenC>();
         },
         {"A", "B", "C"}},
        {"a switch and going back at once",
         [](TestScreens& m) {
             m.SwitchScreen<ScreenB>();
             m.GoBack();
         },
         {"A"}},
        {"three switches ending where they began",
         [](TestScreens& m) {
             m.SwitchScreen<ScreenB>();
             m.SwitchScreen<ScreenC>();
             m.SwitchScreen<ScreenA>();
         },
         {"A"}},
    };
    for (const SerialCase& c : cases) {
        SCOPED_TRACE(c.description);
        BuildABC([](TestScreens& m) { m.animSeconds = 0.05f; });
        Settle();
        // With 0.05 s for each of its four animations, a switch takes about 0.2 s and three take
        // about 0.6 s, which fits in the 1 s of Settle. Longer times here could leave a switch
        // running at the checks.
        Get<ScreenA>()->animSeconds = 0.05f;
        Get<ScreenB>()->animSeconds = 0.05f;
        Get<ScreenC>()->animSeconds = 0.05f;
        c.act(*manager);
        // The first hide animation needs time to pass, so the manager is still busy when the calls
        // return.
        EXPECT_TRUE(manager->IsSwitching());
        Settle();
        EXPECT_FALSE(manager->IsSwitching());
        EXPECT_EQ(StackLabels(), c.stack);
        EXPECT_THAT(ActiveLabels(), ElementsAre(c.stack.back()));
        for (const auto& handle : manager->Screens())
            EXPECT_EQ(handle->state(), handle.Get() == manager->Current() ? State::Shown : State::Hidden);
        Engine::Object::DestroyImmediate(manager->GetGameObject());
    }
}

TEST_F(ScreenSwitchTest, ASecondSwitchStartsOnlyOnceTheFirstHasShownItsScreen) {
    BuildABC([](TestScreens& m) { m.animSeconds = 0.05f; });
    Settle();
    trace.Clear();
    manager->SwitchScreen<ScreenB>();
    manager->SwitchScreen<ScreenC>();
    Settle();
    // B is shown in full, down to DidShow, before it is hidden again for C. The screens have no
    // animation time here, so the manager's animations alone appear.
    EXPECT_THAT(trace.Entries(),
                ElementsAre("A:WillHide", "M:HideAnim(A,B)", "A:DidHide", "M:Switched(A,B)", "B:WillShow",
                            "M:ShowAnim(A,B)", "B:DidShow", "B:WillHide", "M:HideAnim(B,C)", "B:DidHide",
                            "M:Switched(B,C)", "C:WillShow", "M:ShowAnim(B,C)", "C:DidShow"));
}

TEST_F(ScreenSwitchTest, TheHUDHearsOncePerLateStep) {
    BuildABC([this](TestScreens& m) { m.SetHUDTemplate(HUDTemplate(trace)); });
    // Uses up the refresh that the first show caused, so what follows comes from the two explicit
    // requests.
    Step();
    trace.Clear();
    manager->RefreshHUD();
    manager->RefreshHUD();
    Step();
    EXPECT_THAT(trace.Take(), ElementsAre("HUD:A"));
    Step();
    EXPECT_THAT(trace.Take(), IsEmpty());

    manager->SwitchScreen<ScreenB>(std::string("b"), false);
    manager->RefreshHUD();
    // Drops the hooks of the switch. A HUD told during the call would be dropped with them and the
    // next check would fail.
    trace.Take();
    Step();
    EXPECT_THAT(trace.Take(), ElementsAre("HUD:B"));
}

TEST_F(ScreenSwitchTest, TheManagerFinalisesItsScreensInOrderWhenItGoes) {
    BuildABC();
    Settle();
    trace.Clear();
    // Destroy takes effect in the next frame. The shown screen gets no hide hooks, just its
    // Finalize, and the order is that of the templates.
    Engine::Object::Destroy(manager->GetGameObject());
    Step();
    EXPECT_THAT(trace.Entries(), ElementsAre("A:Finalize", "B:Finalize", "C:Finalize"));
}

}  // namespace ScreenTests
