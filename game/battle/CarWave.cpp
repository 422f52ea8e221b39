/*
 * Spawns a wave's cars through the match director, holds them back and scales their strength.
 */
#include "game/battle/CarWave.h"

#include "game/battle/BattleServices.h"
#include "game/battle/Car.h"
#include "game/battle/CarContainer.h"

int CarWave::SpawnWave() {
    // "Not above 0" also takes a NaN as 1.
    const float d = m_waveDamageMultiplier > 0.0f ? m_waveDamageMultiplier : 1.0f;
    const float h = m_waveHealthMultiplier > 0.0f ? m_waveHealthMultiplier : 1.0f;
    int count = 0;
    IMatchDirector* director = BattleServices::Director();
    for (const auto& record : m_cars) {
        if (!record || !record->template_ || !director) continue;
        Car* car = director->SpawnCar(*record, false);
        if (!car) continue;
        car->SetCanAttack(false);
        car->SetCanMove(false);
        // The wave's factor multiplies what the car already has. Hit points are scaled along with
        // the health multiplier: 200 at 1.5 become 300.
        car->SetDamageMultiplier(car->DamageMultiplier() * d);
        car->SetHealthMultiplier(car->HealthMultiplier() * h);
        car->SetHitPoints(car->HitPoints() * h);
        ++count;
    }
    // Set even when no car was created, for example without a director.
    m_wasSpawned = true;
    return count;
}
