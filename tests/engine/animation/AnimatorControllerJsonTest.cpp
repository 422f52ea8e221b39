/*
 * Loads animator controllers from JSON and checks both that a good asset plays as written and that
 * a bad one is refused with a precise message. The fixture points the asset path at a temporary
 * folder, registers a behaviour type and installs an object resolver; a test writes its JSON there
 * and loads it by a path relative to Resources, without the extension. These hooks are global, so
 * the fixture's destructor takes them back. A table of malformed assets drives one parameterized
 * test, and the remaining tests cover nesting depth, a missing file and an unregistered behaviour.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "AnimatorTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/io/DataFolder.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"

using namespace Engine;
using AnimTest::EventLog;
using Strings = std::vector<std::string>;

namespace {

// Names the state it is attached to, from its asset fields, on enter.
class NamedHook : public StateMachineBehaviour {
public:
    explicit NamedHook(std::string label) : m_label(std::move(label)) {}
    void OnStateEnter(Animator&, const AnimatorStateInfo& s) override {
        // The name is copied into a string of its own, so the entry does not depend on the state
        // info after the hook returns.
        entered.push_back(m_label + "@" + std::string(s.name));
    }
    // Static because the instances are made by the registry's factory and the test holds none of
    // them. It outlives each test, so the fixture clears it.
    static inline Strings entered;

private:
    std::string m_label;
};

// "Attack" is listed before "Idle" so that the named default differs from the first state. One
// clip is referenced by name and the other written inline, which covers both forms. Idle leaves on
// the trigger with Speed above 1, which the default of 1.5 already satisfies. Attack leaves at the
// end of its 0.5 s clip with a 0.1 s blend.
constexpr const char* kCar = R"({
  "name": "Car",
  "parameters": [
    { "name": "Attack", "type": "Trigger" },
    { "name": "Interrupt", "type": "Trigger" },
    { "name": "Speed", "type": "Float", "default": 1.5 },
    { "name": "Lane", "type": "Int", "default": 2 },
    { "name": "Grounded", "type": "Bool", "default": true }
  ],
  "clips": {
    "Shoot": { "length": 0.5, "events": [
      { "time": 0.2, "function": "Event_NotifyCarWeapons", "string": "Shoot" },
      { "time": 0.3, "function": "PlaySound", "object": "Audio/Shot", "int": 3, "float": 0.5 } ] }
  },
  "layers": [ {
    "name": "Base Layer",
    "defaultState": "Idle",
    "states": [
      { "name": "Attack", "clip": "Shoot",
        "transitions": [ { "to": "Idle", "exitTime": 1.0, "duration": 0.1 } ] },
      { "name": "Idle", "clip": { "length": 1.0, "loop": true },
        "behaviours": [ { "type": "NamedHook", "fields": { "label": "idle" } } ],
        "transitions": [ { "to": "Attack", "conditions": [ { "parameter": "Attack", "mode": "If" },
                                                          { "parameter": "Speed", "mode": "Greater", "threshold": 1 } ] } ] }
    ],
    "anyState": [ { "to": "Idle", "conditions": [ { "parameter": "Interrupt", "mode": "If" } ],
                    "canTransitionToSelf": false } ]
  } ]
})";

class AnimatorControllerJsonTest : public TestSupport::EngineTest {
protected:
    AnimatorControllerJsonTest() {
        // The member dir is built before this body runs, so its path is ready to use here.
        DataFolder::SetAssetsPath(dir.Path());
        std::filesystem::create_directories(dir.Path() / "Resources" / "Animators");
        // The factory receives the "fields" object of the behaviour's entry. The call to at()
        // throws when "label" is absent, so an asset that uses this type must supply it.
        StateBehaviourRegistry::Register("NamedHook", [](const nlohmann::json& fields) {
            return std::make_unique<NamedHook>(fields.at("label").get<std::string>());
        });
        NamedHook::entered.clear();
        // Marks each name it resolves, so a test can tell a resolved reference from the plain name
        // in the asset.
        AnimationClip::SetObjectResolver([](const std::string& name) { return std::any("resolved " + name); });
    }
    ~AnimatorControllerJsonTest() override {
        // Runs before dir is destroyed, so the asset path no longer refers to the folder when that
        // goes away.
        DataFolder::SetAssetsPath({});
        StateBehaviourRegistry::Unregister("NamedHook");
        AnimationClip::SetObjectResolver(nullptr);
    }
    void Write(const std::string& name, const std::string& text) {
        // The temporary stream is closed at the end of this statement, so the file is complete on
        // disk before a test loads it.
        std::ofstream(dir.Path() / "Resources" / "Animators" / (name + ".json")) << text;
    }
    TestSupport::TempDir dir;
};

TEST_F(AnimatorControllerJsonTest, LoadedControllerPlaysWithItsParametersEventsAndBehaviours) {
    Write("Car", kCar);
    auto* go = GameObject::Create("Model");
    auto* events = go->AddComponent<EventLog>();
    auto* a = go->AddComponent<Animator>();
    ASSERT_TRUE(a->LoadController("Animators/Car"));
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_EQ(a->Controller()->Name(), "Car");

    // Collected in order, since the parameters must keep the sequence in which the asset lists
    // them.
    Strings names;
    for (const auto& p : a->Parameters()) names.push_back(p.name);
    EXPECT_EQ(names, (Strings{"Attack", "Interrupt", "Speed", "Lane", "Grounded"}));
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 1.5f);
    EXPECT_EQ(a->GetInteger("Lane"), 2);
    EXPECT_TRUE(a->GetBool("Grounded"));
    EXPECT_EQ(a->GetCurrentStateName(0), "Idle") << "the named default state, not the first";

    a->SetTrigger("Attack");
    Step();
    EXPECT_EQ(a->GetCurrentStateName(0), "Attack");
    // Attack began at 0 in the step above, so this passes its events at 0.2 and 0.3 s. The second
    // has no string and is logged by its function name alone.
    StepSeconds(0.35f);
    EXPECT_EQ(events->got, (Strings{"Event_NotifyCarWeapons:Shoot", "PlaySound"}));
    EXPECT_EQ(events->last.intParameter, 3);
    EXPECT_EQ(events->last.objectName, "Audio/Shot");
    // The event keeps the asset's name in objectName, while the reference holds what the resolver
    // returned for it.
    EXPECT_EQ(std::any_cast<std::string>(events->last.objectReferenceParameter), "resolved Audio/Shot");
    // Now about 0.55 s after Attack began: the clip ended at 0.5 s and the blend runs until 0.6 s.
    // The next 0.2 s complete it.
    StepSeconds(0.2f);
    EXPECT_TRUE(a->IsInTransition(0));
    StepSeconds(0.2f);
    EXPECT_EQ(a->GetCurrentStateName(0), "Idle");
    // Idle is entered twice, once in the first step, before the trigger takes it to Attack, and
    // once on the way back. The label shows that the asset's fields reached the factory.
    EXPECT_EQ(NamedHook::entered, (Strings{"idle@Idle", "idle@Idle"}));

    a->SetTrigger("Interrupt");
    Step();
    // A trigger is cleared only by a transition that is taken, so finding it still set proves the
    // refusal.
    EXPECT_TRUE(a->GetBool("Interrupt")) << "Idle does not restart itself from any state";
}

struct BadAsset {
    // Becomes part of the generated test's name, so it must be unique in the table and use only
    // characters that are valid there.
    const char* name;
    const char* json;
    const char* error;  // the logged error after the asset's name
};

// Builds on the JSON fixture, so every table entry gets its own temporary folder and fresh global
// hooks.
class MalformedControllerTest : public AnimatorControllerJsonTest, public ::testing::WithParamInterface<BadAsset> {};

TEST_P(MalformedControllerTest, IsALoggedErrorAndAnAnimatorThatDoesNothing) {
    Write("Bad", GetParam().json);
    auto* go = GameObject::Create("Model");
    auto* events = go->AddComponent<EventLog>();
    auto* a = go->AddComponent<Animator>();
    EXPECT_FALSE(a->LoadController("Animators/Bad"));
    const Strings errors = log.Errors();
    // Stops here when nothing was logged, because back() on an empty list is undefined.
    ASSERT_FALSE(errors.empty());
    // Only the last error is compared, so earlier messages about the same asset would not disturb
    // the test.
    EXPECT_EQ(errors.back(), std::string("Animator controller \"Animators/Bad\": ") + GetParam().error);

    // From here on the log must stay empty: without a controller, setting a trigger and playing a
    // state are silent, whereas an animator that has one warns about unknown names.
    log.Clear();
    a->SetTrigger("Attack");
    a->Play("Idle");
    StepSeconds(1.0f);
    EXPECT_EQ(a->Controller(), nullptr);
    EXPECT_EQ(a->LayerCount(), 0);
    EXPECT_TRUE(a->GetCurrentStateName(0).empty());
    EXPECT_TRUE(events->got.empty());
    EXPECT_TRUE(log.Entries().empty());
}

// Each entry breaks one rule and pairs it with the exact message, whose prefix locates the fault,
// as in "layers[0].states[0].transitions[0]". The misspelt "Atack" and "Trig" are the faults under
// test and must stay. An inline clip without a name is reported under its state's name, which is
// why the late event is said to be in clip "Idle".
INSTANTIATE_TEST_SUITE_P(
    Assets, MalformedControllerTest,
    ::testing::Values(
        BadAsset{"NotJson", "{ \"layers\": [", "the asset cannot be read"},
        BadAsset{"NotAnObject", "[1, 2]", "the asset must be a JSON object"},
        BadAsset{"UnknownType", R"({"parameters": [{"name": "A", "type": "Trig"}]})",
                 "parameters[0]: unknown parameter type \"Trig\" (Float, Int, Bool or Trigger)"},
        BadAsset{"NoStates", R"({"layers": [{"name": "Base"}]})", "layers[0]: a layer needs at least one state"},
        BadAsset{"UnknownDestination",
                 R"({"parameters": [{"name": "Attack", "type": "Trigger"}], "layers": [{"name": "Base", "states": [
                     {"name": "Idle", "transitions": [{"to": "Atack", "conditions": [{"parameter": "Attack", "mode": "If"}]}]}]}]})",
                 "layers[0].states[0].transitions[0]: transition from \"Idle\" to \"Atack\": layer \"Base\" has no state \"Atack\""},
        BadAsset{"UnknownParameter",
                 R"({"layers": [{"name": "Base", "states": [
                     {"name": "Idle", "transitions": [{"to": "Idle", "conditions": [{"parameter": "Go", "mode": "If"}]}]}]}]})",
                 "layers[0].states[0].transitions[0]: transition from \"Idle\" to \"Idle\": there is no parameter \"Go\""},
        BadAsset{"ModeDoesNotFit",
                 R"({"parameters": [{"name": "Speed", "type": "Float"}], "layers": [{"name": "Base", "states": [
                     {"name": "Idle", "transitions": [{"to": "Idle", "conditions": [{"parameter": "Speed", "mode": "If"}]}]}]}]})",
                 "layers[0].states[0].transitions[0]: transition from \"Idle\" to \"Idle\": condition If does not apply to "
                 "Float parameter \"Speed\""},
        BadAsset{"NoConditionNoExitTime",
                 R"({"layers": [{"name": "Base", "states": [{"name": "Idle", "transitions": [{"to": "Idle"}]}]}]})",
                 "layers[0].states[0].transitions[0]: transition from \"Idle\" to \"Idle\": a transition without "
                 "conditions needs an exit time"},
        BadAsset{"EventOutsideClip",
                 R"({"layers": [{"name": "Base", "states": [{"name": "Idle", "clip": {"length": 1,
                     "events": [{"time": 2, "function": "Late"}]}}]}]})",
                 "layers[0].states[0].clip.events[0]: clip \"Idle\": event \"Late\" lies outside the clip (time 2.000000)"},
        BadAsset{"UnknownClip", R"({"layers": [{"name": "Base", "states": [{"name": "Idle", "clip": "Run"}]}]})",
                 "layers[0].states[0]: there is no clip \"Run\" in \"clips\""},
        BadAsset{"LengthNotANumber", R"({"clips": {"Run": {"length": "long"}}})", "clips.Run: \"length\" must be a number"},
        BadAsset{"UnknownDefault", R"({"layers": [{"name": "Base", "defaultState": "Run", "states": [{"name": "Idle"}]}]})",
                 "layers[0]: the default state \"Run\" is not a state of the layer"}),
    [](const auto& tc) { return std::string(tc.param.name); });

// A behaviour's fields are copied whole; a value nested without bound would exhaust the stack.
TEST_F(AnimatorControllerJsonTest, BehaviourFieldsNestedTooDeeplyAreRefused) {
    nlohmann::json deep = 1;
    // Wraps the value from the inside out, moving it each time, so building 70000 levels needs
    // neither recursion nor copies.
    for (int i = 0; i < 70000; ++i) deep = nlohmann::json::array({std::move(deep)});
    nlohmann::json root = nlohmann::json::parse(
        R"({"layers": [{"name": "Base", "states": [{"name": "Idle", "behaviours": [{"type": "NamedHook"}]}]}]})");
    // A braced list of string and value pairs becomes a JSON object, here {"label": ...}. The deep
    // value is moved in because copying it would itself recurse through all its levels.
    root["layers"][0]["states"][0]["behaviours"][0]["fields"] = {{"label", std::move(deep)}};
    EXPECT_EQ(AnimatorController::FromJson(root, "Deep"), nullptr);
    EXPECT_EQ(log.Errors(), (Strings{"Animator controller \"Deep\": arrays and objects nest deeper than 256 levels"}));

    log.Clear();
    // The same depth as text takes another route: reading the file already refuses it, so the
    // message is that of an unreadable asset and not the one about 256 levels.
    Write("Deep", R"({"layers": [{"name": "Base", "states": [{"name": "Idle", "behaviours": [{"type": "NamedHook",
        "fields": {"label": )" + std::string(70000, '[') + std::string(70000, ']') + "}}]}]}]}");
    EXPECT_EQ(AnimatorController::Load("Animators/Deep"), nullptr);
    EXPECT_EQ(log.Errors().back(), "Animator controller \"Animators/Deep\": the asset cannot be read");
}

TEST_F(AnimatorControllerJsonTest, MissingAssetIsALoggedError) {
    EXPECT_EQ(AnimatorController::Load("Animators/Nowhere"), nullptr);
    // A file that does not exist has its own message, distinct from one that exists but cannot be
    // read.
    EXPECT_EQ(log.Errors(), (Strings{"Animator controller \"Animators/Nowhere\": there is no such asset"}));
}

TEST_F(AnimatorControllerJsonTest, UnregisteredBehaviourIsLoggedAndTheAnimatorStillPlays) {
    Write("Hooked", R"({"layers": [{"name": "Base", "states": [{"name": "Idle", "behaviours": [{"type": "Ghost"}]}]}]})");
    auto* a = GameObject::Create("Model")->AddComponent<Animator>();
    // Unlike the malformed assets, an unknown behaviour type costs only that behaviour: the error
    // is logged and loading still succeeds.
    EXPECT_TRUE(a->LoadController("Animators/Hooked"));
    EXPECT_EQ(log.Errors(), (Strings{"Animator controller \"Animators/Hooked\": state \"Idle\" names the behaviour type "
                                     "\"Ghost\", which is not registered"}));
    StepSeconds(0.5f);
    // The state has no clip, yet its time runs as if it lasted one second, so 0.5 s gives 0.5. The
    // tolerance is a little more than one frame.
    EXPECT_NEAR(a->GetCurrentStateNormalizedTime(0), 0.5f, 0.02f);
}

}  // namespace
