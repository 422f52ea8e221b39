/*
 * Builds the state machine that animators share, checking each piece as it is added. Layers,
 * states and parameters are appended and addressed by the index returned, so earlier indices stay
 * valid. AddTransition resolves names to such indices, so the destination state and the condition
 * parameters have to be added before it. Mistakes go through Fail, which throws before the
 * rejected piece is stored, leaving the controller as it was.
 */
#include "engine/animation/AnimatorController.h"

#include <cmath>
#include <stdexcept>

namespace Engine {
namespace {
using Type = AnimatorControllerParameterType;
using Mode = AnimatorConditionMode;

const char* TypeText(Type type) {
    switch (type) {
        case Type::Float: return "Float";
        case Type::Int: return "Int";
        case Type::Bool: return "Bool";
        case Type::Trigger: return "Trigger";
    }
    return "?";
}

const char* ModeText(Mode mode) {
    switch (mode) {
        case Mode::If: return "If";
        case Mode::IfNot: return "IfNot";
        case Mode::Greater: return "Greater";
        case Mode::Less: return "Less";
        case Mode::Equals: return "Equals";
        case Mode::NotEqual: return "NotEqual";
    }
    return "?";
}

// Which tests make sense for which type: Greater on an Int passes, while Equals on a Float is
// refused, since exact comparison is kept to ints. IfNot is refused for triggers.
bool ModeFits(Mode mode, Type type) {
    switch (mode) {
        case Mode::If: return type == Type::Bool || type == Type::Trigger;
        case Mode::IfNot: return type == Type::Bool;
        case Mode::Greater:
        case Mode::Less: return type == Type::Float || type == Type::Int;
        case Mode::Equals:
        case Mode::NotEqual: return type == Type::Int;
    }
    return false;
}

// Being noreturn, it lets callers use an index or pointer straight after the check without an else
// branch.
[[noreturn]] void Fail(const std::string& message) { throw std::invalid_argument(message); }
}  // namespace

int AnimatorController::FindParameter(std::string_view name) const {
    // The map is keyed by std::string and has no lookup by string_view, hence the temporary copy.
    auto it = m_parameterIndex.find(std::string(name));
    return it == m_parameterIndex.end() ? -1 : it->second;
}

int AnimatorController::FindLayer(std::string_view name) const {
    for (std::size_t i = 0; i < m_layers.size(); ++i)
        if (m_layers[i].name == name) return static_cast<int>(i);
    return -1;
}

// A layer out of range gives -1 like an unknown name, which Animator::Play and HasState rely on
// instead of checking the layer themselves.
int AnimatorController::FindState(int layer, std::string_view name) const {
    if (layer < 0 || layer >= static_cast<int>(m_layers.size())) return -1;
    const auto& states = m_layers[static_cast<std::size_t>(layer)].states;
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::AddParameter(AnimatorControllerParameter parameter) {
    if (parameter.name.empty()) Fail("a parameter needs a name");
    if (m_parameterIndex.count(parameter.name)) Fail("parameter \"" + parameter.name + "\" is declared twice");
    // Checked for every type, even those that do not use the float default.
    if (!std::isfinite(parameter.defaultFloat)) Fail("parameter \"" + parameter.name + "\": the default is not a number");
    // The size before the append is the new parameter's index: 0 for the first, 1 for the second.
    const int index = static_cast<int>(m_parameters.size());
    // The name is copied into the map first, because the move on the next line empties the
    // parameter.
    m_parameterIndex.emplace(parameter.name, index);
    m_parameters.push_back(std::move(parameter));
    return index;
}

int AnimatorController::AddParameter(std::string name, AnimatorControllerParameterType type) {
    AnimatorControllerParameter p;
    p.name = std::move(name);
    p.type = type;
    return AddParameter(std::move(p));
}

int AnimatorController::AddLayer(std::string name) {
    if (FindLayer(name) >= 0) Fail("layer \"" + name + "\" is declared twice");
    // The -1 means no default state yet; AddState replaces it with the first state.
    m_layers.push_back(AnimatorLayer{std::move(name), -1, {}, {}});
    return static_cast<int>(m_layers.size()) - 1;
}

// The reference lasts only until the next AddLayer, which may move the vector's elements.
AnimatorLayer& AnimatorController::LayerAt(int layer) {
    if (layer < 0 || layer >= static_cast<int>(m_layers.size())) Fail("there is no layer " + std::to_string(layer));
    return m_layers[static_cast<std::size_t>(layer)];
}

// Throws for a bad layer as well as a bad state. The next AddState on that layer may invalidate
// the reference.
AnimatorState& AnimatorController::StateAt(int layer, int state) {
    AnimatorLayer& l = LayerAt(layer);
    if (state < 0 || state >= static_cast<int>(l.states.size()))
        Fail("layer \"" + l.name + "\" has no state " + std::to_string(state));
    return l.states[static_cast<std::size_t>(state)];
}

int AnimatorController::AddState(int layer, std::string name, std::shared_ptr<const AnimationClip> clip, float speed) {
    AnimatorLayer& l = LayerAt(layer);
    if (name.empty()) Fail("a state needs a name");
    if (FindState(layer, name) >= 0) Fail("state \"" + name + "\" is declared twice in layer \"" + l.name + "\"");
    // A speed of 0 is allowed and holds the state at its start time.
    if (!std::isfinite(speed) || speed < 0.0f) Fail("state \"" + name + "\": the speed must be a number of 0 or more");
    AnimatorState s;
    s.name = std::move(name);
    s.clip = std::move(clip);
    s.speed = speed;
    l.states.push_back(std::move(s));
    const int index = static_cast<int>(l.states.size()) - 1;
    // True only for the layer's first state, so later ones do not displace the default.
    if (l.defaultState < 0) l.defaultState = index;
    return index;
}

void AnimatorController::SetDefaultState(int layer, int state) {
    // Called just for its check: a bad index throws before the default is changed.
    StateAt(layer, state);
    LayerAt(layer).defaultState = state;
}

// Works on its own copy of the transition, filling in indices as it checks, and stores it only at
// the end.
void AnimatorController::AddTransition(int layer, int from, AnimatorTransition t) {
    AnimatorLayer& l = LayerAt(layer);
    // Building this text also validates from: any value other than AnyState goes through StateAt,
    // so -2 throws here.
    const std::string where =
        "transition from " + (from == AnyState ? std::string("any state") : "\"" + StateAt(layer, from).name + "\"") +
        " to \"" + t.destinationName + "\"";
    // Only the same layer is searched, so a transition cannot lead into another layer. A state may
    // name itself as destination.
    t.destination = FindState(layer, t.destinationName);
    if (t.destination < 0) Fail(where + ": layer \"" + l.name + "\" has no state \"" + t.destinationName + "\"");
    for (AnimatorCondition& c : t.conditions) {
        // Storing the index spares a lookup by name when the condition is tested. It also matches
        // the order of an animator's m_values.
        c.parameterIndex = FindParameter(c.parameter);
        if (c.parameterIndex < 0) Fail(where + ": there is no parameter \"" + c.parameter + "\"");
        const Type type = m_parameters[static_cast<std::size_t>(c.parameterIndex)].type;
        if (!ModeFits(c.mode, type))
            Fail(where + ": condition " + ModeText(c.mode) + " does not apply to " + TypeText(type) + " parameter \"" +
                 c.parameter + "\"");
        if (!std::isfinite(c.threshold)) Fail(where + ": the threshold is not a number");
    }
    // With neither a condition nor an exit time, nothing would hold the transition back and the
    // state would be left at once.
    if (t.conditions.empty() && !t.hasExitTime) Fail(where + ": a transition without conditions needs an exit time");
    // Values above 1 are valid: 2.5 means halfway through the third pass of a looping clip.
    // Without hasExitTime the value is not looked at.
    if (t.hasExitTime && (!std::isfinite(t.exitTime) || t.exitTime < 0.0f))
        Fail(where + ": the exit time must be a number of 0 or more");
    if (!std::isfinite(t.duration) || t.duration < 0.0f) Fail(where + ": the duration must be a number of 0 or more");
    if (!std::isfinite(t.offset) || t.offset < 0.0f) Fail(where + ": the offset must be a number of 0 or more");
    if (from == AnyState)
        l.anyStateTransitions.push_back(std::move(t));
    else
        StateAt(layer, from).transitions.push_back(std::move(t));
}

void AnimatorController::AddBehaviour(int layer, int state, StateBehaviourFactory factory) {
    // An empty factory would make Animator::Bind fall back to the registry with an empty type
    // name.
    if (!factory) Fail("a state behaviour needs a factory");
    StateBehaviourEntry entry;
    entry.factory = std::move(factory);
    StateAt(layer, state).behaviours.push_back(std::move(entry));
}

// Whether the type is registered is not checked here. Animator::Bind looks it up for each
// animator, and logs and skips an unknown one.
void AnimatorController::AddBehaviour(int layer, int state, std::string typeName, nlohmann::json fields) {
    if (typeName.empty()) Fail("a state behaviour needs a type name");
    if (!fields.is_object()) Fail("the fields of state behaviour \"" + typeName + "\" must be an object");
    StateBehaviourEntry entry;
    entry.typeName = std::move(typeName);
    entry.fields = std::move(fields);
    StateAt(layer, state).behaviours.push_back(std::move(entry));
}

}  // namespace Engine
