/*
 * Recomputes a spawned car's stats at the levels set on the component and writes both the stats
 * and the levels to the car. The checks run before the first write, so a refused call leaves the
 * car as it was.
 */
#include "game/battle/CarStatOverwriter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/battle/BattleServices.h"
#include "game/battle/Car.h"
#include "game/battle/CarContainer.h"

void CarStatOverwriter::OverwriteStats() {
    CarContainer* target = m_target.Get();
    if (!target) return Engine::Log::Warning("No target for stats to overwrite", GetGameObject());
    Car* car = target->GetCar();
    if (!car) return Engine::Log::Warning("Target has unassigned Car property.", GetGameObject());
    if (!target->GetGameObject()->GetScene() || target->GetGameObject()->IsTemplate())
        return Engine::Log::Warning("Can only overwrite stats for cars on loaded scenes.", GetGameObject());
    if (!BattleServices::MetaReady()) return Engine::Log::Warning("No initialized Meta - canceling overwrite", GetGameObject());
    const IMetaCarData* source = m_meta ? m_meta : car->MetaCar();
    if (!source) return Engine::Log::Warning("Target has no MetaCar object - canceling overwrite.", GetGameObject());
    PartItemList items;
    for (const Engine::Handle<MetaPartItem>& item : m_overwriteItems)
        if (item.GetObject()) items.push_back(item);
    // The null test looks at the configured list, not the filtered one: two empty entries pass an
    // empty list, while no entries at all pass null.
    car->SetMetaStats(
        source->CalculateStats(m_level, m_starLevel, m_tierLevel, true, m_overwriteItems.empty() ? nullptr : &items));
    car->SetCarLevel(m_level);
    car->SetStarLevel(m_starLevel);
    car->SetTierLevel(m_tierLevel);
    // A car that already has a progression object keeps it, even when the stats came from m_meta.
    if (!car->MetaCar()) car->SetMetaCar(source);
}
