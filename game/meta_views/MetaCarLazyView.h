#pragma once
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/meta_views/MetaTypedViews.h"

class MetaCar;
namespace Engine {
class GameObject;
class Image;
class Transform;
}  // namespace Engine

// The showcase of the bound car: its 3D model under m_CarRoot (the car's own template for an
// unlocked car, m_LockedCarTemplate, the crate, for a locked one) and the driver's picture. A
// new binding destroys the old model first; no binding, no model.
//
// InvokeSequence plays the unlock reveal on a car the caller has just unlocked while the crate
// still stands: after a short random wait the crate explodes, the real model (placed hidden)
// shows at the clip's show-car moment, OnShowTopUI and OnShowBottomUI fire at the clip's two
// panel moments, and the crate goes when the explosion ends. Releasing the view (a new binding,
// unbinding, destruction) stops a reveal that is still running and removes its crate with it,
// so nothing is left that no one releases.
class MetaCarLazyView : public MetaCarView {
public:
    Engine::Handle<Engine::GameObject> m_LoadingIndicator;
    // A template object (GameObject::CreateTemplate) that carries a MetaCarLazyViewAnimator.
    Engine::Handle<Engine::GameObject> m_LockedCarTemplate;
    Engine::Handle<Engine::Image> m_DriverImage;
    Engine::Handle<Engine::Transform> m_CarRoot;

    Engine::Event<> OnShowTopUI;
    Engine::Event<> OnShowBottomUI;

    // Release, then places the bound car's model (at once, within this call).
    void Acquire();
    // Stops a running load or reveal, destroys the shown model (and a reveal's crate), clears
    // and hides the driver image and hides the loading indicator.
    void Release();
    // Starts the unlock reveal; the handle ends when the reveal's set-up is done (the crate's
    // explosion then runs on by itself).
    Engine::RoutineHandle InvokeSequence();

    // The model shown now (during a reveal: the real car, still hidden until its moment).
    Engine::GameObject* CurrentCar() const { return m_CurrentCar.Get(); }
    // The crate a reveal will remove at the end of its explosion, or null.
    Engine::GameObject* RevealCrate() const { return m_RevealCrate.Get(); }

    void OnDestroy() override;

protected:
    void OnObjectChanged() override;
    void OnObjectReset() override;

private:
    Engine::Routine LoadRoutine(Engine::Handle<MetaCar> car);
    Engine::Routine SequenceRoutine();
    // Creates the car's own model under m_CarRoot at local zero; null without a template.
    Engine::GameObject* CreateCarModel(const MetaCar& car) const;
    void DestroyRevealCrate();

    Engine::RoutineHandle m_LoadRoutine;
    Engine::RoutineHandle m_SequenceRoutine;
    Engine::Handle<Engine::GameObject> m_CurrentCar;
    Engine::Handle<Engine::GameObject> m_RevealCrate;
    bool m_RevealAwaitsBinding = false;
};
