/*
 * Clones the tire-smoke template once at start, puts the clone under the car's model and then
 * switches the clone's object on or off as the settings change. Without a template the instance
 * handle stays empty and Update does nothing.
 */
#include "game/effects/CarFXManager.h"

#include "engine/core/GameObject.h"
#include "game/effects/BattleQueries.h"

namespace {

void PlaceAt(Engine::Transform* smoke, const Engine::Transform* reference) {
    if (smoke && reference) smoke->SetPosition(reference->Position());
}

}  // namespace

void CarFXManager::Start() {
    const TireSmokeFX* smokeTemplate = m_tireSmokeFX.Get();
    if (!smokeTemplate) return;
    TireSmokeFX* instance = Engine::GameObject::Instantiate(smokeTemplate);
    if (!instance) return;
    m_tireSmokeFXInstance = instance;
    if (Engine::Transform* model = BattleQueries::GetCarModel(*GetGameObject()))
        instance->GetTransform()->SetParent(model, true);
    PlaceAt(instance->LeftWheelSmoke(), m_leftRearWheel.Get());
    PlaceAt(instance->RightWheelSmoke(), m_rightRearWheel.Get());
    PlaceAt(instance->RootSmoke(), m_root.Get());
}

void CarFXManager::Update() {
    TireSmokeFX* instance = m_tireSmokeFXInstance.Get();
    if (!instance) return;
    const bool show = m_showTireSmoke && BattleQueries::GetShowTireSmokeFX();
    // SetActive runs only on a change. The test reads the object's own flag, so an inactive parent
    // does not cause a call every frame.
    if (instance->GetGameObject()->ActiveSelf() != show) instance->GetGameObject()->SetActive(show);
}
