/*
 * Connects and disconnects listener objects to the battle's events by the interfaces they
 * implement. Both methods probe the component with dynamic_cast and bind or remove one handler per
 * event, so the two lists have to be kept in step when an event is added.
 */
#include "game/battle/EventDispatcher.h"

// The three casts are independent, so an object with several interfaces is connected for each of
// them. A null obj fails all the casts and nothing happens.
void EventDispatcher::Subscribe(Engine::Component* obj) {
    if (auto* car = dynamic_cast<ICarEventListener*>(obj)) {
        OnCarPositionChanged.Add(car, &ICarEventListener::OnCarPositionChanged, obj);
        OnCarDestroyed.Add(car, &ICarEventListener::OnCarDestroyed, obj);
        OnCarCreated.Add(car, &ICarEventListener::OnCarCreated, obj);
        OnCarWeaponStateChanged.Add(car, &ICarEventListener::OnCarWeaponStateChanged, obj);
        OnCarHealthChanged.Add(car, &ICarEventListener::OnCarHealthChanged, obj);
        OnCarFullEnergy.Add(car, &ICarEventListener::OnCarFullEnergy, obj);
        // The events say Skill where the interface says Ability; these two lines pair them.
        OnPreSkillCast.Add(car, &ICarEventListener::OnPreAbilityCast, obj);
        OnSkillCast.Add(car, &ICarEventListener::OnAbilityCast, obj);
        OnCarEnterIdle.Add(car, &ICarEventListener::OnCarEnterIdle, obj);
    }
    if (auto* game = dynamic_cast<IGameEventListener*>(obj)) {
        OnMatchStarted.Add(game, &IGameEventListener::OnMatchStarted, obj);
        OnMatchEnded.Add(game, &IGameEventListener::OnMatchEnded, obj);
        OnMatchPaused.Add(game, &IGameEventListener::OnMatchPaused, obj);
        OnMatchUnpaused.Add(game, &IGameEventListener::OnMatchUnpaused, obj);
        OnWaveSpawned.Add(game, &IGameEventListener::OnWaveSpawned, obj);
        OnWaveCleared.Add(game, &IGameEventListener::OnWaveCleared, obj);
        OnAllyCarsSpawned.Add(game, &IGameEventListener::OnAllyCarsSpawned, obj);
    }
    // A grid listener that also wants the created and destroyed events has to add those handlers
    // itself.
    if (auto* grid = dynamic_cast<IGridEventListener*>(obj))
        OnGridCellStatusChanged.Add(grid, &IGridEventListener::OnGridCellStatusChanged, obj);
}

// Handlers are matched by interface pointer and method, so pass the same object that was
// subscribed. Call it while that object is still whole: once its derived destructor has finished,
// the casts no longer find the interfaces.
void EventDispatcher::Unsubscribe(Engine::Component* obj) {
    if (auto* car = dynamic_cast<ICarEventListener*>(obj)) {
        OnCarPositionChanged.Remove(car, &ICarEventListener::OnCarPositionChanged);
        OnCarDestroyed.Remove(car, &ICarEventListener::OnCarDestroyed);
        OnCarCreated.Remove(car, &ICarEventListener::OnCarCreated);
        OnCarWeaponStateChanged.Remove(car, &ICarEventListener::OnCarWeaponStateChanged);
        OnCarHealthChanged.Remove(car, &ICarEventListener::OnCarHealthChanged);
        OnCarFullEnergy.Remove(car, &ICarEventListener::OnCarFullEnergy);
        OnPreSkillCast.Remove(car, &ICarEventListener::OnPreAbilityCast);
        OnSkillCast.Remove(car, &ICarEventListener::OnAbilityCast);
        OnCarEnterIdle.Remove(car, &ICarEventListener::OnCarEnterIdle);
    }
    if (auto* game = dynamic_cast<IGameEventListener*>(obj)) {
        OnMatchStarted.Remove(game, &IGameEventListener::OnMatchStarted);
        OnMatchEnded.Remove(game, &IGameEventListener::OnMatchEnded);
        OnMatchPaused.Remove(game, &IGameEventListener::OnMatchPaused);
        OnMatchUnpaused.Remove(game, &IGameEventListener::OnMatchUnpaused);
        OnWaveSpawned.Remove(game, &IGameEventListener::OnWaveSpawned);
        OnWaveCleared.Remove(game, &IGameEventListener::OnWaveCleared);
        OnAllyCarsSpawned.Remove(game, &IGameEventListener::OnAllyCarsSpawned);
    }
    if (auto* grid = dynamic_cast<IGridEventListener*>(obj)) {
        OnGridCellStatusChanged.Remove(grid, &IGridEventListener::OnGridCellStatusChanged);
        // These two take out handlers that the listener added directly, not through Subscribe.
        OnGridCreated.Remove(grid, &IGridEventListener::OnGridCreated);
        OnGridDestroyed.Remove(grid, &IGridEventListener::OnGridDestroyed);
    }
}
