/*
 * Drives a scene loader through switches and compares a trace of its steps with the expected
 * order. A pass shows the loading display, tells the old scene's elements that they are unloading
 * and polls them until none is busy, loads the new scene, polls and notifies its elements, runs an
 * optional routine and hides the display. Probes placed in the scenes write to the trace and can
 * be told to stay busy, throw or request another switch. Their set-up is keyed by scene name and
 * must be registered before that scene loads.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>

#include "engine/core/Routine.h"
#include "framework/scene_system/SceneSwitcher.h"
#include "framework/utils/ObjectPool.h"
#include "framework/utils/PooledObject.h"
#include "SceneLoaderTestSupport.h"

namespace SceneLoaderTests {

using VL::SceneSystem::SceneSwitcher;

// Turns an absent context, or one that is not a string, into a fixed text, so that tests can
// compare it directly instead of dereferencing null.
std::string ContextText(const TestLoader* loader) {
    const std::string* text = loader->ContextAs<std::string>();
    return text ? *text : "<none>";
}

TEST_F(SceneLoaderTest, InitialPassTreatsTheLoadersSceneAsJustLoaded) {
    StartHome();

    // There is no unloading step, since no scene was left.
    EXPECT_EQ(trace.Entries(), (std::vector<std::string>{"show", "Home:isLoading", "Home:loaded", "hide"}));
    EXPECT_EQ(ActiveScene(), "Home");
    EXPECT_FALSE(Loader()->loading());
    EXPECT_EQ(Loader()->targetPriority(), SceneSwitcher::NoPriority);
}

TEST_F(SceneLoaderTest, InitialPassWaitsForTheLoadingElementsOfItsScene) {
    setUp["Home"] = [](Probe* probe) { probe->busyLoadingFrames = 3; };
    StartHome();

    // Three busy answers and one idle answer make four questions. They sit next to each other in
    // the trace, so "loaded" comes four entries after the first of them.
    EXPECT_EQ(Count("Home:isLoading"), 4);
    EXPECT_EQ(IndexOf("Home:loaded"), IndexOf("Home:isLoading") + 4);
}

// One row of the priority table: two requests, the scene and context that must win, and the number
// of warnings expected.
struct RequestCase {
    const char* name;
    int firstPriority;
    int secondPriority;
    const char* expectedScene;
    const char* expectedContext;
    std::size_t warnings;
};

class SceneLoaderRequestTest : public SceneLoaderTest, public ::testing::WithParamInterface<RequestCase> {};

// Two requests in one frame, the first "A" with context "a", the second "B" with "b".
TEST_P(SceneLoaderRequestTest, PriorityDecidesBetweenRequestsOfOneFrame) {
    const RequestCase& c = GetParam();
    StartHome();
    // Drops the entries of the initial pass, so the single "show" counted below belongs to the
    // switch.
    trace.Clear();

    Loader()->SwitchTo("A", c.firstPriority, std::string("a"));
    Loader()->SwitchTo("B", c.secondPriority, std::string("b"));
    RunPass();

    EXPECT_EQ(ActiveScene(), c.expectedScene);
    EXPECT_EQ(ContextText(Loader()), c.expectedContext);
    EXPECT_EQ(log.Warnings().size(), c.warnings);
    if (c.warnings) {
        EXPECT_EQ(log.Warnings()[0], "SceneLoader: SwitchTo invoked with same priorities!");
    }
    EXPECT_EQ(Count("show"), 1);
    // The losing scene must not be loaded even briefly; its probe would have left a trace.
    EXPECT_EQ(Count(std::string(c.expectedScene) == "A" ? "B:isLoading" : "A:isLoading"), 0);
}

// A higher priority replaces the pending request, a lower one is ignored, and an equal one
// replaces it with a warning. In the last row -5 is accepted because nothing is pending, and -7
// then loses to it. The context follows the winning request in each row.
INSTANTIATE_TEST_SUITE_P(Table, SceneLoaderRequestTest,
                         ::testing::Values(RequestCase{"LowerThenHigher", 0, 2, "B", "b", 0},
                                           RequestCase{"HigherThenLower", 2, 0, "A", "a", 0},
                                           RequestCase{"EqualReplacesWithWarning", 1, 1, "B", "b", 1},
                                           RequestCase{"AnyPriorityWhenNothingPending", -5, -7, "A", "a", 0}),
                         [](const ::testing::TestParamInfo<RequestCase>& c) { return std::string(c.param.name); });

TEST_F(SceneLoaderTest, RequestOfALoadedHandlerIsServedBySamePass) {
    int begins = 0;
    int ends = 0;
    // The connections are declared after the counters they capture, so they are destroyed first
    // and no event can reach a counter that is gone.
    Engine::ScopedConnection begin(TestLoader::BeginLoading(), std::function<void()>([&] { ++begins; }));
    Engine::ScopedConnection end(TestLoader::EndLoading(), std::function<void()>([&] { ++ends; }));
    setUp["A"] = [this](Probe* probe) {
        probe->onLoaded = [this] { Loader()->SwitchTo("B", 0, std::string("b")); };
    };
    StartHome();
    trace.Clear();
    // The initial pass may already have fired both events, so counting starts again here.
    begins = ends = 0;

    Loader()->SwitchTo("A", 0, std::string("a"));
    RunPass();

    EXPECT_EQ(ActiveScene(), "B");
    EXPECT_EQ(ContextText(Loader()), "b");
    // B is requested from A's loaded handler, before the pass has hidden the display, so one show
    // and one hide cover both loads.
    EXPECT_EQ(Count("show"), 1);
    EXPECT_EQ(Count("hide"), 1);
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
    // The scene just loaded hears of its unloading before the next load.
    EXPECT_LT(IndexOf("A:loaded"), IndexOf("A:unloading"));
    EXPECT_LT(IndexOf("A:unloading"), IndexOf("B:isLoading"));
    EXPECT_EQ(Count("Home:unloading"), 1);
}

TEST_F(SceneLoaderTest, EveryLoadResetsThePendingPriorityAndHandsOverItsContext) {
    StartHome();
    Loader()->SwitchTo("A", 2, std::string("a"));
    RunPass();
    // Without this reset, the request for B below, at priority 0, would lose to the finished
    // request at priority 2.
    EXPECT_EQ(Loader()->targetPriority(), SceneSwitcher::NoPriority);
    EXPECT_FALSE(Loader()->switchPending());
    EXPECT_FALSE(Loader()->targetContext().has_value());
    EXPECT_EQ(ContextText(Loader()), "a");

    Loader()->SwitchTo("B", 0);
    RunPass();
    EXPECT_EQ(ActiveScene(), "B");
    // B was requested without a context, and A's "a" must not be left over.
    EXPECT_FALSE(Loader()->context().has_value());
}

TEST_F(SceneLoaderTest, EveryElementIsAskedEachFrameUntilNoneIsBusy) {
    setUp["Home"] = [](Probe* probe) { probe->busyUnloadingFrames = 2; };
    setUp["A"] = [](Probe* probe) {
        probe->busyLoadingFrames = 2;
        // The second probe is never busy. It tells whether the loader stops asking at the first
        // busy answer.
        Probe* second = probe->GetGameObject()->AddComponent<Probe>();
        second->label = "A2";
    };
    StartHome();
    trace.Clear();

    Loader()->SwitchTo("A", 0);
    Step();
    Step();
    EXPECT_EQ(ActiveScene(), "Home") << "the load waits for the busy unloading element";
    RunPass();

    // Two busy frames and the idle answer give three questions, for unloading as well as for
    // loading.
    EXPECT_EQ(Count("Home:isUnloading"), 3);
    EXPECT_EQ(Count("A:isLoading"), 3);
    EXPECT_EQ(Count("A2:isLoading"), 3) << "asked also after another element answered true";
    EXPECT_LT(IndexOf("Home:unloading"), IndexOf("Home:isUnloading"));
    EXPECT_EQ(Count("A:loaded"), 1);
    EXPECT_EQ(Count("A2:loaded"), 1);
}

TEST_F(SceneLoaderTest, RequestMadeWhileASceneLoadsIsServedAfterItWithItsOwnContext) {
    StartHome();
    std::string contextInA;
    // This request arrives when A has already been taken up. Were the pending request cleared only
    // after the load, B would be lost; were its context handed over at once, A would see "b".
    setUp["A"] = [&](Probe* probe) {
        // A request made while A is being loaded, before the load has completed.
        Loader()->SwitchTo("B", 1, std::string("b"));
        probe->onLoaded = [&] { contextInA = ContextText(Loader()); };
    };

    Loader()->SwitchTo("A", 0, std::string("a"));
    RunPass();

    EXPECT_EQ(contextInA, "a");
    EXPECT_EQ(ActiveScene(), "B");
    EXPECT_EQ(ContextText(Loader()), "b");
    // One "show" comes from the initial pass, since the trace was not cleared; the other covers
    // both A and B.
    EXPECT_EQ(Count("show"), 2);
}

TEST_F(SceneLoaderTest, UnknownSceneIsReportedAndDropped) {
    StartHome();
    trace.Clear();

    Loader()->SwitchTo("Nowhere", 0);
    // The name is checked inside SwitchTo: the error is there before any frame has run, and no
    // pass starts.
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"Could not load scene Nowhere"});
    EXPECT_FALSE(Loader()->loading());
    EXPECT_FALSE(Loader()->switchPending());
    EXPECT_TRUE(trace.Entries().empty());

    // Nor does it displace a pending request.
    Loader()->SwitchTo("A", 0, std::string("a"));
    // Priority 5 would beat the pending 0 if the scene existed, so the name has to be checked
    // before the priorities are compared.
    Loader()->SwitchTo("Nowhere", 5);
    RunPass();
    EXPECT_EQ(ActiveScene(), "A");
    EXPECT_EQ(ContextText(Loader()), "a");
}

TEST_F(SceneLoaderTest, SceneThatCannotBeLoadedWhenItsTurnComesEndsThePass) {
    setUp["Home"] = [](Probe* probe) { probe->busyUnloadingFrames = 2; };
    StartHome();

    Loader()->SwitchTo("A", 0);
    // The build list loses the scene while the switch waits for the unloading element.
    Engine::SceneManager::SetBuildList({Entry("Home"), Entry("B")});
    RunPass();

    EXPECT_FALSE(Loader()->loading());
    EXPECT_FALSE(Loader()->switchPending());
    EXPECT_EQ(ActiveScene(), "Home");
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"Could not load scene A"});
    // One "hide" for the initial pass and one for the failed switch: the display is taken down
    // even though no scene was loaded.
    EXPECT_EQ(Count("hide"), 2);
}

class SceneLoaderThrowTest : public SceneLoaderTest, public ::testing::WithParamInterface<const char*> {};

// Home and A each hold a probe that throws in the step, beside a sound one.
TEST_P(SceneLoaderThrowTest, ThrowingElementOrHandlerIsLoggedAndSkipped) {
    const std::string step = GetParam();
    auto addThrower = [step](Probe* probe) {
        Probe* thrower = probe->GetGameObject()->AddComponent<Probe>();
        // The "!" keeps the thrower's trace entries apart from the sound probe's, so the count of
        // "A:loaded" below covers the sound one alone.
        thrower->label = probe->label + "!";
        thrower->throwIn = step;
    };
    setUp["Home"] = addThrower;
    setUp["A"] = addThrower;
    StartHome();

    Loader()->SwitchTo("A", 0);
    RunPass();

    EXPECT_FALSE(Loader()->loading());
    EXPECT_EQ(ActiveScene(), "A");
    ASSERT_FALSE(log.Errors().empty());
    // For the loading steps this first error already comes from Home's initial pass, for the
    // unloading steps from leaving Home. An element that throws when asked whether it is busy does
    // not hold up the pass.
    EXPECT_EQ(log.Errors()[0], "SceneLoader: SceneLoaderTests.Probe." + step + " failed: boom");
    EXPECT_EQ(Count("A:loaded"), 1) << "the sound probe is still told";

    // Later switches still happen.
    Loader()->SwitchTo("B", 0);
    RunPass();
    EXPECT_EQ(ActiveScene(), "B");
}

INSTANTIATE_TEST_SUITE_P(Steps, SceneLoaderThrowTest,
                         ::testing::Values("OnSceneUnloading", "IsUnloading", "IsLoading", "OnSceneLoaded"),
                         [](const ::testing::TestParamInfo<const char*>& step) { return std::string(step.param); });

// Waits a frame before tracing, so the entry comes ahead of "hide" only if the loader waits for
// the whole routine and not just its first part.
Engine::Routine TracedAfterLoad() {
    co_await Engine::NextFrame();
    Trace("after");
}

// Throws after its first suspension, so the exception comes out when the routine is resumed and
// not where it is called.
Engine::Routine ThrowingAfterLoad() {
    co_await Engine::NextFrame();
    throw std::runtime_error("late");
}

TEST_F(SceneLoaderTest, AfterLoadRoutineRunsBeforeHiding) {
    StartHome();
    Loader()->afterLoad = TracedAfterLoad;
    trace.Clear();

    Loader()->SwitchTo("A", 0);
    RunPass();

    EXPECT_EQ(trace.Entries().back(), "hide");
    // The entry directly before the final "hide".
    EXPECT_EQ(IndexOf("after"), static_cast<int>(trace.Entries().size()) - 2);
    EXPECT_LT(IndexOf("A:loaded"), IndexOf("after"));
}

TEST_F(SceneLoaderTest, ThrowingLoaderHookOrSubscriberDoesNotKeepTheLoaderLoading) {
    // Connected before StartHome, so the subscriber can already throw during the initial pass.
    Engine::ScopedConnection begin(TestLoader::BeginLoading(),
                                   std::function<void()>([] { throw std::runtime_error("begin"); }));
    StartHome();
    Loader()->afterLoad = ThrowingAfterLoad;

    Loader()->SwitchTo("A", 0);
    RunPass();

    EXPECT_FALSE(Loader()->loading());
    EXPECT_EQ(ActiveScene(), "A");
    // The event catches its handler's exception at the call.
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Event: a handler failed: begin"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "SceneLoader: OnAfterLoad failed: late"));
}

class Shot : public VL::Utils::PooledObject {};

TEST_F(SceneLoaderTest, ObjectPoolsGiveUpTheirIdleObjectsBeforeTheSwitch) {
    StartHome();
    Engine::GameObject* shotTemplate = Engine::GameObject::CreateTemplate("Shot");
    Shot* templateShot = shotTemplate->AddComponent<Shot>();
    Shot* shot = templateShot->GetPooledInstance<Shot>();
    shot->ReturnToPool();
    // A handle rather than a plain pointer, because the pool may be destroyed during the switch;
    // Get is checked before use below.
    Engine::Handle<VL::Utils::ObjectPool> pool(shot->Pool());
    ASSERT_EQ(pool->AvailableCount(), 1u);

    // Starts at a value that is neither 0 nor the 1 idle object, so the test also fails if the
    // probe is not asked or the pool has already gone.
    std::size_t idleWhenAsked = 99;
    // Samples the pool when Home's probe is asked about unloading, which shows that the idle
    // objects go before that question and not merely by the end of the pass.
    Engine::GameObject::Find("Home probe")->GetComponent<Probe>()->onUnloadingAsked = [&] {
        if (VL::Utils::ObjectPool* p = pool.Get()) idleWhenAsked = p->AvailableCount();
    };
    Loader()->SwitchTo("A", 0);
    RunPass();

    EXPECT_EQ(idleWhenAsked, 0u);
}

}  // namespace SceneLoaderTests
