#pragma once
#include <stdexcept>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeName.h"

namespace VL::Utils {

// Thrown by the manager accessors when no working manager can be given: while the registered
// one is still initialising, and when one would have to be created after quitting began.
class SingletonError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

template <class T = void>
class Singleton;

// What every manager shares, reached as Singleton<>: the application-quitting flag and the
// persistent container "Singletons" under which the persistent managers live.
template <>
class Singleton<void> : public Engine::Component {
public:
    static constexpr const char* ContainerName = "Singletons";

    // Set once the application has begun to quit (by the quit notification of any manager);
    // from then on no manager is created and registrations are ignored.
    static bool IsApplicationQuiting() { return s_IsApplicationQuiting; }

    // The node of the persistent container "Singletons", found or created when the cached one
    // is absent.
    static Engine::Transform* Container();

    // The quitting flag and the container cache are process-wide, while each test runs its own
    // engine: tests that quit an engine call this before the next one starts.
    static void ResetForTests();

    // Sets the quitting flag. A subclass that overrides it calls this.
    void OnApplicationQuit() override;

protected:
    Singleton() = default;
    Singleton(const Singleton&) = default;

private:
    static bool s_IsApplicationQuiting;
    static Engine::Handle<Engine::Transform> s_Container;
};

namespace SingletonDetail {

// The manager protocol of Singleton<T> (persistent) and SceneSingleton<T> (scene-bound).
// A manager is registered (EarlyInstance) from its creation hook on and initialised
// (Instance) once OnInitialize and the routine it may return have finished. The statics are
// handles: a destroyed manager counts as absent without being cleared.
template <class T, bool SceneBound>
class Manager : public Singleton<void> {
public:
    // The initialised manager; creates one when none is registered. Throws SingletonError while
    // the registered manager is still initialising, and when one would be created after quit.
    static T* Instance() {
        if (T* instance = s_Instance.Get()) return instance;
        if (!s_EarlyInstance) CreateOnDemand();
        if (T* instance = s_Instance.Get()) return instance;
        throw SingletonError(Prefix() + Engine::TypeNameOf<T>() +
                             ": Instance already created but still initlizing. Use EarlyInstance to get Instance while "
                             "initiliazing or wait until initialized using WaitUntilInitialized.");
    }

    // The registered manager, initialised or not; creates one when none is registered.
    static T* EarlyInstance() {
        if (!s_EarlyInstance) CreateOnDemand();
        return s_EarlyInstance.Get();
    }

    static bool Initialized() { return static_cast<bool>(s_Instance); }
    static bool Instantiated() { return static_cast<bool>(s_EarlyInstance); }

    // Ends once the manager is initialised: at once when it already is, else at the first
    // per-frame check that finds it so. Creates the manager when none is registered (and so
    // fails with the quit message after quit, like EarlyInstance).
    static Engine::Routine WaitUntilInitialized() {
        T* early = EarlyInstance();
        if (early && static_cast<const Manager*>(early)->m_Initialized) co_return;
        while (!s_Instance) co_await Engine::NextFrame();
    }

    // The creation step: refuses a duplicate, registers, moves a persistent manager under the
    // container and starts initialisation (whose first step runs before this returns). A
    // subclass that overrides it calls it.
    void Awake() override {
        if (T* registered = s_EarlyInstance.Get(); registered && registered != this) {
            Engine::Log::Error(Prefix() + Engine::TypeNameOf<T>() + ": Instance already registered! Destroying duplicate!",
                               GetGameObject());
            SetEnabled(false);
            Engine::Object::Destroy(this);
            return;
        }
        s_EarlyInstance = Self();
        if constexpr (!SceneBound) {
            Engine::Transform* container = Container();
            if (GetTransform()->Parent() != container) GetTransform()->SetParent(container, true);
        }
        StartRoutine(InitializeRoutine());
    }

    // A persistent manager finalises and forgets itself here only while the application quits;
    // a scene manager does so on every disable. A subclass that overrides it calls it.
    void OnDisable() override {
        if (!SceneBound && !IsApplicationQuiting()) return;
        if (m_Initialized) OnFinalize();
        if (s_Instance == Self()) s_Instance = nullptr;
        if (s_EarlyInstance == Self()) s_EarlyInstance = nullptr;
    }

    // True once this object's initialisation has finished; never reset.
    bool IsInitialized() const { return m_Initialized; }

protected:
    Manager() = default;
    // A copy (Instantiate) is a new manager: it registers, or is refused, in its own creation step.
    Manager(const Manager& other) : Singleton<void>(other) {}

    // Called once, in the creation step. A valid routine returned here is run to its end
    // before the manager counts as initialised; an empty Routine() means there is nothing to
    // wait for, and the manager is initialised before the creation step returns.
    virtual Engine::Routine OnInitialize() { return {}; }
    // Called once, right after the manager has become Instance.
    virtual void OnAfterInitialize() {}
    // Called when an initialised manager goes away (see OnDisable).
    virtual void OnFinalize() {}

private:
    T* Self() { return static_cast<T*>(this); }

    static std::string Prefix() { return SceneBound ? "SceneSingleton " : "Singleton "; }

    Engine::Routine InitializeRoutine() {
        Engine::Routine initialization = OnInitialize();
        if (initialization.Valid()) co_await std::move(initialization);
        m_Initialized = true;
        s_Instance = Self();
        OnAfterInitialize();
    }

    static void CreateOnDemand() {
        if (IsApplicationQuiting())
            throw SingletonError("Singleton " + Engine::TypeNameOf<T>() +
                                 ": Instance already destroyed on application quit. Use OnApplicationQuit message for "
                                 "last operations on Singleton.");
        Engine::GameObject* object = Engine::GameObject::Create(Engine::TypeNameOf<T>());
        s_EarlyInstance = object->AddComponent<T>();
    }

    bool m_Initialized = false;
    static inline Engine::Handle<T> s_Instance;
    static inline Engine::Handle<T> s_EarlyInstance;
};

}  // namespace SingletonDetail

// Base of a persistent manager: class AudioManager : public Singleton<AudioManager>. It lives
// under the "Singletons" container, which survives scene loads, until the application quits.
template <class T>
class Singleton : public SingletonDetail::Manager<T, false> {
protected:
    Singleton() = default;
    Singleton(const Singleton&) = default;
};

// Base of a manager that belongs to one scene: it finalises and forgets itself whenever it is
// disabled (its scene unloads, its object is deactivated or destroyed) and does not register
// again when enabled again; a later Instance creates a new one in the active scene.
template <class T>
class SceneSingleton : public SingletonDetail::Manager<T, true> {
protected:
    SceneSingleton() = default;
    SceneSingleton(const SceneSingleton&) = default;
};

}  // namespace VL::Utils
