#pragma once
#include <cstdint>

#include "game/progression/ProgressionHooks.h"

// The progression's calls into the meta game's windows, through the window manager (nothing
// while the window manager is not initialised): a shortfall of a currency opens the
// missing-resources window, the level-up rewards the level-up window, both animated. Analytics
// calls are left to the base (they send nothing; the analytics layer, installed in front of
// these, sends them and passes the window calls on).
class MetaWindowHooks : public IProgressionHooks {
public:
    void OpenMissingResources(MetaResource& resource, int32_t requiredCount) override;
    void OpenPlayerLevelUp(const PlayerLevelUpContext& context) override;

    // The game's hooks, installed by the sync scene for the life of the program.
    static MetaWindowHooks& Shared();
};
