#pragma once
#include "framework/utils/Pair.h"
#include "framework/utils/Singleton.h"
#include "game/battle/BattleEvent.h"
#include "game/battle/CarAbilityInfo.h"

class Car;
// One line of a dialogue (the dialogue window's); the bus neither reads nor keeps it.
class DialogueEntry;

using LanePair = VL::Utils::Pair<int, int>;

// Connected in one call by EventDispatcher::Subscribe.
class ICarEventListener {
public:
    virtual ~ICarEventListener() = default;
    virtual void OnCarPositionChanged(Car* car, LanePair oldPos, LanePair newPos) = 0;
    virtual void OnCarCreated(Car* car) = 0;
    virtual void OnCarDestroyed(Car* car) = 0;
    virtual void OnCarWeaponStateChanged(Car* car) = 0;
    virtual void OnCarHealthChanged(Car* car) = 0;
    virtual void OnCarFullEnergy(Car* car) = 0;
    virtual void OnPreAbilityCast(CarAbilityInfo* info) = 0;
    virtual void OnAbilityCast(CarAbilityInfo* info) = 0;
    virtual void OnCarEnterIdle(Car* car) = 0;
};

class IGameEventListener {
public:
    virtual ~IGameEventListener() = default;
    virtual void OnMatchStarted() = 0;
    virtual void OnMatchEnded() = 0;
    virtual void OnMatchPaused(bool complete) = 0;
    virtual void OnMatchUnpaused(bool complete) = 0;
    virtual void OnWaveSpawned() = 0;
    virtual void OnWaveCleared() = 0;
    virtual void OnAllyCarsSpawned() = 0;
};

class IGridEventListener {
public:
    virtual ~IGridEventListener() = default;
    virtual void OnGridCreated() = 0;
    virtual void OnGridDestroyed() = 0;
    virtual void OnGridCellStatusChanged(int x, int z, bool isEmpty) = 0;
};

// The battle scene's event bus. Battle components raise named events here and add handlers to
// the ones they care about, reaching the bus through Instance(); raisers and listeners never
// hold each other. It has no initialisation work: it is the scene's instance from its creation.
// See BattleEvent for the order of calls and what happens when a handler throws.
class EventDispatcher : public VL::Utils::SceneSingleton<EventDispatcher> {
public:
    using CarEventHandler = BattleEvent<Car*>;
    using DialogueEventHandler = BattleEvent<DialogueEntry*>;
    using CarPositionEventHandler = BattleEvent<Car*, LanePair, LanePair>;
    using CarSkillEventHandler = BattleEvent<CarAbilityInfo*>;
    using GameEventHandler = BattleEvent<>;
    using PauseEventHandler = BattleEvent<bool>;
    using GridCellStatusChangedHandler = BattleEvent<int, int, bool>;
    using GridEventHandler = BattleEvent<>;
    using SkillEventHandler = BattleEvent<>;

    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) : EventDispatcher() {}

    CarEventHandler OnCarCreated{"OnCarCreated"};
    CarEventHandler OnCarDestroyed{"OnCarDestroyed"};
    CarEventHandler OnCarHealthChanged{"OnCarHealthChanged"};
    CarEventHandler OnCarWeaponStateChanged{"OnCarWeaponStateChanged"};
    CarEventHandler OnCarFullEnergy{"OnCarFullEnergy"};
    CarEventHandler OnCarBeginSkillPreparation{"OnCarBeginSkillPreparation"};
    CarEventHandler OnCarEndSkillPreparation{"OnCarEndSkillPreparation"};
    CarEventHandler OnCarEnterIdle{"OnCarEnterIdle"};
    DialogueEventHandler OnDialogueStarted{"OnDialogueStarted"};
    CarPositionEventHandler OnCarPositionChanged{"OnCarPositionChanged"};
    CarSkillEventHandler OnPreSkillCast{"OnPreSkillCast"};
    CarSkillEventHandler OnSkillCast{"OnSkillCast"};
    GameEventHandler OnMatchStarted{"OnMatchStarted"};
    GameEventHandler OnMatchEnded{"OnMatchEnded"};
    PauseEventHandler OnMatchPaused{"OnMatchPaused"};
    PauseEventHandler OnMatchUnpaused{"OnMatchUnpaused"};
    GameEventHandler OnPreWaveSpawn{"OnPreWaveSpawn"};
    GameEventHandler OnWaveSpawned{"OnWaveSpawned"};
    GameEventHandler OnWaveCleared{"OnWaveCleared"};
    GameEventHandler OnAllyCarsSpawned{"OnAllyCarsSpawned"};
    GridCellStatusChangedHandler OnGridCellStatusChanged{"OnGridCellStatusChanged"};
    GridEventHandler OnGridCreated{"OnGridCreated"};
    GridEventHandler OnGridDestroyed{"OnGridDestroyed"};
    SkillEventHandler OnSkillTargetingStarted{"OnSkillTargetingStarted"};
    SkillEventHandler OnSkillTargetingEnded{"OnSkillTargetingEnded"};

    void EmitOnCarCreated(Car* car) { OnCarCreated.Invoke(car); }
    void EmitOnCarDestroyed(Car* car) { OnCarDestroyed.Invoke(car); }
    void EmitOnCarHealthChanged(Car* car) { OnCarHealthChanged.Invoke(car); }
    void EmitOnCarWeaponStateChanged(Car* car) { OnCarWeaponStateChanged.Invoke(car); }
    void EmitOnCarFullEnergy(Car* car) { OnCarFullEnergy.Invoke(car); }
    void EmitOnCarBeginSkillPreparation(Car* car) { OnCarBeginSkillPreparation.Invoke(car); }
    void EmitOnCarEndSkillPreparation(Car* car) { OnCarEndSkillPreparation.Invoke(car); }
    void EmitOnCarEnterIdle(Car* car) { OnCarEnterIdle.Invoke(car); }
    // A null entry means the dialogue closed.
    void EmitOnDialogueStarted(DialogueEntry* entry) { OnDialogueStarted.Invoke(entry); }
    void EmitOnCarPositionChanged(Car* car, LanePair oldPos, LanePair newPos) { OnCarPositionChanged.Invoke(car, oldPos, newPos); }
    void EmitOnPreSkillCast(CarAbilityInfo* info) { OnPreSkillCast.Invoke(info); }
    void EmitOnSkillCast(CarAbilityInfo* info) { OnSkillCast.Invoke(info); }
    void EmitOnMatchStarted() { OnMatchStarted.Invoke(); }
    void EmitOnMatchEnded() { OnMatchEnded.Invoke(); }
    void EmitOnMatchPaused(bool completePause) { OnMatchPaused.Invoke(completePause); }
    void EmitOnMatchUnpaused(bool completePause) { OnMatchUnpaused.Invoke(completePause); }
    void EmitOnPreWaveSpawn() { OnPreWaveSpawn.Invoke(); }
    void EmitOnWaveSpawned() { OnWaveSpawned.Invoke(); }
    void EmitOnWaveCleared() { OnWaveCleared.Invoke(); }
    void EmitOnAllyCarsSpawned() { OnAllyCarsSpawned.Invoke(); }
    void EmitOnGridCellStatusChanged(int x, int z, bool isEmpty) { OnGridCellStatusChanged.Invoke(x, z, isEmpty); }
    void EmitOnGridCreated() { OnGridCreated.Invoke(); }
    void EmitOnGridDestroyed() { OnGridDestroyed.Invoke(); }
    void EmitOnSkillTargetingStarted() { OnSkillTargetingStarted.Invoke(); }
    void EmitOnSkillTargetingEnded() { OnSkillTargetingEnded.Invoke(); }

    // Connects every listener interface obj implements: the nine car handlers, then the seven
    // game handlers, then the grid's cell handler. An object that implements none is left alone.
    void Subscribe(Engine::Component* obj);
    // Takes out what Subscribe adds (and a grid listener's created and destroyed handlers).
    void Unsubscribe(Engine::Component* obj);
};
