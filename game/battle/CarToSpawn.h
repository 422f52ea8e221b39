#pragma once
#include "engine/core/Handle.h"
#include "game/battle/BattleMetaData.h"

class CarContainer;

// One car to create: its battle template, its progression object and the levels it fights at.
// A record without a template spawns nothing.
class CarToSpawn {
public:
    Engine::Handle<CarContainer> template_;
    // May be empty: the car then fights with its template's stats override, or flat hits.
    const IMetaCarData* metaCar = nullptr;
    int starLevel = 1;
    int carLevel = 1;
    int tierLevel = 1;
    float startEnergy = 0.0f;
};
