#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Engine {

class Animator;

// What a state hook learns about the state it is called for. The name points into the
// controller and stays valid while the animator keeps that controller.
struct AnimatorStateInfo {
    std::string_view name;
    int layer = 0;
    // Seconds played since the state was entered, over the state's length: 0.5 halfway through
    // the first pass, 2.25 a quarter into the third pass of a looping clip. It keeps growing
    // past 1 for a clip that does not loop.
    float normalizedTime = 0.0f;
    // The clip's length in seconds; 1 for a state without a clip.
    float length = 1.0f;
    bool loop = false;
    // The state's own speed factor.
    float speed = 1.0f;

    bool IsName(std::string_view stateName) const { return name == stateName; }
};

// A hook attached to a state of a controller. Every animator that plays the controller gets its
// own instances, made when it takes the controller; copies of an animator get fresh ones.
// - OnStateEnter: when the state starts playing (its default-state entry at the animator's first
//   step, the start of a transition into it, or a Play).
// - OnStateUpdate: once per animator step while the state plays, not in the step that entered it.
// - OnStateExit: when the state stops playing (the end of a transition out of it, or a Play).
// On an instant transition the old state's exit comes before the new state's enter.
class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;

    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
    virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}

    // Takes this instance out of its animator: no hook is called on it afterwards, and the
    // animator frees it at the end of its current step. Safe inside a hook.
    void Remove() { m_removed = true; }
    bool IsRemoved() const { return m_removed; }

private:
    bool m_removed = false;
};

using StateBehaviourFactory = std::function<std::unique_ptr<StateMachineBehaviour>()>;
// Makes a behaviour named in a controller asset from the asset's "fields" object. It may throw
// (std::exception) on fields it cannot use; the animator logs that and goes without the behaviour.
using StateBehaviourJsonFactory = std::function<std::unique_ptr<StateMachineBehaviour>(const nlohmann::json& fields)>;

// The behaviour types a controller asset may name ("CarIdleNotifierBehaviour"). Process-wide;
// the game registers its types at start-up. Names are looked up when an animator takes a
// controller, so registering after the asset was loaded is fine.
class StateBehaviourRegistry {
public:
    static void Register(std::string typeName, StateBehaviourJsonFactory factory);
    static void Unregister(std::string_view typeName);
    // The factory for typeName, or null.
    static const StateBehaviourJsonFactory* Find(std::string_view typeName);

    template <class T>
    static void Register(std::string typeName) {
        Register(std::move(typeName), [](const nlohmann::json&) { return std::make_unique<T>(); });
    }
};

}  // namespace Engine
