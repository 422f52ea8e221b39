/*
 * Fills four function slots of BattleQueries with lambdas that capture nothing and look up the
 * camera manager, the settings or the object's own components on each call, so installing again
 * only overwrites them.
 */
#include "game/battle/BattleQueryHooks.h"

#include "engine/core/GameObject.h"
#include "game/battle/CameraManager.h"
#include "game/battle/CarContainer.h"
#include "game/battle/GameSettingsManager.h"
#include "game/effects/BattleQueries.h"

void BattleQueryHooks::Install() {
    BattleQueries::MainCamera = []() -> Engine::Camera* {
        return CameraManager::Initialized() ? CameraManager::Instance()->MainCamera() : nullptr;
    };
    BattleQueries::CarModel = [](const Engine::GameObject& object) -> Engine::Transform* {
        const CarContainer* container = object.GetComponentInParent<CarContainer>(true);
        return container ? container->Model() : nullptr;
    };
    // Smoke defaults to on: only loaded settings with showTireSmokeFX off give false.
    BattleQueries::ShowTireSmokeFX = [] {
        const GameSettingsData* settings = GameSettingsManager::Initialized() ? GameSettingsManager::Instance()->Data() : nullptr;
        return !settings || settings->showTireSmokeFX;
    };
    BattleQueries::IsCarContainer = [](const Engine::GameObject& object) { return object.CompareTag(CarContainerTag); };
}
