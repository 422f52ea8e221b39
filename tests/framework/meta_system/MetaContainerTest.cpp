/*
 * Drives a container that shows a list of objects as views made from a template, with the views it
 * takes back kept in a cache for later use. The fixture builds a fresh container and three cars
 * for each test, and the tests compare view pointers to tell a reused view from a new one. Assign,
 * Add, Remove and Clear take effect on the contents at once, while refreshes and deactivations
 * wait for a step, so tests call Step before they look at those. The same fixture serves a
 * parameterised suite for the scaling of views to the container's size.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "MetaViewTestSupport.h"
#include "engine/ui/RectTransform.h"
#include "framework/meta_system/MetaContainer.h"

namespace MetaViewTests {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Counts the deactivations of the views it sits on.
class DisableCounter : public Engine::Component {
public:
    // Static, so the views made from a template all count into one number, and a test needs no
    // pointer to any of them.
    static inline int disables = 0;
    void OnDisable() override { ++disables; }
};

class MetaContainerTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        // The counter is static and would otherwise carry its value from one test into the next.
        DisableCounter::disables = 0;
        container = Engine::RectTransform::Create("List")->GetGameObject()->AddComponent<MetaContainer>();
        a = &Make<TestCar>("a");
        b = &Make<TestCar>("b");
        c = &Make<TestCar>("c");
    }

    // A view template: a layout rect of the given size with a context and a recording view.
    RecordingView* MakeTemplate(const std::string& name, Engine::Vector2 size = {100.0f, 100.0f}) {
        Engine::GameObject* go = Engine::GameObject::CreateTemplate(name);
        go->AddComponent<Engine::RectTransform>()->SetSizeDelta(size);
        go->AddComponent<MetaContext>();
        go->AddComponent<DisableCounter>();
        RecordingView* view = go->AddComponent<RecordingView>();
        // Views made from the template keep this tag, so their trace entries read like
        // "card.OnInitialize".
        view->tag = name;
        return view;
    }

    // Turns the container's handles into raw pointers, so two lists can be compared for the very
    // same views in the same order.
    std::vector<MetaView*> Shown() const {
        std::vector<MetaView*> shown;
        for (const auto& view : container->contents()) shown.push_back(view.Get());
        return shown;
    }
    std::vector<MetaObject*> ShownObjects() const {
        std::vector<MetaObject*> bound;
        // A null entry can stand for a missing view as well as for a view bound to nothing.
        for (MetaView* view : Shown()) bound.push_back(view ? view->GetObject() : nullptr);
        return bound;
    }
    // Counts cached views along with the shown ones, because a returned view stays a child of the
    // container.
    std::size_t Children() const { return container->GetTransform()->ChildCount(); }

    MetaContainer* container = nullptr;
    TestCar* a = nullptr;
    TestCar* b = nullptr;
    TestCar* c = nullptr;
};

TEST_F(MetaContainerTest, AssigningTheSameObjectsAgainReusesTheViewsInOrder) {
    RecordingView* card = MakeTemplate("card");
    const std::vector<TestCar*> cars = {a, b, c};
    container->Assign(cars, card);
    const std::vector<MetaView*> first = Shown();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_THAT(ShownObjects(), ElementsAre(a, b, c));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(first[static_cast<std::size_t>(i)]->GetTransform()->GetSiblingIndex(), i);
        EXPECT_EQ(first[static_cast<std::size_t>(i)]->GetTransform()->Parent(), container->GetTransform());
        EXPECT_NE(first[static_cast<std::size_t>(i)]->GetComponent<MetaCacheable>(), nullptr);
    }
    Step();

    container->Assign(cars, card);
    // Equal pointers in equal order mean that the three views were taken back and handed out
    // again, with none created. The child count of 3 confirms it.
    EXPECT_EQ(Shown(), first);
    EXPECT_THAT(ShownObjects(), ElementsAre(a, b, c));
    EXPECT_EQ(Children(), 3u);
    EXPECT_THAT(container->cache(), IsEmpty());

    // Other objects in another order take the cached views oldest first.
    container->Assign(std::vector<MetaObject*>{c, a}, card);
    // c takes first[0], which showed a, and a takes first[1], which showed b. first[2] is left in
    // the cache, so two shown and one cached view make the 3 children.
    EXPECT_THAT(Shown(), ElementsAre(first[0], first[1]));
    EXPECT_THAT(ShownObjects(), ElementsAre(c, a));
    EXPECT_EQ(container->cache().size(), 1u);
    EXPECT_EQ(Children(), 3u);
}

TEST_F(MetaContainerTest, WithoutCacheReturnedViewsAreDestroyed) {
    RecordingView* card = MakeTemplate("card");
    container->cacheEnabled = false;
    container->Add(std::vector<TestCar*>{a, b}, card);
    // A handle turns false once its view is destroyed, whereas a raw pointer would be left
    // dangling.
    const Engine::Handle<MetaView> old = Shown().front();
    container->Clear();
    EXPECT_THAT(container->contents(), IsEmpty());
    EXPECT_THAT(container->cache(), IsEmpty());
    // The handle and the child count are read only after a step, by which time the returned views
    // are gone.
    Step();
    EXPECT_FALSE(old);
    EXPECT_EQ(Children(), 0u);

    MetaView* fresh = container->Add(a, card);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(Children(), 1u);
    EXPECT_EQ(fresh->GetObject(), a);
}

TEST_F(MetaContainerTest, CachedViewsServeOnlyTheirOwnTemplate) {
    RecordingView* cardA = MakeTemplate("A");
    RecordingView* cardB = MakeTemplate("B");
    MetaView* viewA = container->Add(a, cardA);
    container->Clear();

    // The cache holds viewA, but it was made from cardA. The request for cardB therefore creates a
    // view and leaves viewA waiting until cardA is asked for again.
    MetaView* viewB = container->Add(a, cardB);
    EXPECT_NE(viewB, viewA);
    EXPECT_EQ(viewB->GetComponent<MetaCacheable>()->template_.Get(), cardB);
    EXPECT_EQ(container->cache().size(), 1u);
    EXPECT_EQ(container->Add(b, cardA), viewA);
    EXPECT_EQ(viewA->GetObject(), b);
    EXPECT_THAT(container->cache(), IsEmpty());
}

TEST_F(MetaContainerTest, RemoveTakesBackTheFirstViewOfTheObject) {
    RecordingView* card = MakeTemplate("card");
    // a is listed twice, so slots 0 and 2 both show it and the removal has to choose between them.
    container->Add(std::vector<TestCar*>{a, b, a}, card);
    const std::vector<MetaView*> views = Shown();
    Step();
    // Drops the entries of the first refresh, so that the next comparison sees the removal alone.
    TakeTrace();

    container->Remove(a);
    EXPECT_THAT(Shown(), ElementsAre(views[1], views[2]));
    EXPECT_FALSE(views[0]->HasObject());
    // Taking a view back unbinds it: its views are reset at once.
    EXPECT_THAT(TakeTrace(), ElementsAre("card.OnObjectReset"));
    ASSERT_EQ(container->cache().size(), 1u);
    EXPECT_EQ(container->cache().front()->thisView.Get(), views[0]);

    // c is not shown, so this removal finds nothing. The next one takes back the b and the second
    // a, which makes three cached views together with views[0].
    container->Remove(c);
    container->Remove(std::vector<TestCar*>{b, a});
    EXPECT_THAT(container->contents(), IsEmpty());
    EXPECT_EQ(container->cache().size(), 3u);

    // An empty slot: a view bound to no object, removed as the view of no object.
    MetaView* empty = container->Add(nullptr, card);
    EXPECT_FALSE(empty->HasObject());
    container->Remove(nullptr);
    EXPECT_THAT(container->contents(), IsEmpty());
}

TEST_F(MetaContainerTest, RemoveOfALinkMatchesOnlyThatInstance) {
    RecordingView* card = MakeTemplate("card");
    // The pair's 50 is what the view reports as carLevel, in place of the car's own level.
    const MetaLinkRef reward = std::make_shared<const MetaLink>(a, "carLevel", 50);
    MetaView* view = container->Add(reward, card);
    EXPECT_EQ(view->GetLink(), reward);
    EXPECT_EQ(view->GetProperty<int32_t>("carLevel"), 50);

    // The copy has the same object and the same pairs but is another instance. Links are matched
    // by identity, so the view stays.
    container->Remove(std::make_shared<const MetaLink>(*reward));
    EXPECT_EQ(Shown(), std::vector<MetaView*>{view});
    container->Remove(std::vector<MetaLinkRef>{reward});
    EXPECT_THAT(container->contents(), IsEmpty());

    // Links by value become instances of their own.
    container->Assign(std::vector<MetaLink>{MetaLink(b, "carLevel", 7), MetaLink(c)}, card);
    ASSERT_EQ(container->contents().size(), 2u);
    // The first link takes the cached view, and its pair now answers with 7 instead of 50. The
    // second link finds the cache empty and gets a new view.
    EXPECT_EQ(Shown()[0], view);
    EXPECT_EQ(Shown()[0]->GetProperty<int32_t>("carLevel"), 7);
    EXPECT_EQ(Shown()[1]->GetObject(), c);
}

TEST_F(MetaContainerTest, AViewReturnedAndTakenAgainInOneFrameStaysActive) {
    RecordingView* card = MakeTemplate("card");
    MetaView* view = container->Add(a, card);
    Step();

    container->Clear();
    EXPECT_TRUE(view->GetGameObject()->ActiveSelf());  // active until the late step
    EXPECT_EQ(container->Add(b, card), view);
    Step();
    EXPECT_TRUE(view->GetGameObject()->ActiveSelf());
    // The active flag alone would not show a view that was switched off and on again in between.
    // The count of zero does.
    EXPECT_EQ(DisableCounter::disables, 0);

    // Returned and left in the cache: deactivated in the late step, active again when taken.
    container->Clear();
    Step();
    EXPECT_FALSE(view->GetGameObject()->ActiveSelf());
    EXPECT_EQ(DisableCounter::disables, 1);
    EXPECT_EQ(container->Add(c, card), view);
    // Taking the view activates it at once, with no step between Add and this check.
    EXPECT_TRUE(view->GetGameObject()->ActiveInHierarchy());
    Step();
    EXPECT_TRUE(view->GetGameObject()->ActiveSelf());
}

TEST_F(MetaContainerTest, ShownViewsAreRefreshedByTheirContexts) {
    RecordingView* card = MakeTemplate("card");
    container->Add(std::vector<TestCar*>{a, b}, card);
    Step();
    EXPECT_THAT(TakeTrace(), ElementsAre("card.OnInitialize", "card.OnInitialize", "card.OnObjectChanged",
                                         "card.OnChanged", "card.OnObjectChanged", "card.OnChanged"));
    // Only the context bound to b is marked, so the two shown views yield a single entry.
    b->SetCarLevel(4);
    Step();
    EXPECT_THAT(TakeTrace(), ElementsAre("card.OnChanged"));
}

TEST_F(MetaContainerTest, AMissingTemplateMakesNoView) {
    EXPECT_EQ(container->Add(a, nullptr), nullptr);
    EXPECT_THAT(container->contents(), IsEmpty());
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_THAT(log.Errors().front(), HasSubstr("no view template"));
}

TEST_F(MetaContainerTest, DestroyingTheContainerDestroysItsViews) {
    RecordingView* card = MakeTemplate("card");
    const Engine::Handle<MetaView> shown = container->Add(a, card);
    const Engine::Handle<MetaView> cached = container->Add(b, card);
    // Moves b's view into the cache, so that one shown and one cached view exist when the
    // container goes.
    container->Remove(b);
    Engine::Object::Destroy(container->GetGameObject());
    Step();
    EXPECT_FALSE(shown);
    EXPECT_FALSE(cached);
}

// One scaling case: room is the size of the container, view the size of the template, and scale
// the value expected on all three axes.
struct FitCase {
    const char* name;
    bool scaleToFit;
    Engine::Vector2 room;
    Engine::Vector2 view;
    float scale;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failure messages
// instead of the raw bytes.
void PrintTo(const FitCase& fitCase, std::ostream* os) { *os << fitCase.name; }

class MetaContainerFitTest : public MetaContainerTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(MetaContainerFitTest, ScalesViewsDownToTheContainer) {
    const FitCase& fit = GetParam();
    Engine::RectTransform::Of(container->GetGameObject())->SetSizeDelta(fit.room);
    container->scaleToFit = fit.scaleToFit;
    RecordingView* card = MakeTemplate("card", fit.view);
    // A template scale other than 1 shows that Add sets the scale outright: even the case with
    // fitting off expects 1, not 3.
    card->GetTransform()->SetLocalScale({3.0f, 3.0f, 3.0f});

    MetaView* view = container->Add(a, card);
    const Engine::Vector3 expected{fit.scale, fit.scale, fit.scale};
    EXPECT_EQ(view->GetTransform()->LocalScale(), expected);
    // A reused view is measured again.
    container->Clear();
    // Spoils the scale of the cached view. With an expected 0.5, reuse must give 0.5 again, not 2
    // or a product of the two.
    view->GetTransform()->SetLocalScale({2.0f, 2.0f, 2.0f});
    ASSERT_EQ(container->Add(b, card), view);
    EXPECT_EQ(view->GetTransform()->LocalScale(), expected);
}

// The scale is the smaller of the width and height ratios, capped at 1. For TallerLimits, 100/50
// is 2 and 100/400 is 0.25, so 0.25 wins. HalfAsWide would give 2 and stays at 1. A container of
// zero width gives 0, and a view without extent keeps 1.
INSTANTIATE_TEST_SUITE_P(Sizes, MetaContainerFitTest,
                         ::testing::Values(FitCase{"TwiceAsWide", true, {100, 100}, {200, 100}, 0.5f},
                                           FitCase{"HalfAsWide", true, {100, 100}, {50, 50}, 1.0f},
                                           FitCase{"TallerLimits", true, {100, 100}, {50, 400}, 0.25f},
                                           FitCase{"NoRoom", true, {0, 100}, {50, 50}, 0.0f},
                                           FitCase{"ViewWithoutExtent", true, {100, 100}, {0, 0}, 1.0f},
                                           FitCase{"FitOff", false, {100, 100}, {200, 100}, 1.0f}),
                         [](const ::testing::TestParamInfo<FitCase>& param) { return std::string(param.param.name); });

TEST_F(MetaContainerTest, ScaleToFitNeedsLayoutRectsOnBoth) {
    Engine::GameObject* plainList = Engine::GameObject::Create("Plain");
    MetaContainer* plain = plainList->AddComponent<MetaContainer>();
    plain->scaleToFit = true;
    // The container's object was created without a layout rect, so there is no room to measure and
    // the 400 by 400 view keeps scale 1.
    MetaView* view = plain->Add(a, MakeTemplate("card", {400, 400}));
    EXPECT_EQ(view->GetTransform()->LocalScale(), Engine::Vector3::One());
}

}  // namespace
}  // namespace MetaViewTests
