/*
 * Builds and removes the 3D model of the bound car and runs the unlock reveal. A new binding goes
 * through Acquire, which releases the old model and starts LoadRoutine; unbinding and destruction
 * only release. SequenceRoutine waits for a pending binding and its load, moves the crate from
 * m_CurrentCar to m_RevealCrate, places the real car hidden and leaves the rest to the events of
 * the crate's animator. The caller must unlock the car while the crate still stands, since
 * LoadRoutine places a crate only for a locked car.
 */
#include "game/meta_views/MetaCarLazyView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/Image.h"
#include "game/battle/CarContainer.h"
#include "game/meta_views/MetaCarLazyViewAnimator.h"
#include "game/progression/MetaCar.h"

namespace {

// Clears any local offset or turn the copy brought from its template, so it stands exactly at its
// parent.
void PlaceAtZero(Engine::GameObject* model) {
    if (!model) return;
    model->GetTransform()->SetLocalPosition(Engine::Vector3::Zero());
    model->GetTransform()->SetLocalRotation(Engine::Quaternion::Identity());
}

}  // namespace

void MetaCarLazyView::OnObjectChanged() {
    MetaCarView::OnObjectChanged();
    Acquire();
}

void MetaCarLazyView::OnObjectReset() {
    MetaCarView::OnObjectReset();
    Release();
}

void MetaCarLazyView::OnDestroy() { Release(); }

void MetaCarLazyView::Acquire() {
    Release();
    // The routine gets a handle rather than the raw pointer, and checks it before use.
    if (MetaCar* car = GetObject()) m_LoadRoutine = StartRoutine(LoadRoutine(Engine::Handle<MetaCar>(car)));
}

void MetaCarLazyView::Release() {
    if (m_LoadRoutine) StopRoutine(m_LoadRoutine);
    m_LoadRoutine = {};
    // A reveal asked for before its car was placed waits for that placing, which comes through
    // here; any other reveal ends with the model it was playing on.
    if (m_SequenceRoutine && !m_RevealAwaitsBinding) {
        StopRoutine(m_SequenceRoutine);
        m_SequenceRoutine = {};
    }
    // Once a reveal has made the real car, m_CurrentCar points to that car and no longer to the
    // crate, so the crate needs a removal of its own.
    DestroyRevealCrate();
    if (Engine::GameObject* model = m_CurrentCar.Get()) Engine::Object::Destroy(model);
    m_CurrentCar = {};
    if (Engine::Image* driver = m_DriverImage.Get()) {
        driver->SetSprite(static_cast<const Engine::Sprite*>(nullptr));
        driver->GetGameObject()->SetActive(false);
    }
    if (Engine::GameObject* loading = m_LoadingIndicator.Get()) loading->SetActive(false);
}

void MetaCarLazyView::DestroyRevealCrate() {
    if (Engine::GameObject* crate = m_RevealCrate.Get()) Engine::Object::Destroy(crate);
    m_RevealCrate = {};
}

Engine::GameObject* MetaCarLazyView::CreateCarModel(const MetaCar& car) const {
    Engine::GameObject* source = car.template_.Get();
    // The template must carry a CarContainer; without one there is no model, and callers have to
    // expect null.
    const CarContainer* container = source ? source->GetComponent<CarContainer>() : nullptr;
    if (!container) return nullptr;
    CarContainer* made = CarContainer::Instantiate(container, CarContainerBehaviour::META, std::nullopt, std::nullopt,
                                                   m_CarRoot.Get());
    Engine::GameObject* model = made ? made->GetGameObject() : nullptr;
    PlaceAtZero(model);
    return model;
}

Engine::Routine MetaCarLazyView::LoadRoutine(Engine::Handle<MetaCar> handle) {
    if (Engine::GameObject* loading = m_LoadingIndicator.Get()) loading->SetActive(true);
    const MetaCar* car = handle.Get();
    if (car) {
        Engine::GameObject* model = nullptr;
        if (car->unlocked()) {
            // A null result is stored as well: m_CurrentCar is then empty and the view shows no
            // model, while the driver's picture is still set.
            model = CreateCarModel(*car);
        } else if (const Engine::GameObject* crate = m_LockedCarTemplate.Get()) {
            model = Engine::GameObject::Instantiate(crate, m_CarRoot.Get());
            PlaceAtZero(model);
        }
        m_CurrentCar = Engine::Handle<Engine::GameObject>(model);
        if (Engine::Image* driver = m_DriverImage.Get()) {
            driver->SetSprite(car->driverArt);
            // The sprite has to be set first, because the picture shows only if the name is not
            // empty and a sprite was really found for it.
            driver->GetGameObject()->SetActive(!car->driverArt.empty() && driver->GetSprite());
        }
    }
    if (Engine::GameObject* loading = m_LoadingIndicator.Get()) loading->SetActive(false);
    co_return;
}

Engine::RoutineHandle MetaCarLazyView::InvokeSequence() {
    // A second request while a reveal is being set up joins it: one crate makes one car.
    if (!m_SequenceRoutine) m_SequenceRoutine = StartRoutine(SequenceRoutine());
    return m_SequenceRoutine;
}

Engine::Routine MetaCarLazyView::SequenceRoutine() {
    if (!GetObject()) co_return;
    // A car bound in this frame is placed in the context's late step: the reveal waits for that
    // placing, then for the load it started.
    const Engine::Handle<MetaCarLazyView> view(this);
    // The wait also ends when the view is gone or has no context, so it cannot hang on a destroyed
    // object.
    Engine::WaitWhile binding([view] {
        const VL::MetaSystem::MetaContext* context = view ? view->Context() : nullptr;
        return context && context->DirtyLevel() == VL::MetaSystem::MetaContext::LateUpdateDirty::ObjectChanged;
    });
    // The awaited binding calls Acquire and so Release, which would stop this very routine. The
    // flag spares it just for that wait; it is cleared before the load is awaited, so a later
    // binding does end the reveal.
    m_RevealAwaitsBinding = true;
    co_await binding;
    m_RevealAwaitsBinding = false;
    // m_LoadRoutine is read only now, because the binding waited for above has replaced it with
    // its own load.
    co_await m_LoadRoutine;
    Engine::GameObject* crate = m_CurrentCar.Get();
    auto* animator = crate ? crate->GetComponent<MetaCarLazyViewAnimator>() : nullptr;
    // No model, or one without the animator component, has no explosion to play, so the reveal
    // ends here and leaves the view as it is.
    if (!animator) co_return;
    const Engine::Handle<MetaCarLazyViewAnimator> crateAnimator(animator);
    co_await Engine::WaitForSeconds(Engine::Random::Range(0.1f, 0.3f));
    // Release stops this routine, so the crate and the bound car are still those of the start.
    animator = crateAnimator.Get();
    if (!animator) co_return;
    // The crate changes handles before m_CurrentCar is overwritten. Otherwise no member would
    // point to it, and neither Release nor the OnEnd listener could destroy it.
    m_RevealCrate = Engine::Handle<Engine::GameObject>(crate);
    if (const MetaCar* car = GetObject()) {
        if (Engine::GameObject* model = CreateCarModel(*car)) {
            m_CurrentCar = Engine::Handle<Engine::GameObject>(model);
            // Both models stand at the same spot, so the car stays hidden inside the crate's place
            // until OnShowCar.
            model->SetActive(false);
        }
    }
    // The listeners run after this routine has ended, so they hold a handle and look up the view's
    // current model only when they fire.
    const Engine::Handle<MetaCarLazyView> self = view;
    animator->OnShowCar.Add([self] {
        if (MetaCarLazyView* view = self.Get())
            if (Engine::GameObject* model = view->m_CurrentCar.Get()) model->SetActive(true);
    });
    animator->OnShowTopUI.Add([self] {
        if (MetaCarLazyView* view = self.Get()) view->OnShowTopUI.Invoke();
    });
    animator->OnShowBottomUI.Add([self] {
        if (MetaCarLazyView* view = self.Get()) view->OnShowBottomUI.Invoke();
    });
    animator->OnEnd.Add([self] {
        if (MetaCarLazyView* view = self.Get()) view->DestroyRevealCrate();
    });
    // The trigger comes last, when all four listeners are in place, so no moment of the clip can
    // pass unheard.
    animator->InvokeSequence();
}
