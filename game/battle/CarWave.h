#pragma once
#include <optional>
#include <vector>

#include "game/battle/BattleMetaData.h"
#include "game/battle/CarToSpawn.h"

// One enemy wave: its cars, the side it comes from and its strength multipliers; it spawns
// itself through the match director.
class CarWave {
public:
    // In spawn order; entries may be empty.
    std::vector<std::optional<CarToSpawn>> m_cars;
    ApproachDirection m_approachDirection = ApproachDirection::Back;
    float m_waveDamageMultiplier = 1.0f;
    float m_waveHealthMultiplier = 1.0f;
    // Carried for the wave's data; the battle does not scale armour or resistance by it.
    float m_waveArmorResMultiplier = 1.0f;

    std::vector<std::optional<CarToSpawn>>& Cars() { return m_cars; }
    ApproachDirection GetApproachDirection() const { return m_approachDirection; }
    float WaveDamageMultiplier() const { return m_waveDamageMultiplier; }
    float WaveHealthMultiplier() const { return m_waveHealthMultiplier; }
    float WaveArmorResMultiplier() const { return m_waveArmorResMultiplier; }
    bool WasSpawned() const { return m_wasSpawned; }

    // Creates the wave's cars (as enemies, held back: neither attacking nor moving), applies the
    // damage and health multipliers (one that is not above 0 counts as 1) and returns how many
    // were created.
    int SpawnWave();

private:
    bool m_wasSpawned = false;
};
