#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    Step();
    EXPECT_THAT(trace.Take(), ElementsAre("HUD:A"));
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
    a->animSeconds = 0.1f;
    b->animSeconds = 0.1f;
    b->beforeShow = true;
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
        Get<ScreenA>()->animSeconds = 0.05f;
        Get<ScreenB>()->animSeconds = 0.05f;
        Get<ScreenC>()->animSeconds = 0.05f;
        c.act(*manager);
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
    EXPECT_THAT(trace.Entries(),
                ElementsAre("A:WillHide", "M:HideAnim(A,B)", "A:DidHide", "M:Switched(A,B)", "B:WillShow",
                            "M:ShowAnim(A,B)", "B:DidShow", "B:WillHide", "M:HideAnim(B,C)", "B:DidHide",
                            "M:Switched(B,C)", "C:WillShow", "M:ShowAnim(B,C)", "C:DidShow"));
}

TEST_F(ScreenSwitchTest, TheHUDHearsOncePerLateStep) {
    BuildABC([this](TestScreens& m) { m.SetHUDTemplate(HUDTemplate(trace)); });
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
    trace.Take();
    Step();
    EXPECT_THAT(trace.Take(), ElementsAre("HUD:B"));
}

TEST_F(ScreenSwitchTest, TheManagerFinalisesItsScreensInOrderWhenItGoes) {
    BuildABC();
    Settle();
    trace.Clear();
    Engine::Object::Destroy(manager->GetGameObject());
    Step();
    EXPECT_THAT(trace.Entries(), ElementsAre("A:Finalize", "B:Finalize", "C:Finalize"));
}

}  // namespace ScreenTests
