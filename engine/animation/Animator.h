#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/core/CachedCast.h"
#include "engine/core/Component.h"

namespace Engine {

// Normal: the animator runs on scaled time (it stands still at time scale 0). UnscaledTime: on
// real time.
enum class AnimatorUpdateMode { Normal, UnscaledTime };

// Plays an AnimatorController on its game object. While enabled and active in the hierarchy it
// takes one step per frame, in the animators stage (after routines, before the late update),
// through the AnimatorSystem. A step, layer by layer in order:
// 1. a Play requested since the last step takes effect (exit hooks of the old state, enter of
//    the new one); at the very first step the default state is entered;
// 2. the playing states advance by the frame's delta x Speed() x the state's speed, and the
//    events of their clips that the playhead passed fire, in time order, to every enabled
//    IAnimationEventReceiver on this object;
// 3. OnStateUpdate of the playing states' behaviours;
// 4. a running transition advances and ends (exit hook of the old state); otherwise the first
//    transition that applies is taken (any-state ones first), at most one per layer and step.
// Layers share the parameters; a trigger consumed by one layer is gone for the later ones.
// Without a controller the animator does nothing and parameter calls are ignored.
// Disabling the component pauses it where it is. Deactivating its object resets it to the
// default states with the parameters' default values (unless KeepStateOnDisable), without hooks.
class Animator : public Component {
public:
    Animator() = default;
    // Copies the controller and settings; the copy starts afresh with its own behaviours.
    Animator(const Animator& other);
    ~Animator() override;

    // Takes a controller (null for none): fresh behaviour instances, default states and values.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    // Loads and takes the controller asset at path. On failure (logged) the animator is left
    // without a controller and false is returned.
    bool LoadController(std::string_view path);
    const std::shared_ptr<const AnimatorController>& Controller() const { return m_controller; }

    // The controller's parameters in declaration order (empty without a controller).
    const std::vector<AnimatorControllerParameter>& Parameters() const;
    int ParameterCount() const { return static_cast<int>(Parameters().size()); }
    bool HasParameter(std::string_view name) const;

    // Parameter calls name a parameter of the right type; a missing name or a wrong type is
    // logged as a warning and changes nothing (getters then give false / 0). A trigger stays set
    // until a transition consumes it or it is reset; setting it twice is still one trigger.
    // GetBool also reads a trigger.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    // Clears every trigger parameter; the other parameters keep their values.
    void ResetAllTriggers();
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int32_t value);
    int32_t GetInteger(std::string_view name) const;

    // A multiplier on the clock; values below 0 count as 0.
    float Speed() const { return m_speed; }
    void SetSpeed(float speed);
    AnimatorUpdateMode UpdateMode() const { return m_updateMode; }
    void SetUpdateMode(AnimatorUpdateMode mode) { m_updateMode = mode; }
    bool KeepStateOnDisable() const { return m_keepStateOnDisable; }
    void SetKeepStateOnDisable(bool keep) { m_keepStateOnDisable = keep; }

    int LayerCount() const { return static_cast<int>(m_layers.size()); }
    // Empty for a layer that does not exist.
    std::string_view GetLayerName(int layer) const;
    int GetLayerIndex(std::string_view name) const;
    // The current state of a layer; during a transition, the state being left. A default
    // info (empty name) for a layer that does not exist or has no states.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The state a running transition goes to; a default info when not in transition.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    std::string_view GetCurrentStateName(int layer) const { return GetCurrentAnimatorStateInfo(layer).name; }
    float GetCurrentStateNormalizedTime(int layer) const { return GetCurrentAnimatorStateInfo(layer).normalizedTime; }
    bool IsInTransition(int layer) const;
    bool HasState(int layer, std::string_view stateName) const;

    // Plays stateName from normalizedTime at the next step, ending any transition. layer -1 means
    // the first layer that has such a state. An unknown state is logged as a warning.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0.0f);
    // Back to the default states (entered again at the next step) and the parameters' default
    // values, without calling hooks.
    void Rebind();

    // One step with deltaSeconds of the animator's clock (before Speed()). The AnimatorSystem
    // calls it every frame with ClockDelta(); tests may call it directly.
    void Advance(float deltaSeconds);
    // This frame's delta on the clock the update mode chooses.
    float ClockDelta() const;

    // Delivers event now, exactly as a clip's timeline does: to every enabled
    // IAnimationEventReceiver on this object in component order, a receiver's exception logged
    // as an error, delivery stopping when a receiver destroys or re-binds the animator. The
    // event's stateName and layer are passed as given. Works whether or not the animator is
    // enabled (receivers on an inactive object are not enabled, so none is called). False when
    // the animator was destroyed or re-bound during the delivery; do not touch it then.
    bool SendAnimationEvent(const AnimationEvent& event);

    // The behaviour instances of this animator of class T, in layer, state and attachment order.
    template <class T>
    std::vector<T*> GetBehaviours() const;
    template <class T>
    T* GetBehaviour() const {
        auto all = GetBehaviours<T>();
        return all.empty() ? nullptr : all.front();
    }

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Playhead {
        int state = -1;
        double time = 0.0;    // seconds of the state's own clock since it was entered
        bool fresh = true;    // no step has advanced it yet: events at its start time still fire
        bool entered = false;  // its enter hooks ran
    };
    struct LayerRuntime {
        Playhead current;
        Playhead next;
        bool inTransition = false;
        double transitionElapsed = 0.0;
        double transitionDuration = 0.0;
        int pendingPlay = -1;
        double pendingTime = 0.0;
        // Per state, the behaviour instances.
        std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> behaviours;
    };
    struct ParameterValue {
        float f = 0.0f;
        int32_t i = 0;
        bool b = false;
    };
    enum class Hook { Enter, Update, Exit };

    void Bind();
    void ResetState();
    const AnimatorState* StateDef(int layer, int state) const;
    AnimatorStateInfo InfoFor(int layer, const Playhead& playhead) const;
    ParameterValue* FindValue(std::string_view name, AnimatorControllerParameterType type, const char* call);
    const ParameterValue* FindValue(std::string_view name, AnimatorControllerParameterType type, const char* call) const;

    // Each returns false when the step must stop: the animator was destroyed or re-bound by a hook.
    bool StepLayer(int layer, double delta);
    bool ApplyPlay(int layer);
    bool CallHooks(int layer, const Playhead& playhead, Hook hook);
    bool FireEvents(int layer, int state, double from, double to, bool includeFrom);
    bool Deliver(const AnimationEvent& event);
    bool Conditions(const AnimatorTransition& t) const;
    const AnimatorTransition* FindTransition(int layer, double fromNorm, double toNorm, bool fresh) const;
    // Whether animator is still alive and bound as it was; never touches a destroyed animator.
    static bool StillBound(const Animator* animator, const Handle<Animator>& self, uint64_t generation);
    void SweepRemovedBehaviours();

    std::shared_ptr<const AnimatorController> m_controller;
    std::vector<ParameterValue> m_values;
    std::vector<LayerRuntime> m_layers;
    float m_speed = 1.0f;
    AnimatorUpdateMode m_updateMode = AnimatorUpdateMode::Normal;
    bool m_keepStateOnDisable = false;
    bool m_registered = false;
    uint64_t m_bindGeneration = 0;
    // Some state got a behaviour at the last bind (the only place they are made), so a step
    // has removed ones to sweep.
    bool m_hasBehaviours = false;
};

template <class T>
std::vector<T*> Animator::GetBehaviours() const {
    std::vector<T*> out;
    for (const LayerRuntime& layer : m_layers)
        for (const auto& state : layer.behaviours)
            for (const auto& b : state)
                if (auto* t = CachedCast<T>(b.get()); t && !b->IsRemoved()) out.push_back(t);
    return out;
}

}  // namespace Engine
