/*
 * Checks the order in which components receive their hooks, and when objects are really created,
 * activated and destroyed. Traced components write each hook into a recorder reached through a
 * global pointer; tests drive frames with Step and compare what Take returns, which also empties
 * the record for the next phase. The last part works without the fixture and checks that each
 * Runtime owns its services and drops them in reverse order of creation.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "support/EngineTest.h"
#include "support/Recorder.h"

using Engine::Component;
using Engine::GameObject;
using Engine::Handle;
using TestSupport::Recorder;

namespace {

// Set only while a LifecycleTest fixture lives. Hooks that run outside that time find null and
// record nothing.
Recorder* g_trace = nullptr;

// Records every hook it receives as "<object>.<Hook>".
class Traced : public Component {
public:
    void Awake() override { Add("Awake"); }
    void OnEnable() override { Add("OnEnable"); }
    void Start() override { Add("Start"); }
    void Update() override {
        Add("Update");
        // Lets a test act from inside a running Update, for example to create or destroy objects
        // in the middle of a frame.
        if (onUpdate) onUpdate(this);
    }
    void LateUpdate() override { Add("LateUpdate"); }
    void OnDisable() override { Add("OnDisable"); }
    void OnDestroy() override { Add("OnDestroy"); }
    void OnApplicationQuit() override { Add("OnApplicationQuit"); }

    std::function<void(Traced*)> onUpdate;

private:
    void Add(const char* hook) {
        if (g_trace) g_trace->Add(GetGameObject()->Name() + "." + hook);
    }
};

// Reads a value in Start that its creator sets right after activating it.
class ReadsInStart : public Component {
public:
    void Start() override { seen = value; }
    int value = 0;
    // Starts at a value that no test assigns, so -1 means that Start has not run.
    int seen = -1;
};

class Thrower : public Component {
public:
    void Update() override { throw std::runtime_error("boom"); }
};

class UpdateCounter : public Component {
public:
    void Update() override { ++updates; }
    int updates = 0;
};

class LifecycleTest : public TestSupport::EngineTest {
protected:
    LifecycleTest() { g_trace = &trace; }
    // Runs before the base fixture is torn down, so hooks called during that teardown no longer
    // reach the recorder, which is destroyed first.
    ~LifecycleTest() override { g_trace = nullptr; }
    Recorder trace;
};

}  // namespace

TEST_F(LifecycleTest, HookOrderOverTwoFramesWithObjectsAddedDuringUpdate) {
    GameObject* templ = GameObject::CreateTemplate("T");
    // Instances take over the inactive state, so the copy made below gets no hooks until it is
    // activated.
    templ->SetActive(false);
    templ->AddComponent<Traced>();

    GameObject* a = GameObject::Create("A");
    auto* traced = a->AddComponent<Traced>();
    Handle<GameObject> spawnedInactive;
    traced->onUpdate = [&](Traced* self) {
        // Limits the spawning to the first frame.
        if (Engine::Time::FrameCount() != 1) return;
        GameObject* b = GameObject::Create("B");
        b->AddComponent<Traced>();
        GameObject* copy = GameObject::Instantiate(templ);
        copy->SetName("C");
        spawnedInactive = copy;
        self->onUpdate = nullptr;
    };
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"A.Awake", "A.OnEnable"}));

    Step();
    // B wakes inside the AddComponent call, but its Start, Update and LateUpdate wait for the next
    // frame. The inactive C does not appear at all.
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"A.Start", "A.Update", "B.Awake", "B.OnEnable", "A.LateUpdate"}));

    Step();
    // A pending Start runs before the Update of any object, so B.Start comes ahead of A.Update.
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"B.Start", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));

    ASSERT_TRUE(spawnedInactive);
    // Awake and OnEnable run inside this call, while Start waits for the next step.
    spawnedInactive->SetActive(true);
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"C.Awake", "C.OnEnable"}));
    Step();
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"C.Start", "A.Update", "B.Update", "C.Update", "A.LateUpdate",
                                                      "B.LateUpdate", "C.LateUpdate"}));
}

TEST_F(LifecycleTest, StartSeesValuesSetRightAfterActivation) {
    GameObject* go = GameObject::Create("Go");
    go->SetActive(false);
    auto* reader = go->AddComponent<ReadsInStart>();
    go->SetActive(true);
    reader->value = 42;
    EXPECT_EQ(reader->seen, -1) << "Start must not run inside the activating call";
    Step();
    EXPECT_EQ(reader->seen, 42);
}

TEST_F(LifecycleTest, AwakeWaitsForFirstActivationAndDisableEnablePairs) {
    GameObject* parent = GameObject::Create("P");
    parent->SetActive(false);
    // The child is active itself, but its inactive parent holds back even Awake.
    GameObject* child = GameObject::Create("Child", parent->GetTransform());
    child->AddComponent<Traced>();
    EXPECT_TRUE(trace.Take().empty());
    parent->SetActive(true);
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"Child.Awake", "Child.OnEnable"}));
    parent->SetActive(false);
    // Awake runs once only. From here on, switching the parent gives just the OnDisable and
    // OnEnable pair.
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"Child.OnDisable"}));
    Step();
    EXPECT_TRUE(trace.Take().empty()) << "an inactive object neither starts nor updates";
    // The component is already off through its parent, so this gives no second OnDisable.
    child->GetComponent<Traced>()->SetEnabled(false);
    parent->SetActive(true);
    EXPECT_TRUE(trace.Take().empty()) << "a disabled component is not enabled with its object";
}

TEST_F(LifecycleTest, StoredHandleIsAbsentOnlyAfterTheEndOfFrame) {
    GameObject* go = GameObject::Create("Go");
    auto* traced = go->AddComponent<Traced>();
    Handle<GameObject> object(go);
    Handle<Traced> component(traced);
    // Drops the Awake and OnEnable entries, so that the last check sees only the frame of
    // destruction.
    trace.Take();
    GameObject::Destroy(go);
    EXPECT_TRUE(object) << "destroy is deferred to the end of the frame";
    Step();
    EXPECT_FALSE(object);
    EXPECT_FALSE(component);
    EXPECT_TRUE(object == nullptr);
    // An object marked for destruction still goes through the whole frame, even its first Start,
    // and is disabled before it is destroyed.
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"Go.Start", "Go.Update", "Go.LateUpdate", "Go.OnDisable", "Go.OnDestroy"}));
}

TEST_F(LifecycleTest, DestroyingSelfAndSiblingDuringUpdateIsSafe) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    auto* ta = a->AddComponent<Traced>();
    b->AddComponent<Traced>();
    ta->onUpdate = [&](Traced* self) {
        GameObject::Destroy(self->GetGameObject());
        GameObject::Destroy(b);
        // The repeated request is deliberate: OnDestroy must still run just once for B.
        GameObject::Destroy(b);
    };
    trace.Take();
    Step();
    auto frame = trace.Take();
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "B.OnDestroy"), 1);
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "A.OnDestroy"), 1);
    // A further frame shows that nothing of either object is left to be called.
    Step();
    EXPECT_TRUE(trace.Take().empty());
    EXPECT_EQ(runtime.ActiveScene()->RootCount(), 0u);
}

TEST_F(LifecycleTest, ThrowingHookIsLoggedAndTheFrameGoesOn) {
    GameObject::Create("Bad")->AddComponent<Thrower>();
    auto* counter = GameObject::Create("Good")->AddComponent<UpdateCounter>();
    StepFrames(2);
    EXPECT_EQ(counter->updates, 2);
    // One error for each of the two frames shows that a component that throws stays enabled and is
    // called again.
    ASSERT_EQ(log.Errors().size(), 2u);
    EXPECT_EQ(log.Errors()[0], "Exception in Update of (anonymous namespace).Thrower: boom");
}

TEST_F(LifecycleTest, DestroyComponentAloneKeepsItsObject) {
    GameObject* go = GameObject::Create("Go");
    auto* counter = go->AddComponent<UpdateCounter>();
    Handle<UpdateCounter> h(counter);
    Component::Destroy(counter);
    Step();
    EXPECT_FALSE(h);
    EXPECT_EQ(go->GetComponent<UpdateCounter>(), nullptr);
    // The one component left is the object's transform.
    EXPECT_EQ(go->ComponentCount(), 1u);
}

TEST_F(LifecycleTest, DelayedDestroyCountsScaledSeconds) {
    GameObject* go = GameObject::Create("Go");
    Handle<GameObject> h(go);
    GameObject::Destroy(go, 0.5f);
    Engine::Time::SetTimeScale(0.0f);
    // At time scale 0 this second adds nothing to the delay of 0.5.
    StepSeconds(1.0f);
    EXPECT_TRUE(h);
    Engine::Time::SetTimeScale(1.0f);
    // The scaled time is now 0.45, just short of the delay. The next 0.1 brings it to 0.55, and
    // the object goes.
    StepSeconds(0.45f);
    EXPECT_TRUE(h);
    StepSeconds(0.1f);
    EXPECT_FALSE(h);
}

TEST_F(LifecycleTest, QuitNotifiesEveryObjectBeforeAnyIsDisabled) {
    GameObject::Create("A")->AddComponent<Traced>();
    GameObject::Create("B")->AddComponent<Traced>();
    trace.Take();
    runtime.Quit();
    // Quit tells the objects in creation order but takes them down in reverse, finishing OnDisable
    // and OnDestroy of one before it turns to the next.
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"A.OnApplicationQuit", "B.OnApplicationQuit", "B.OnDisable",
                                                      "B.OnDestroy", "A.OnDisable", "A.OnDestroy"}));
}

namespace {

// The services' destructors take no arguments, so they reach the log and the runtime to ask
// through these globals. Both must be set before a runtime with such services is destroyed.
std::vector<std::string>* g_serviceLog = nullptr;
Engine::Runtime* g_serviceRuntime = nullptr;

// Two services that note, as they go, which services their runtime still finds.
template <char Name>
class LoggedService : public Engine::RuntimeService {
public:
    // Defined further down because the body needs the two aliases, which can be named only after
    // this template.
    ~LoggedService() override;
};
using FirstService = LoggedService<'A'>;
using SecondService = LoggedService<'B'>;

template <char Name>
LoggedService<Name>::~LoggedService() {
    // With no log set, a service goes without asking the runtime anything.
    if (!g_serviceLog) return;
    std::string line(1, Name);
    line += g_serviceRuntime->FindService<FirstService>() ? " sees A" : " no A";
    line += g_serviceRuntime->FindService<SecondService>() ? " sees B" : " no B";
    g_serviceLog->push_back(line);
}

}  // namespace

TEST(RuntimeServiceTest, EachRuntimeKeepsItsOwnServicesAndDropsThemNewestFirst) {
    std::vector<std::string> log;
    g_serviceLog = &log;
    {
        Engine::Runtime first;
        g_serviceRuntime = &first;
        EXPECT_EQ(first.FindService<FirstService>(), nullptr);
        // The order of these two calls matters: B is made before A, so A must be dropped first.
        SecondService& second = first.GetService<SecondService>();
        FirstService& made = first.GetService<FirstService>();
        EXPECT_EQ(&first.GetService<FirstService>(), &made);
        EXPECT_EQ(first.FindService<FirstService>(), &made);
        EXPECT_EQ(first.FindService<SecondService>(), &second);
        {
            Engine::Runtime other;
            EXPECT_EQ(other.FindService<FirstService>(), nullptr);
            EXPECT_EQ(other.FindService<SecondService>(), nullptr);
            EXPECT_NE(&other.GetService<FirstService>(), &made);
            // The inner runtime is destroyed at the end of this block, and its service must ask
            // that runtime, not the outer one.
            g_serviceRuntime = &other;
        }
        // The service no longer finds even itself, so it is taken out of the look-up before its
        // destructor runs.
        EXPECT_EQ(log, (std::vector<std::string>{"A no A no B"}));
        log.clear();
        // The inner runtime is gone, so the pointer must return to the outer one before that is
        // destroyed in turn.
        g_serviceRuntime = &first;
        EXPECT_EQ(first.FindService<FirstService>(), &made);
    }
    // A went first (made last); while A went, B was still found, A no longer.
    EXPECT_EQ(log, (std::vector<std::string>{"A no A sees B", "B no A no B"}));
    // The log is a local variable, so the global must not keep pointing to it after the test.
    g_serviceLog = nullptr;
    g_serviceRuntime = nullptr;
}
