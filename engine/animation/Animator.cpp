/*
 * Ties an animator to a shared, read-only controller and keeps what is the animator's own:
 * parameter values, layer playheads and behaviour instances. Bind builds these from the controller
 * and ends in ResetState, which Rebind and OnDisable also use to return to the defaults without
 * making new behaviours. m_values and m_layers run parallel to the controller's parameters and
 * layers, so an index found by name in the controller also addresses the runtime data. Play only
 * records a request in its layer, to be taken up by the next step, and OnEnable and OnDisable join
 * and leave the AnimatorSystem that drives the steps.
 */
#include "engine/animation/Animator.h"

#include <cmath>

#include "engine/animation/AnimatorSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace Engine {
namespace {
using Type = AnimatorControllerParameterType;

// Gives Parameters() something that outlives the call, since it returns a reference even when
// there is no controller.
const std::vector<AnimatorControllerParameter>& NoParameters() {
    static const std::vector<AnimatorControllerParameter> none;
    return none;
}
}  // namespace

// Parameter values, playheads, behaviour instances and the registration are deliberately not
// copied. Bind makes new ones, and m_registered stays false until the copy's own OnEnable.
Animator::Animator(const Animator& other)
    : Component(other),
      m_controller(other.m_controller),
      m_speed(other.m_speed),
      m_updateMode(other.m_updateMode),
      m_keepStateOnDisable(other.m_keepStateOnDisable) {
    Bind();
}

Animator::~Animator() = default;

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    m_controller = std::move(controller);
    Bind();
}

bool Animator::LoadController(std::string_view path) {
    auto controller = AnimatorController::Load(path);
    // Must be read before the move below, which empties the pointer.
    const bool loaded = controller != nullptr;
    SetController(std::move(controller));
    return loaded;
}

void Animator::Bind() {
    // A changed generation is how code holding the old number can tell that layers and behaviours
    // were replaced under it. Only the change counts, not its size: with a controller, ResetState
    // raises it once more.
    ++m_bindGeneration;
    m_hasBehaviours = false;
    // Destroys the old behaviour instances, so pointers obtained from GetBehaviours end here.
    m_layers.clear();
    m_values.clear();
    if (!m_controller) return;
    m_layers.resize(m_controller->Layers().size());
    for (std::size_t l = 0; l < m_layers.size(); ++l) {
        const AnimatorLayer& def = m_controller->Layers()[l];
        auto& perState = m_layers[l].behaviours;
        // One list per state, even for states without behaviours, so a state index can be used
        // directly.
        perState.resize(def.states.size());
        for (std::size_t s = 0; s < def.states.size(); ++s) {
            for (const StateBehaviourEntry& entry : def.states[s].behaviours) {
                std::unique_ptr<StateMachineBehaviour> made;
                // One behaviour that is unknown or throws while being made is logged and left out;
                // the loop goes on, so the rest of the controller still binds. A state's list can
                // therefore be shorter than its list of entries.
                try {
                    if (entry.factory) {
                        made = entry.factory();
                    } else if (const auto* factory = StateBehaviourRegistry::Find(entry.typeName)) {
                        made = (*factory)(entry.fields);
                    } else {
                        Log::Error("Animator controller \"" + m_controller->Name() + "\": state \"" + def.states[s].name +
                                       "\" names the behaviour type \"" + entry.typeName + "\", which is not registered",
                                   GetGameObject());
                    }
                } catch (const std::exception& e) {
                    Log::Error("Animator controller \"" + m_controller->Name() + "\": behaviour \"" + entry.typeName +
                                   "\" of state \"" + def.states[s].name + "\" could not be made: " + e.what(),
                               GetGameObject());
                }
                if (made) {
                    perState[s].push_back(std::move(made));
                    m_hasBehaviours = true;
                }
            }
        }
    }
    // Comes last because it walks m_layers, which must already have the controller's size.
    ResetState();
}

// Restores parameter values and playheads but keeps the behaviour instances. A new Playhead is
// fresh and not entered, so the default state counts as not yet started.
void Animator::ResetState() {
    ++m_bindGeneration;
    m_values.clear();
    if (!m_controller) return;
    for (const AnimatorControllerParameter& p : m_controller->Parameters())
        m_values.push_back(ParameterValue{p.defaultFloat, p.defaultInt, p.defaultBool});
    for (std::size_t l = 0; l < m_layers.size(); ++l) {
        LayerRuntime& layer = m_layers[l];
        layer.current = Playhead{};
        // Stays -1 for a layer without states; StateDef then gives null and the state queries
        // return a default info.
        layer.current.state = m_controller->Layers()[l].defaultState;
        layer.next = Playhead{};
        layer.inTransition = false;
        layer.transitionElapsed = layer.transitionDuration = 0.0;
        // Drops a Play that has been requested but not applied.
        layer.pendingPlay = -1;
    }
}

void Animator::Rebind() { ResetState(); }

const std::vector<AnimatorControllerParameter>& Animator::Parameters() const {
    return m_controller ? m_controller->Parameters() : NoParameters();
}

bool Animator::HasParameter(std::string_view name) const { return m_controller && m_controller->FindParameter(name) >= 0; }

// Turns a name into the slot in m_values at the parameter's index in the controller. The call name
// goes into the warnings and also decides the one exception to the type check. The pointer holds
// only until the next Bind or ResetState, which rebuild m_values.
const Animator::ParameterValue* Animator::FindValue(std::string_view name, Type type, const char* call) const {
    if (!m_controller) return nullptr;
    const int index = m_controller->FindParameter(name);
    if (index < 0) {
        Log::Warning("Animator." + std::string(call) + ": parameter '" + std::string(name) + "' does not exist.",
                     GetGameObject());
        return nullptr;
    }
    const Type actual = m_controller->Parameters()[static_cast<std::size_t>(index)].type;
    // A trigger keeps its flag in b just as a bool does, so GetBool may read it. SetBool on a
    // trigger still fails here, as its call name differs.
    const bool fits = actual == type || (type == Type::Bool && actual == Type::Trigger && std::string_view(call) == "GetBool");
    if (!fits) {
        Log::Warning("Animator." + std::string(call) + ": parameter '" + std::string(name) + "' has another type.",
                     GetGameObject());
        return nullptr;
    }
    return &m_values[static_cast<std::size_t>(index)];
}

// Shares the lookup of the const overload. Casting const away is legal because this overload is
// only chosen for a non-const animator.
Animator::ParameterValue* Animator::FindValue(std::string_view name, Type type, const char* call) {
    return const_cast<ParameterValue*>(static_cast<const Animator*>(this)->FindValue(name, type, call));
}

void Animator::SetTrigger(std::string_view name) {
    if (auto* v = FindValue(name, Type::Trigger, "SetTrigger")) v->b = true;
}

void Animator::ResetAllTriggers() {
    if (!m_controller) return;
    const auto& parameters = m_controller->Parameters();
    for (std::size_t i = 0; i < parameters.size() && i < m_values.size(); ++i)
        if (parameters[i].type == Type::Trigger) m_values[i].b = false;
}

void Animator::ResetTrigger(std::string_view name) {
    if (auto* v = FindValue(name, Type::Trigger, "ResetTrigger")) v->b = false;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (auto* v = FindValue(name, Type::Bool, "SetBool")) v->b = value;
}

bool Animator::GetBool(std::string_view name) const {
    const auto* v = FindValue(name, Type::Bool, "GetBool");
    return v && v->b;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (auto* v = FindValue(name, Type::Float, "SetFloat")) v->f = value;
}

float Animator::GetFloat(std::string_view name) const {
    const auto* v = FindValue(name, Type::Float, "GetFloat");
    return v ? v->f : 0.0f;
}

void Animator::SetInteger(std::string_view name, int32_t value) {
    if (auto* v = FindValue(name, Type::Int, "SetInteger")) v->i = value;
}

int32_t Animator::GetInteger(std::string_view name) const {
    const auto* v = FindValue(name, Type::Int, "GetInteger");
    return v ? v->i : 0;
}

// NaN and infinity also become 0, so a bad value halts the animator instead of spreading into its
// playheads.
void Animator::SetSpeed(float speed) { m_speed = std::isfinite(speed) && speed > 0.0f ? speed : 0.0f; }

// The view points into the controller's own string and must not be kept beyond the controller.
std::string_view Animator::GetLayerName(int layer) const {
    if (!m_controller || layer < 0 || layer >= LayerCount()) return {};
    return m_controller->Layers()[static_cast<std::size_t>(layer)].name;
}

int Animator::GetLayerIndex(std::string_view name) const { return m_controller ? m_controller->FindLayer(name) : -1; }

// Null covers a bad layer, a bad state index and the -1 of an empty layer, so callers need just
// one check.
const AnimatorState* Animator::StateDef(int layer, int state) const {
    if (!m_controller || layer < 0 || layer >= LayerCount()) return nullptr;
    const auto& states = m_controller->Layers()[static_cast<std::size_t>(layer)].states;
    if (state < 0 || state >= static_cast<int>(states.size())) return nullptr;
    return &states[static_cast<std::size_t>(state)];
}

AnimatorStateInfo Animator::InfoFor(int layer, const Playhead& playhead) const {
    AnimatorStateInfo info;
    const AnimatorState* def = StateDef(layer, playhead.state);
    if (!def) return info;
    info.name = def->name;
    info.layer = layer;
    info.length = def->Length();
    info.loop = def->IsLooping();
    info.speed = def->speed;
    // Not wrapped here: 2.0 seconds into a clip of 0.8 seconds gives 2.5, the whole part being the
    // completed passes. A state without a clip has length 1, so its seconds and normalised time
    // are equal.
    info.normalizedTime = static_cast<float>(playhead.time / info.length);
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    // The range must be checked before m_layers is indexed; the check inside InfoFor would come
    // too late.
    if (layer < 0 || layer >= LayerCount()) return {};
    return InfoFor(layer, m_layers[static_cast<std::size_t>(layer)].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    // Also rejects layers out of range, so the index below is valid.
    if (!IsInTransition(layer)) return {};
    return InfoFor(layer, m_layers[static_cast<std::size_t>(layer)].next);
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < LayerCount() && m_layers[static_cast<std::size_t>(layer)].inTransition;
}

bool Animator::HasState(int layer, std::string_view stateName) const {
    return m_controller && m_controller->FindState(layer, stateName) >= 0;
}

// Records the request only; until the next step the state queries still report the old state. A
// second call for the same layer before then replaces the first.
void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (!m_controller) return;
    int state = -1;
    if (layer < 0) {
        // Stops at the first layer with such a state. If none has one, layer stays negative and
        // the warning names no layer.
        for (int l = 0; l < LayerCount() && state < 0; ++l)
            if ((state = m_controller->FindState(l, stateName)) >= 0) layer = l;
    } else {
        state = m_controller->FindState(layer, stateName);
    }
    if (state < 0) {
        Log::Warning("Animator.Play: there is no state \"" + std::string(stateName) + "\"" +
                         (layer >= 0 ? " in layer " + std::to_string(layer) : std::string()) + ".",
                     GetGameObject());
        return;
    }
    LayerRuntime& l = m_layers[static_cast<std::size_t>(layer)];
    l.pendingPlay = state;
    // Negative, NaN and infinite times start at 0. The result is turned into seconds: 0.5 in a
    // clip of 0.8 seconds gives 0.4, and 1.5 gives 1.2, without wrapping.
    const double start = std::isfinite(normalizedTime) && normalizedTime > 0.0f ? normalizedTime : 0.0;
    l.pendingTime = start * StateDef(layer, state)->Length();
}

// Speed() is left out here, because Advance expects the delta before it is applied.
float Animator::ClockDelta() const {
    return m_updateMode == AnimatorUpdateMode::UnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
}

void Animator::OnEnable() {
    // Without a current Runtime the animator is not registered, and m_registered stays false so
    // that OnDisable has nothing to undo.
    if (Runtime* rt = Runtime::Current()) {
        rt->GetService<AnimatorSystem>().Add(this);
        m_registered = true;
    }
}

void Animator::OnDisable() {
    if (m_registered) {
        // Find may give null, in which case there is no list left to leave.
        if (AnimatorSystem* system = AnimatorSystem::Find()) system->Remove(this);
        m_registered = false;
    }
    // Still enabled here means the object is being deactivated (or destroyed), not the component.
    if (Enabled() && !m_keepStateOnDisable) ResetState();
}

}  // namespace Engine
