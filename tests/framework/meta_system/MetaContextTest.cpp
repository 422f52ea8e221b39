/*
 * Checks how a context connects an object, or a link to one, with the views on its game object.
 * Binding only raises a dirty level and starts listening; the late step then turns that level into
 * callbacks on the views, whereas unbinding resets them immediately. The tests read the outcome
 * from a shared trace, which TakeTrace empties, so each comparison covers just the actions since
 * the previous call. Later parts cover the order of start and hub loading, the release of the
 * listener on destruction, master views, views without a context and copies of bound elements.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "MetaViewTestSupport.h"

namespace MetaViewTests {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Dirty = MetaContext::LateUpdateDirty;

class MetaContextTest : public ViewTest {};

TEST_F(MetaContextTest, RefreshesOncePerFrameInTheLateStep) {
    TestCar& car = Make<TestCar>("car");
    MetaContext* context = MakeElement("card", {"a", "b"});

    ASSERT_TRUE(context->SetObject(&car));
    car.SetCarLevel(2);
    car.SetSpeed(3.0f);
    car.SetUnlocked(true);
    // Nothing is refreshed before the late step.
    EXPECT_THAT(TakeTrace(), IsEmpty());
    // The binding has already asked for the stronger ObjectChanged, and the three property changes
    // after it do not lower that to Changed.
    EXPECT_EQ(context->DirtyLevel(), Dirty::ObjectChanged);

    // The start collects the views; the late step refreshes them once.
    Step();
    // The callbacks run in phases: both views hear OnObjectChanged before either hears OnChanged,
    // so no view updates while its neighbour still shows the old object.
    EXPECT_THAT(TakeTrace(), ElementsAre("a.OnInitialize", "b.OnInitialize", "a.OnObjectChanged", "b.OnObjectChanged",
                                         "a.OnChanged", "b.OnChanged"));
    EXPECT_EQ(context->DirtyLevel(), Dirty::None);

    // Two changes within one frame are merged into one refresh.
    car.SetCarLevel(3);
    car.SetCarLevel(4);
    EXPECT_EQ(context->DirtyLevel(), Dirty::Changed);
    Step();
    EXPECT_THAT(TakeTrace(), ElementsAre("a.OnChanged", "b.OnChanged"));

    // Setting a property to its value is no change; a frame without changes refreshes nothing.
    car.SetCarLevel(4);
    StepFrames(2);
    EXPECT_THAT(TakeTrace(), IsEmpty());
}

TEST_F(MetaContextTest, RebindingTheSameObject) {
    TestCar& car = Make<TestCar>("car");
    MetaContext* context = MakeElement("card");
    ASSERT_TRUE(context->SetObject(&car));
    Step();
    // Holding the shared pointer lets later checks tell whether the context still has this very
    // link or was given another one.
    const MetaLinkRef bound = context->GetLink();
    TakeTrace();

    // The same object with a link without pairs: nothing changes, nothing is refreshed.
    EXPECT_TRUE(context->SetObject(&car));
    EXPECT_EQ(context->GetLink(), bound);
    EXPECT_TRUE(context->SetLink(bound));
    Step();
    EXPECT_THAT(TakeTrace(), IsEmpty());

    // While the link has pairs, the same object replaces the link and counts as a new binding.
    ASSERT_TRUE(context->SetLink(MetaLink(&car, "carLevel", 50)));
    Step();
    TakeTrace();
    EXPECT_TRUE(context->SetObject(&car));
    // The context now has a different link to the same car, with no pairs, so the 50 no longer
    // covers the car's own level.
    EXPECT_NE(context->GetLink(), bound);
    EXPECT_EQ(context->GetLink()->Count(), 0);
    EXPECT_EQ(context->ListenedObject(), &car);
    Step();
    EXPECT_THAT(TakeTrace(), ElementsAre("v.OnObjectChanged", "v.OnChanged"));
    // Replacing one link by another to the same object must not lose the listener, or this change
    // would go unheard.
    car.SetCarLevel(9);
    Step();
    EXPECT_THAT(TakeTrace(), ElementsAre("v.OnChanged"));
}

TEST_F(MetaContextTest, UnbindingResetsAtOnceAndCancelsThePendingRefresh) {
    TestCar& car = Make<TestCar>("car");
    MetaContext* context = MakeElement("card");
    ASSERT_TRUE(context->SetObject(&car));
    Step();
    TakeTrace();

    // Leaves a Changed refresh pending, which the unbinding below has to cancel.
    car.SetCarLevel(5);
    ASSERT_EQ(context->DirtyLevel(), Dirty::Changed);
    EXPECT_TRUE(context->SetObject(nullptr));
    // The reset is in the trace although no step has run since the unbinding.
    EXPECT_THAT(TakeTrace(), ElementsAre("v.OnObjectReset"));
    EXPECT_FALSE(context->HasObject());
    EXPECT_NE(context->GetLink(), nullptr);  // a link without object
    EXPECT_EQ(context->ListenedObject(), nullptr);
    // If the pending refresh had survived the unbinding, this step would deliver its OnChanged to
    // a view without an object.
    Step();
    EXPECT_THAT(TakeTrace(), IsEmpty());

    // The old object is no longer listened to.
    car.SetCarLevel(6);
    Step();
    EXPECT_THAT(TakeTrace(), IsEmpty());
    // Unbinding again changes nothing.
    EXPECT_TRUE(context->SetObject(nullptr));
    EXPECT_THAT(TakeTrace(), IsEmpty());
}

TEST_F(MetaContextTest, RefusedObjectKeepsTheOldBindingAndListener) {
    TestResource& gold = Make<TestResource>("gold");
    TestCar& car = Make<TestCar>("car");
    MetaContext* context = MakeElement("counter", {"plain", "picky"});
    // Only the second view refuses. The first accepts cars, yet one refusal is enough to stop the
    // binding for the whole element.
    ViewOf(context, 1)->refuseCars = true;
    ASSERT_TRUE(context->SetObject(&gold));
    Step();
    const MetaLinkRef bound = context->GetLink();
    TakeTrace();

    // Both ways of binding go through the same question to the views, and a refusal leaves link,
    // object, listener and dirty level as they were.
    EXPECT_FALSE(context->SetObject(&car));
    EXPECT_FALSE(context->SetLink(MetaLink(&car, "carLevel", 1)));
    EXPECT_EQ(context->GetLink(), bound);
    EXPECT_EQ(context->GetObject(), &gold);
    EXPECT_EQ(context->ListenedObject(), &gold);
    EXPECT_EQ(context->DirtyLevel(), Dirty::None);

    // The refused car must not have gained a listener, and the gold must not have lost its own.
    car.SetCarLevel(3);
    Step();
    EXPECT_THAT(TakeTrace(), IsEmpty());
    gold.SetCount(10);
    Step();
    EXPECT_THAT(TakeTrace(), ElementsAre("plain.OnChanged", "picky.OnChanged"));
}

TEST_F(MetaContextTest, ViewsAddedLaterAreAskedButNotRefreshed) {
    TestCar& car = Make<TestCar>("car");
    MetaContext* context = MakeElement("card");
    ASSERT_TRUE(context->SetObject(&car));
    Step();
    // The start collected the views before this one existed, so it gets no refresh callbacks. It
    // is nevertheless asked whether a new binding is acceptable.
    RecordingView* late = context->GetGameObject()->AddComponent<RecordingView>();
    late->tag = "late";
    late->refuseEmpty = true;
    TakeTrace();

    // The late view refuses the empty object, so the car stays bound and its next change still
    // reaches the first view.
    EXPECT_FALSE(context->SetObject(nullptr));
    car.SetCarLevel(2);
    Step();
    EXPECT_THAT(TakeTrace(), ElementsAre("v.OnChanged"));
}

TEST_F(MetaContextTest, PropertyValuesComeFromTheLinkThenItsObject) {
    TestCar& car = Make<TestCar>("car");
    car.SetCarLevel(3);
    car.SetSpeed(1.5f);
    car.label = "Blaze";
    MetaContext* context = MakeElement("card");

    // Without a link nothing is shown, even with an initial object as the current object.
    context->m_InitialObject = &car;
    EXPECT_EQ(context->GetObject(), &car);
    EXPECT_FALSE(context->HasProperty("carLevel"));
    EXPECT_EQ(context->ResolveKey("carLevel"), std::nullopt);

    MetaLink link(&car, "CarLevel", 50);
    // The car has the label "Blaze", but a pair with an empty value takes precedence over the
    // object and makes the property count as absent.
    link.Add("label", MetaValue());
    ASSERT_TRUE(context->SetLink(link));
    EXPECT_EQ(context->GetProperty<int32_t>("carlevel"), 50);  // the pair, case ignored
    EXPECT_EQ(context->GetProperty<float>("speed"), 1.5f);     // the object
    EXPECT_EQ(context->GetProperty<int32_t>("speed"), 0);      // a float is not an int
    EXPECT_FALSE(context->HasProperty("label"));               // an empty pair hides the field
    // ResolveKey gives the value as text, here the car's speed of 1.5. For a property that cannot
    // be found it gives nullopt.
    EXPECT_EQ(context->ResolveKey("speed"), "1.5");
    EXPECT_FALSE(context->HasProperty("nothing"));

    // A link without object shows its pairs only.
    ASSERT_TRUE(context->SetLink(MetaLink(nullptr, "count", 7)));
    EXPECT_EQ(context->GetProperty<int32_t>("count"), 7);
    // The car is still the initial object and does have a speed, but a link without an object does
    // not fall back to it.
    EXPECT_FALSE(context->HasProperty("speed"));
}

TEST_F(MetaContextTest, StartBindsTheInitialObjectOnceTheHubIsLoaded) {
    TestCar& car = Make<TestCar>("car");
    TestCar& other = Make<TestCar>("other");
    // One context is left for its start to bind, the other is bound by code first. Both name the
    // same initial object, so only the early binding can make them differ.
    MetaContext* idle = MakeElement("idle", {"idle"});
    idle->m_InitialObject = &car;
    MetaContext* coded = MakeElement("coded", {"coded"});
    coded->m_InitialObject = &car;
    ASSERT_TRUE(coded->SetObject(&other));
    TakeTrace();

    Step();
    EXPECT_EQ(idle->GetObject(), &car);
    EXPECT_EQ(idle->ListenedObject(), &car);
    EXPECT_EQ(coded->GetObject(), &other);  // bound before its start: kept
    // Both elements start before the late step, so the two OnInitialize entries come first. The
    // late step then finishes one context before it turns to the next.
    EXPECT_THAT(TakeTrace(), ElementsAre("idle.OnInitialize", "coded.OnInitialize", "idle.OnObjectChanged",
                                         "idle.OnChanged", "coded.OnObjectChanged", "coded.OnChanged"));
}

TEST_F(MetaContextTest, StartWaitsForTheHub) {
    // A hub created in the same frame as the context: the context waits for its load.
    TestCar& car = Make<TestCar>("car");
    // The immediate form removes the loaded hub before its replacement is created on the next
    // line.
    Engine::Object::DestroyImmediate(Meta::Instance()->GetGameObject());
    Meta* hub = Engine::GameObject::Create("Meta2")->AddComponent<Meta>();
    MetaContext* context = MakeElement("card");
    context->m_InitialObject = &car;

    // After six steps the hub is still loading, and the context has neither a link nor initialised
    // views. Two more steps complete the load, the start and the first refresh.
    StepFrames(6);
    EXPECT_FALSE(hub->IsInitialized());
    EXPECT_FALSE(context->GetLink());
    EXPECT_THAT(TakeTrace(), IsEmpty());
    StepFrames(2);
    ASSERT_TRUE(hub->IsInitialized());
    EXPECT_EQ(context->GetLink()->GetMetaObject(), &car);
    EXPECT_THAT(TakeTrace(), ElementsAre("v.OnInitialize", "v.OnObjectChanged", "v.OnChanged"));
}

TEST_F(MetaContextTest, DestroyingABoundContextResetsThenFinalizes) {
    TestCar& car = Make<TestCar>("car");
    MetaContext* context = MakeElement("card", {"a", "b"});
    ASSERT_TRUE(context->SetObject(&car));
    Step();
    TakeTrace();

    Engine::Object::Destroy(context->GetGameObject());
    Step();
    // Every view is reset before the first one is finalised. The "silent" entries are recorded
    // when the context no longer listens at that moment.
    EXPECT_THAT(TakeTrace(), ElementsAre("a.OnObjectReset", "b.OnObjectReset", "a.OnFinalize", "a.silent",
                                         "b.OnFinalize", "b.silent"));
}

// However a context was bound, once it is destroyed it listens to nothing: the views see it
// silent when they are finalised.
struct DestroyCase {
    // Doubles as the test's name suffix, so it may hold only characters that GoogleTest accepts
    // there.
    const char* name;
    // Before the context's start, and after it; either may be null.
    void (*beforeStart)(MetaContext&, TestCar&);
    // A step follows this action before the destruction, so the callbacks it causes do not end up
    // in the expected trace.
    void (*afterStart)(MetaContext&, TestCar&);
    // The entries expected from the destruction alone.
    std::vector<std::string> trace;
};

void PrintTo(const DestroyCase& destroyCase, std::ostream* os) { *os << destroyCase.name; }

class MetaContextDestroyTest : public ViewTest, public ::testing::WithParamInterface<DestroyCase> {};

TEST_P(MetaContextDestroyTest, LeavesNoListenerBehind) {
    TestCar& car = Make<TestCar>("car");
    MetaContext* context = MakeElement("card");
    if (GetParam().beforeStart) GetParam().beforeStart(*context, car);
    Step();
    if (GetParam().afterStart) GetParam().afterStart(*context, car);
    Step();
    // The case must be listening at this point. Otherwise the silence found after the destruction
    // would prove nothing.
    ASSERT_EQ(context->ListenedObject(), &car);
    TakeTrace();

    Engine::Object::Destroy(context->GetGameObject());
    Step();
    EXPECT_EQ(TakeTrace(), GetParam().trace);
}

void InitialCar(MetaContext& context, TestCar& car) { context.m_InitialObject = &car; }
// ASSERT macros need a function that returns void, and a failure leaves only this helper, not the
// calling test.
void BindCar(MetaContext& context, TestCar& car) { ASSERT_TRUE(context.SetObject(&car)); }

// The lambdas capture nothing, which lets them convert to the plain function pointers in
// DestroyCase.
INSTANTIATE_TEST_SUITE_P(
    Bindings, MetaContextDestroyTest,
    ::testing::Values(
        DestroyCase{"BoundObject", nullptr, BindCar, {"v.OnObjectReset", "v.OnFinalize", "v.silent"}},
        // The view refuses the unbinding of the destroy step: the listener goes nevertheless.
        DestroyCase{"ViewRefusesTheEmptyObject", nullptr,
                    [](MetaContext& context, TestCar& car) {
                        // The car is bound as usual, and the refusal concerns only the empty
                        // object. The unbinding is therefore turned down, and no OnObjectReset
                        // appears in the trace.
                        BindCar(context, car);
                        context.GetGameObject()->GetComponent<RecordingView>()->refuseEmpty = true;
                    },
                    {"v.OnFinalize", "v.silent"}},
        // Without a link the context listens to its initial object and has nothing to unbind.
        DestroyCase{"LinkRemovedWithInitialObject", InitialCar,
                    [](MetaContext& context, TestCar&) { ASSERT_TRUE(context.SetLink(nullptr)); },
                    {"v.OnFinalize", "v.silent"}},
        // Bound by the start from the initial object.
        DestroyCase{"InitialObjectAtStart", InitialCar, nullptr, {"v.OnObjectReset", "v.OnFinalize", "v.silent"}}),
    [](const ::testing::TestParamInfo<DestroyCase>& param) { return std::string(param.param.name); });

TEST_F(MetaContextTest, LinkRemovedFallsBackToTheInitialObject) {
    TestCar& car = Make<TestCar>("car");
    TestCar& initial = Make<TestCar>("initial");
    MetaContext* context = MakeElement("card");
    context->m_InitialObject = &initial;
    ASSERT_TRUE(context->SetObject(&car));
    Step();
    TakeTrace();

    // Removing the link differs from SetObject(nullptr): that leaves a link without an object,
    // while this leaves no link, and the initial object becomes the current one.
    ASSERT_TRUE(context->SetLink(nullptr));
    EXPECT_EQ(context->GetObject(), &initial);
    EXPECT_EQ(context->ListenedObject(), &initial);
    // Property values are looked up through the link. Without one there are none, even though the
    // current object has a level.
    EXPECT_FALSE(context->HasProperty("carLevel"));
    Step();
    EXPECT_THAT(TakeTrace(), ElementsAre("v.OnObjectChanged", "v.OnChanged"));
    car.SetCarLevel(2);
    initial.SetCarLevel(3);
    Step();
    EXPECT_THAT(TakeTrace(), ElementsAre("v.OnChanged"));
}

TEST_F(MetaContextTest, FindsViewsAndMasterViews) {
    TestCar& car = Make<TestCar>("car");
    TestCar& other = Make<TestCar>("other");
    MetaContext* plain = MakeElement("plain");
    Engine::GameObject* masterObject = Engine::GameObject::Create("master");
    MetaContext* master = masterObject->AddComponent<MetaContext>();
    masterObject->AddComponent<RecordingView>();
    OtherView* otherView = masterObject->AddComponent<OtherView>();
    // Both contexts are bound to the same car, so this flag is what makes the search return views
    // of this one.
    master->m_MasterView = true;
    ASSERT_TRUE(plain->SetObject(&car));
    ASSERT_TRUE(master->SetObject(&car));

    EXPECT_EQ(master->GetView<OtherView>(), otherView);
    EXPECT_EQ(plain->GetView<OtherView>(), nullptr);
    EXPECT_EQ(MetaContext::FindMasterView<OtherView>(&car), otherView);
    EXPECT_EQ(MetaContext::FindMasterView<RecordingView>(&car), ViewOf(master));
    EXPECT_EQ(MetaContext::FindMasterView<OtherView>(&other), nullptr);
    // An inactive master is not found, although it is still bound to the car.
    masterObject->SetActive(false);
    EXPECT_EQ(MetaContext::FindMasterView<OtherView>(&car), nullptr);
}

TEST_F(MetaContextTest, AViewWithoutContextShowsNothing) {
    TestCar& car = Make<TestCar>("car");
    RecordingView* orphan = Engine::GameObject::Create("orphan")->AddComponent<RecordingView>();
    EXPECT_FALSE(orphan->SetObject(&car));
    EXPECT_EQ(orphan->GetObject(), nullptr);
    EXPECT_FALSE(orphan->HasProperty("carLevel"));
    EXPECT_EQ(orphan->GetProperty<int32_t>("carLevel"), 0);
    ASSERT_FALSE(log.Errors().empty());
    EXPECT_THAT(log.Errors().front(), ::testing::HasSubstr("has no MetaContext"));

    // A context added later is found.
    MetaContext* context = orphan->GetGameObject()->AddComponent<MetaContext>();
    // The earlier failure to find a context is not remembered; the view looks again and succeeds.
    EXPECT_EQ(orphan->Context(), context);
    EXPECT_TRUE(orphan->SetObject(&car));
    EXPECT_EQ(orphan->GetLink()->GetMetaObject(), &car);
}

TEST_F(MetaContextTest, ACopyOfABoundElementStartsUnbound) {
    TestCar& car = Make<TestCar>("car");
    MetaContext* context = MakeElement("card");
    ASSERT_TRUE(context->SetObject(&car));
    Step();
    TakeTrace();

    // Instantiate is given the context and returns the matching context of the copied element.
    MetaContext* copy = Engine::GameObject::Instantiate(context);
    EXPECT_EQ(copy->GetLink(), nullptr);
    EXPECT_EQ(copy->ListenedObject(), nullptr);
    // The copied view must refer to the context beside it, not to the one on the original element.
    EXPECT_EQ(ViewOf(copy)->Context(), copy);
    // The copy binds the same object for itself and hears its changes.
    ASSERT_TRUE(copy->SetObject(&car));
    EXPECT_EQ(copy->ListenedObject(), &car);
    Step();
    TakeTrace();
    car.SetCarLevel(8);
    Step();
    // Both elements carry the tag "v", so one entry comes from the original and the other from the
    // copy.
    EXPECT_THAT(TakeTrace(), ElementsAre("v.OnChanged", "v.OnChanged"));
}

}  // namespace
}  // namespace MetaViewTests
