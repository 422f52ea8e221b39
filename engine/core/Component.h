#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace Engine {

class GameObject;
class Transform;

// Which per-frame hooks a component class overrides; found at compile time by AddComponent
// so that the frame loop only calls components that have something to do.
struct ComponentHooks {
    bool update = false;
    bool lateUpdate = false;
};

// A behaviour attached to a game object. The hooks run as follows:
// - Awake: once, inside the call that adds the component (or instantiates or activates its
//   object); deferred to the first activation while the object is inactive, and to the end
//   of a scene build or a DeferActivation scope.
// - OnEnable / OnDisable: whenever the component becomes enabled and active in the hierarchy,
//   or stops being so (also before OnDestroy).
// - Start: once, at the start of the first frame in which the component is enabled and
//   active; never inside the call that created or activated it.
// - Update / LateUpdate: every frame while enabled and active, in the update and late steps.
// - OnDestroy: once, when a component whose Awake ran is freed.
// - OnApplicationQuit / OnApplicationFocus / OnApplicationPause: to every component of the
//   loaded scenes (quit comes before anything is disabled).
// Hooks are public so that the engine can tell which ones a class overrides.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    ~Component() override;

    GameObject* GetGameObject() const { return m_gameObject; }
    Transform* GetTransform() const;

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool IsAwake() const { return m_awake; }
    bool HasStarted() const { return m_started; }
    // True when Instantiate can copy this component.
    bool HasClone() const { return m_clone != nullptr; }

    template <class T>
    T* GetComponent() const;

    // The tag of this component's object (GameObject::Tag).
    const std::string& Tag() const;
    bool CompareTag(std::string_view tag) const;

    // Starts a routine owned by this component; its first step runs before this returns.
    // The routine ends with the component, and when its object is deactivated.
    RoutineHandle StartRoutine(Routine routine);
    // As above; the observer sees every value the routine publishes with co_yield, and ends
    // the routine by returning false.
    RoutineHandle StartRoutine(Routine routine, std::function<bool(const std::any&)> yieldObserver);
    void StopRoutine(const RoutineHandle& routine);
    void StopAllRoutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    // Copies the component for Instantiate; set by AddComponent for copyable classes.
    using CloneFn = Component* (*)(const Component&);

protected:
    void DestroySelfNow() override;

private:
    friend class GameObject;
    friend class Runtime;
    friend class Transform;

    GameObject* m_gameObject = nullptr;
    bool m_enabled = true;
    bool m_awake = false;
    bool m_started = false;
    bool m_enabledCalled = false;  // OnEnable ran and OnDisable has not yet
    bool m_startQueued = false;
    bool m_isTransform = false;
    ComponentHooks m_hooks;
    CloneFn m_clone = nullptr;
    int32_t m_updateIndex = -1;
    int32_t m_lateIndex = -1;
    std::vector<std::weak_ptr<RoutineState>> m_routines;
};

}  // namespace Engine
