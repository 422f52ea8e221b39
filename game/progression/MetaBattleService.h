#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "game/battle/BattleServices.h"

// The meta hub as the arena's battle reads it: one battle copy of every ability of the loaded
// data, in the hub's order, owned by its car's battle data and holding the ability's template,
// saved level and record. The copies are made once the hub is initialised, at the first
// question, so they hold the levels the player had when the battle started.
class MetaBattleService : public Engine::Component, public IBattleMeta {
public:
    bool IsInitialized() const override;
    std::vector<const MetaAbilityData*> Abilities() const override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    mutable std::vector<MetaAbilityData> m_abilities;
    mutable bool m_built = false;
};
