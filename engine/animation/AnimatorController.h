#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/StateMachineBehaviour.h"

namespace Engine {

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Trigger;
    float defaultFloat = 0.0f;
    int32_t defaultInt = 0;
    bool defaultBool = false;
};

// If / IfNot test a bool or a trigger (a trigger only with If); Greater / Less a float or an
// int against the threshold; Equals / NotEqual an int.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;
    // Index into the controller's parameters, filled in by AddTransition.
    int parameterIndex = -1;
};

// A way out of a state (or out of any state). It is taken in a step in which all its conditions
// hold and, when it has an exit time, the playhead has reached it: an exit time below 1 is met
// each time the normalised time passes n + exitTime (once per pass of a looping clip), an exit
// time of 1 or more from the moment the normalised time reaches it. A transition without
// conditions needs an exit time. Triggers among its conditions are consumed when it is taken.
// During its duration (seconds of the animator's clock) the layer is in transition: both states
// play and fire their events; the destination becomes current when the duration is over.
class AnimatorTransition {
public:
    static AnimatorTransition To(std::string destination) {
        AnimatorTransition t;
        t.destinationName = std::move(destination);
        return t;
    }
    AnimatorTransition& If(std::string parameter) { return Add(std::move(parameter), AnimatorConditionMode::If, 0); }
    AnimatorTransition& IfNot(std::string parameter) { return Add(std::move(parameter), AnimatorConditionMode::IfNot, 0); }
    AnimatorTransition& Greater(std::string parameter, float v) { return Add(std::move(parameter), AnimatorConditionMode::Greater, v); }
    AnimatorTransition& Less(std::string parameter, float v) { return Add(std::move(parameter), AnimatorConditionMode::Less, v); }
    AnimatorTransition& Equals(std::string parameter, int32_t v) {
        return Add(std::move(parameter), AnimatorConditionMode::Equals, static_cast<float>(v));
    }
    AnimatorTransition& NotEqual(std::string parameter, int32_t v) {
        return Add(std::move(parameter), AnimatorConditionMode::NotEqual, static_cast<float>(v));
    }
    AnimatorTransition& ExitTime(float normalizedExitTime) {
        hasExitTime = true;
        exitTime = normalizedExitTime;
        return *this;
    }
    AnimatorTransition& Duration(float seconds) { duration = seconds; return *this; }
    // Normalised time at which the destination starts.
    AnimatorTransition& Offset(float normalizedOffset) { offset = normalizedOffset; return *this; }
    // For any-state transitions: whether it may restart the state that is already playing.
    AnimatorTransition& CanTransitionToSelf(bool can) { canTransitionToSelf = can; return *this; }

    std::string destinationName;
    int destination = -1;  // filled in by AddTransition
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    float duration = 0.0f;
    float offset = 0.0f;
    bool canTransitionToSelf = true;

private:
    AnimatorTransition& Add(std::string parameter, AnimatorConditionMode mode, float threshold) {
        conditions.push_back(AnimatorCondition{std::move(parameter), mode, threshold, -1});
        return *this;
    }
};

// A behaviour attached to a state: made by factory when set, else by the registered type.
struct StateBehaviourEntry {
    std::string typeName;
    nlohmann::json fields = nlohmann::json::object();
    StateBehaviourFactory factory;
};

struct AnimatorState {
    std::string name;
    // May be null: such a state lasts one second and fires nothing.
    std::shared_ptr<const AnimationClip> clip;
    float speed = 1.0f;
    std::vector<AnimatorTransition> transitions;
    std::vector<StateBehaviourEntry> behaviours;

    float Length() const { return clip ? clip->Length() : 1.0f; }
    bool IsLooping() const { return clip && clip->IsLooping(); }
};

struct AnimatorLayer {
    std::string name;
    int defaultState = -1;
    std::vector<AnimatorState> states;
    // Looked at before the current state's own transitions, in order.
    std::vector<AnimatorTransition> anyStateTransitions;
};

// The state machine an Animator plays: parameters and layers of states. Built in code (the
// Add* calls throw std::invalid_argument on a mistake) or loaded from a JSON asset; once handed to
// animators (as shared_ptr<const>) it is not changed any more.
//
// JSON asset (Resources path without extension, e.g. "Animators/Car"):
// {
//   "name": "Car",                                  optional; defaults to the asset path
//   "parameters": [ { "name": "Attack", "type": "Trigger" },
//                   { "name": "Speed", "type": "Float", "default": 1.0 },   types: Float, Int,
//                   { "name": "Lane", "type": "Int", "default": 0 },        Bool, Trigger
//                   { "name": "Grounded", "type": "Bool", "default": true } ],
//   "clips": { "Shoot": { "length": 0.8, "loop": false,                    shared by name
//                         "events": [ { "time": 0.4, "function": "Event_NotifyCarWeapons",
//                                       "string": "Shoot", "float": 0, "int": 0,
//                                       "object": "Audio/Shoot" } ] } },   all arguments optional
//   "layers": [ {
//     "name": "Base Layer",
//     "defaultState": "Idle",                       optional; defaults to the first state
//     "states": [ { "name": "Idle", "clip": "Idle" | { inline clip } | absent, "speed": 1.0,
//                   "behaviours": [ { "type": "CarIdleNotifierBehaviour", "fields": { } } ],
//                   "transitions": [ { "to": "Attack",
//                                      "conditions": [ { "parameter": "Attack", "mode": "If" },
//                                                      { "parameter": "Speed", "mode": "Greater",
//                                                        "threshold": 0.5 } ],
//                                      "exitTime": 0.9,      present = has an exit time
//                                      "duration": 0.1, "offset": 0 } ] } ],
//     "anyState": [ { "to": "Idle", "conditions": [ ... ], "canTransitionToSelf": false } ]
//   } ]
// }
// Condition modes: If, IfNot, Greater, Less, Equals, NotEqual. Unknown keys are ignored.
class AnimatorController {
public:
    // The `from` of AddTransition for an any-state transition.
    static constexpr int AnyState = -1;

    explicit AnimatorController(std::string name = {}) : m_name(std::move(name)) {}

    const std::string& Name() const { return m_name; }
    const std::vector<AnimatorControllerParameter>& Parameters() const { return m_parameters; }
    const std::vector<AnimatorLayer>& Layers() const { return m_layers; }

    // Index of a parameter, layer or state by name, or -1.
    int FindParameter(std::string_view name) const;
    int FindLayer(std::string_view name) const;
    int FindState(int layer, std::string_view name) const;

    int AddParameter(AnimatorControllerParameter parameter);
    int AddParameter(std::string name, AnimatorControllerParameterType type);
    int AddLayer(std::string name);
    // The first state of a layer is its default state until SetDefaultState says otherwise.
    int AddState(int layer, std::string name, std::shared_ptr<const AnimationClip> clip = nullptr, float speed = 1.0f);
    void SetDefaultState(int layer, int state);
    // Resolves the destination and the condition parameters and checks the transition.
    void AddTransition(int layer, int from, AnimatorTransition transition);
    void AddBehaviour(int layer, int state, StateBehaviourFactory factory);
    void AddBehaviour(int layer, int state, std::string typeName, nlohmann::json fields = nlohmann::json::object());

    // Reads a controller asset through Resources. A missing or malformed asset is logged as an
    // error naming the asset and what is wrong with it, and gives null.
    static std::shared_ptr<const AnimatorController> Load(std::string_view path);
    // Builds a controller from asset JSON; sourceName names it in error messages. Null (logged)
    // when the JSON does not describe a valid controller.
    static std::shared_ptr<const AnimatorController> FromJson(const nlohmann::json& json, std::string_view sourceName);

private:
    AnimatorLayer& LayerAt(int layer);
    AnimatorState& StateAt(int layer, int state);

    std::string m_name;
    std::vector<AnimatorControllerParameter> m_parameters;
    std::unordered_map<std::string, int> m_parameterIndex;
    std::vector<AnimatorLayer> m_layers;
};

}  // namespace Engine
