/*
 * Checks the life of manager components of which one instance is registered per type: creation on
 * demand, initialisation, refusal of duplicates, and the end through disabling, destruction, scene
 * change or quit. Persistent managers gather under one shared container that survives scene loads,
 * while scene managers stay where they are placed and go with their scene. Instance demands a
 * finished initialisation, EarlyInstance does not, and WaitUntilInitialized bridges the two inside
 * a routine. The sample managers report their callbacks to a shared trace, which the tests compare
 * entry by entry.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "framework/utils/Singleton.h"
#include "framework/utils/StaticContainer.h"
#include "support/Recorder.h"
#include "ManagerTestSupport.h"

using Engine::GameObject;
using TestSupport::Recorder;
using TestSupport::RoutineHost;
using VL::Utils::SceneSingleton;
using VL::Utils::Singleton;
using VL::Utils::SingletonError;

namespace SingletonTests {

// The managers are created by the code under test and cannot be given a recorder, so they reach
// the running test's trace through this pointer.
Recorder* g_trace = nullptr;

void Trace(const std::string& entry) {
    // Callbacks can also arrive while no test is recording, for instance during teardown; they are
    // then dropped.
    if (g_trace) g_trace->Add(entry);
}

// A persistent manager with nothing to wait for.
class QuickManager : public Singleton<QuickManager> {
protected:
    void OnAfterInitialize() override { Trace("QuickManager after"); }
    void OnFinalize() override { Trace("QuickManager finalize"); }
};

// A second persistent manager, for what managers share.
class OtherManager : public Singleton<OtherManager> {
protected:
    void OnFinalize() override { Trace("OtherManager finalize"); }
};

// A persistent manager whose initialisation takes three frames.
class SlowManager : public Singleton<SlowManager> {
protected:
    // Returning a routine is what makes initialisation take time. OnAfterInitialize follows when
    // it ends, not when the manager is created.
    Engine::Routine OnInitialize() override { return Load(); }
    void OnAfterInitialize() override { Trace("SlowManager after"); }

private:
    Engine::Routine Load() {
        for (int i = 0; i < 3; ++i) co_await Engine::NextFrame();
        Trace("SlowManager loaded");
    }
};

// A manager of one scene.
class BoardManager : public SceneSingleton<BoardManager> {
protected:
    void OnFinalize() override { Trace("BoardManager finalize"); }
};

// A manager type that nobody creates before the quit.
class NeverManager : public Singleton<NeverManager> {};
// Separate from BoardManager so that the quit test asks for a scene manager type with no
// registered instance.
class NeverSceneManager : public SceneSingleton<NeverSceneManager> {};

// These endings follow a prefix and the type name, and messages are compared character by
// character, so the spelling here is part of what is expected.
const std::string kStillInitializing =
    ": Instance already created but still initlizing. Use EarlyInstance to get Instance while initiliazing or wait "
    "until initialized using WaitUntilInitialized.";
const std::string kQuit =
    ": Instance already destroyed on application quit. Use OnApplicationQuit message for last operations on "
    "Singleton.";
const std::string kDuplicate = ": Instance already registered! Destroying duplicate!";

// Gives the text of the error an action throws, or a fixed phrase if it throws none, so that a
// missing error fails the comparison with a readable message. Other exception types pass through.
std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const SingletonError& e) {
        return e.what();
    }
    return "no error";
}

class SingletonTest : public TestSupport::ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        g_trace = &trace;
    }
    void TearDown() override {
        // Cleared before the base teardown, so that callbacks it causes are not recorded and the
        // pointer does not outlast the trace it refers to.
        g_trace = nullptr;
        ManagerTest::TearDown();
    }

    // Created on first use, so tests without routines have no extra object in their scene.
    RoutineHost* Host() {
        if (!host) host = GameObject::Create("Host")->AddComponent<RoutineHost>();
        return host;
    }

    // Two objects carrying the same manager: the first stays registered, the second loses its
    // component, its object remains.
    template <class Manager>
    void ExpectDuplicateRefused(const std::string& message) {
        GameObject* first = GameObject::Create("First");
        Manager* registered = first->AddComponent<Manager>();
        GameObject* second = GameObject::Create("Second");
        Manager* duplicate = second->AddComponent<Manager>();
        EXPECT_EQ(Manager::EarlyInstance(), registered);
        // The duplicate is switched off at once but still exists until the next step, so it may be
        // read here.
        EXPECT_FALSE(duplicate->Enabled());
        ASSERT_EQ(log.Errors(), std::vector<std::string>{message});
        // The log names the object that carried the duplicate, not the one that stays registered.
        EXPECT_EQ(log.Entries().back().context, "Second");

        // Handles are taken before the step because the plain pointer to the duplicate dangles
        // afterwards; a handle turns false once its target is destroyed.
        Engine::Handle<Manager> refused(duplicate);
        Engine::Handle<GameObject> secondObject(second);
        Step();
        EXPECT_FALSE(refused);
        ASSERT_TRUE(secondObject);
        // Only the component is removed. The object may carry other things, so it stays.
        EXPECT_EQ(second->GetComponent<Manager>(), nullptr);
        EXPECT_EQ(Manager::Instance(), registered);
    }

    Recorder trace;
    RoutineHost* host = nullptr;
};

TEST_F(SingletonTest, ManagerWithoutRoutineIsInitialisedByTheFirstInstanceCall) {
    EXPECT_FALSE(QuickManager::Instantiated());
    // Nothing exists yet, so this call creates the object, registers the component and, as there
    // is no routine to wait for, finishes the initialisation before returning.
    QuickManager* manager = QuickManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->IsInitialized());
    EXPECT_TRUE(QuickManager::Initialized());
    EXPECT_TRUE(QuickManager::Instantiated());
    EXPECT_EQ(trace.Entries(), std::vector<std::string>{"QuickManager after"});
    // An object created on demand is named after the manager's type and placed under the shared
    // container.
    EXPECT_EQ(manager->GetGameObject()->Name(), "SingletonTests.QuickManager");
    Engine::Transform* container = manager->GetTransform()->Parent();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->GetGameObject()->Name(), "Singletons");
    EXPECT_EQ(container, Singleton<>::Container());
    EXPECT_EQ(QuickManager::Instance(), manager);
    EXPECT_EQ(QuickManager::EarlyInstance(), manager);
}

TEST_F(SingletonTest, ManagerWithRoutineIsOnlyEarlyInstanceUntilTheRoutineEnds) {
    // The call throws, yet it has created the manager and started its routine, which is why
    // EarlyInstance finds one on the next line.
    EXPECT_EQ(MessageOf([] { SlowManager::Instance(); }), "Singleton SingletonTests.SlowManager" + kStillInitializing);
    SlowManager* early = SlowManager::EarlyInstance();
    ASSERT_NE(early, nullptr);
    EXPECT_TRUE(SlowManager::Instantiated());
    EXPECT_FALSE(SlowManager::Initialized());

    // The lambda captures nothing on purpose: it is a temporary that is gone after this statement,
    // while the routine goes on running.
    auto waiter = Host()->StartRoutine([]() -> Engine::Routine {
        co_await SlowManager::WaitUntilInitialized();
        Trace("waiter done");
    }());
    EXPECT_TRUE(waiter.IsRunning());
    // Loading waits for three frames, so after two the manager is still unavailable and the trace
    // is empty.
    StepFrames(2);
    EXPECT_TRUE(trace.Entries().empty());
    EXPECT_EQ(MessageOf([] { SlowManager::Instance(); }), "Singleton SingletonTests.SlowManager" + kStillInitializing);

    Step();
    // All three entries fall in the third frame, in this order: the waiter resumes after
    // OnAfterInitialize, so it sees a manager that is completely ready.
    EXPECT_EQ(trace.Entries(), (std::vector<std::string>{"SlowManager loaded", "SlowManager after", "waiter done"}));
    EXPECT_EQ(SlowManager::Instance(), early);
}

TEST_F(SingletonTest, WaitingForAnInitialisedManagerEndsAtOnce) {
    QuickManager::Instance();
    // Nothing is left to wait for, so the routine ends within the start and costs the caller no
    // frame.
    auto waiter = Host()->StartRoutine(QuickManager::WaitUntilInitialized());
    EXPECT_FALSE(waiter.IsRunning());
}

TEST_F(SingletonTest, WaitingCreatesAMissingManager) {
    // No Instance call came first; waiting itself creates and initialises the manager.
    auto waiter = Host()->StartRoutine(QuickManager::WaitUntilInitialized());
    EXPECT_FALSE(waiter.IsRunning());
    EXPECT_TRUE(QuickManager::Initialized());
}

TEST_F(SingletonTest, SecondPersistentManagerLosesOnlyItsComponent) {
    ExpectDuplicateRefused<QuickManager>("Singleton SingletonTests.QuickManager" + kDuplicate);
}

TEST_F(SingletonTest, SecondSceneManagerLosesOnlyItsComponent) {
    ExpectDuplicateRefused<BoardManager>("SceneSingleton SingletonTests.BoardManager" + kDuplicate);
}

TEST_F(SingletonTest, PersistentManagersShareTheOneSurvivingContainer) {
    GameObject* holder = GameObject::Create("Holder");
    GameObject* placed = GameObject::Create("Placed", holder->GetTransform());
    placed->GetTransform()->SetLocalPosition({1.0f, 2.0f, 3.0f});
    // Placed now stands at (10, 0, 0) + (1, 2, 3) = (11, 2, 3) in the world, although its local
    // position is still (1, 2, 3).
    holder->GetTransform()->SetPosition({10.0f, 0.0f, 0.0f});
    // Adding the component moves its object out of Holder and under the container. The world
    // position has to survive that move, which the comparison with (11, 2, 3) checks.
    QuickManager* quick = placed->AddComponent<QuickManager>();
    OtherManager* other = OtherManager::Instance();

    Engine::Transform* container = quick->GetTransform()->Parent();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->GetGameObject()->Name(), "Singletons");
    EXPECT_EQ(other->GetTransform()->Parent(), container);
    EXPECT_EQ(quick->GetTransform()->Position(), Engine::Vector3(11.0f, 2.0f, 3.0f));
    EXPECT_TRUE(container->GetGameObject()->GetComponent<VL::Utils::StaticContainer>()->IsPersistent());
    EXPECT_EQ(container->GetGameObject()->GetScene(), runtime.PersistentScene());

    // Next has no builder, so loading it replaces the current scene with an empty one.
    Engine::SceneManager::SetBuildList({{"Next", nullptr}});
    Engine::SceneManager::LoadSceneAsync("Next");
    Step();
    // Comparing with the earlier pointers matters, since Instance would quietly create a
    // replacement if the old manager had gone.
    EXPECT_EQ(QuickManager::Instance(), quick);
    EXPECT_EQ(OtherManager::Instance(), other);
}

TEST_F(SingletonTest, SceneManagerStaysWhereItWasPlaced) {
    GameObject* holder = GameObject::Create("Holder");
    GameObject* placed = GameObject::Create("Placed", holder->GetTransform());
    BoardManager* board = placed->AddComponent<BoardManager>();
    // A scene manager is registered without being moved, so it is unloaded together with the
    // objects around it.
    EXPECT_EQ(board->GetTransform()->Parent(), holder->GetTransform());
    EXPECT_EQ(BoardManager::Instance(), board);
}

TEST_F(SingletonTest, SceneManagerIsForgottenWhenDisabledAndDoesNotComeBack) {
    BoardManager* board = BoardManager::Instance();
    // For a scene manager, disabling is the end: it is finalised and unregistered although its
    // component still exists.
    board->SetEnabled(false);
    EXPECT_EQ(trace.Entries(), std::vector<std::string>{"BoardManager finalize"});
    EXPECT_FALSE(BoardManager::Instantiated());
    EXPECT_FALSE(BoardManager::Initialized());

    // Enabling it again does not register it, so the following Instance call creates another
    // manager instead of returning this one.
    board->SetEnabled(true);
    EXPECT_FALSE(BoardManager::Instantiated());
    BoardManager* next = BoardManager::Instance();
    EXPECT_NE(next, board);
    EXPECT_TRUE(BoardManager::Initialized());
}

TEST_F(SingletonTest, SceneManagerIsForgottenWhenItsSceneUnloads) {
    Engine::SceneManager::SetBuildList({
        {"Arena", [](Engine::Scene&) { GameObject::Create("Board")->AddComponent<BoardManager>(); }},
        {"Meta", nullptr},
    });
    Engine::SceneManager::LoadSceneAsync("Arena");
    Step();
    ASSERT_TRUE(BoardManager::Initialized());
    // The name Board proves that the manager placed by the scene was used; one created on demand
    // would be named after its type.
    EXPECT_EQ(BoardManager::Instance()->GetGameObject()->Name(), "Board");

    Engine::SceneManager::LoadSceneAsync("Meta");
    // The load takes effect in this step, and unloading Arena finalises and forgets its manager.
    Step();
    EXPECT_EQ(trace.Entries(), std::vector<std::string>{"BoardManager finalize"});
    EXPECT_FALSE(BoardManager::Instantiated());
}

TEST_F(SingletonTest, PersistentManagerIsNotForgottenWhenDisabledBeforeQuit) {
    QuickManager* quick = QuickManager::Instance();
    // In contrast to a scene manager, a persistent one stays registered and is not finalised, so
    // the trace holds nothing but its initialisation.
    quick->SetEnabled(false);
    EXPECT_TRUE(QuickManager::Initialized());
    EXPECT_EQ(QuickManager::Instance(), quick);
    EXPECT_EQ(trace.Entries(), std::vector<std::string>{"QuickManager after"});
}

TEST_F(SingletonTest, DestroyedPersistentManagerCountsAsAbsentWithoutFinalising) {
    QuickManager* quick = QuickManager::Instance();
    // The object is removed during the next step, after which the registration must count as empty
    // rather than hand out a dead pointer.
    Engine::Object::Destroy(quick->GetGameObject());
    Step();
    EXPECT_FALSE(QuickManager::Initialized());
    EXPECT_FALSE(QuickManager::Instantiated());
    // Drops what was recorded so far, so that the last check sees just the entries of the
    // replacement.
    trace.Take();
    QuickManager* next = QuickManager::Instance();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->IsInitialized());
    EXPECT_EQ(trace.Take(), std::vector<std::string>{"QuickManager after"});
}

TEST_F(SingletonTest, AfterQuitBeganRegisteredManagersStayAndNoneIsCreated) {
    QuickManager* quick = QuickManager::Instance();
    BoardManager* board = BoardManager::Instance();
    // Calling this on one manager marks the quit for every manager type, including the scene
    // managers.
    quick->OnApplicationQuit();
    ASSERT_TRUE(Singleton<>::IsApplicationQuiting());

    EXPECT_EQ(QuickManager::Instance(), quick);
    EXPECT_EQ(BoardManager::Instance(), board);
    // Creating an object this late is refused, so each way of asking for an unregistered manager
    // throws, early access and waiting included. The scene manager's message also begins with
    // Singleton here, unlike its duplicate message.
    EXPECT_EQ(MessageOf([] { NeverManager::Instance(); }), "Singleton SingletonTests.NeverManager" + kQuit);
    EXPECT_EQ(MessageOf([] { NeverManager::EarlyInstance(); }), "Singleton SingletonTests.NeverManager" + kQuit);
    EXPECT_EQ(MessageOf([] { NeverSceneManager::Instance(); }), "Singleton SingletonTests.NeverSceneManager" + kQuit);
    EXPECT_FALSE(NeverManager::Instantiated());

    std::string caught;
    // The string is passed as an argument because a capture would be lost with the temporary
    // lambda. The error surfaces at the co_await, so the routine itself can catch it.
    Host()->StartRoutine([](std::string& out) -> Engine::Routine {
        try {
            co_await NeverManager::WaitUntilInitialized();
        } catch (const SingletonError& e) {
            out = e.what();
        }
    }(caught));
    EXPECT_EQ(caught, "Singleton SingletonTests.NeverManager" + kQuit);
}

TEST_F(SingletonTest, QuitFinalisesEveryInitialisedManagerOnce) {
    QuickManager::Instance();
    OtherManager::Instance();
    BoardManager::Instance();
    // Three frames of loading have not passed, so this manager is still initialising when the quit
    // comes. It records nothing on finalising; the test checks that it is forgotten too.
    SlowManager::EarlyInstance();
    // Leaves out the entries from initialisation, so that the comparison covers the quit alone.
    trace.Take();

    runtime.Quit();
    EXPECT_TRUE(Singleton<>::IsApplicationQuiting());
    std::vector<std::string> finalised = trace.Take();
    // Sorted because the order in which managers are finalised is not part of the expectation;
    // that each appears exactly once is.
    std::sort(finalised.begin(), finalised.end());
    EXPECT_EQ(finalised,
              (std::vector<std::string>{"BoardManager finalize", "OtherManager finalize", "QuickManager finalize"}));
    EXPECT_FALSE(QuickManager::Instantiated());
    EXPECT_FALSE(SlowManager::Instantiated());
}

}  // namespace SingletonTests
