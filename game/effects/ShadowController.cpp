/*
 * Blends a material colour between normal and shadow. The trigger callbacks only set a flag for
 * car containers, and Update turns that flag into a gradual change of t.
 */
#include "game/effects/ShadowController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "game/effects/BattleQueries.h"

void ShadowController::Start() { rend = GetGameObject()->GetComponentInChildren<Engine::Renderer>(); }

void ShadowController::OnTriggerEnter(Engine::Collider* other) {
    if (!other || !BattleQueries::GetIsCarContainer(*other->GetGameObject())) return;
    trigger = true;
    Engine::Log::Info("On Trigger Enter: Touching");
}

void ShadowController::OnTriggerExit(Engine::Collider* other) {
    if (!other || !BattleQueries::GetIsCarContainer(*other->GetGameObject())) return;
    trigger = false;
    Engine::Log::Info("On Trigger Exit: Exiting");
}

void ShadowController::Update() {
    // At speed 0.5 a frame of 0.02 s moves t by 0.01. The clamp stops t from running past 0 or 1,
    // so a change of direction shows at once.
    t = Engine::Mathf::Clamp01(t + Engine::Time::DeltaTime() * speed * (trigger ? 1.0f : -1.0f));
    Engine::Renderer* renderer = rend.Get();
    if (!renderer) return;
    if (Engine::Material* material = renderer->Material())
        material->SetColor("_FakeShadow", Engine::Color::Lerp(normal, shadow, t));
}
