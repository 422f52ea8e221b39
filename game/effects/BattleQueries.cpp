/*
 * Holds the battle's query slots, which start empty. Reset empties them again, so the getters
 * return their fallback answers instead of calling functions that may refer to objects of a
 * finished battle.
 */
#include "game/effects/BattleQueries.h"

std::function<Engine::Camera*()> BattleQueries::MainCamera;
std::function<bool()> BattleQueries::IsPausedSeverly;
std::function<bool()> BattleQueries::ShowTireSmokeFX;
std::function<Engine::Transform*(const Engine::GameObject&)> BattleQueries::CarModel;
std::function<bool(const Engine::GameObject&)> BattleQueries::IsCarContainer;
std::function<bool()> BattleQueries::IsTimeScaleTransitioning;

void BattleQueries::Reset() {
    MainCamera = nullptr;
    IsPausedSeverly = nullptr;
    ShowTireSmokeFX = nullptr;
    CarModel = nullptr;
    IsCarContainer = nullptr;
    IsTimeScaleTransitioning = nullptr;
}
