#pragma once
#include <cstdint>

#include "game/progression/ProgressionHooks.h"

// The progression's calls into the meta game's windows: a shortfall of a currency opens the
// missing-resources window, animated, through the window manager (nothing while the window
// manager is not initialised). Analytics calls are left to the base (they send nothing).
class MetaWindowHooks : public IProgressionHooks {
public:
    void OpenMissingResources(MetaResource& resource, int32_t requiredCount) override;

    // The game's hooks, installed by the sync scene for the life of the program.
    static MetaWindowHooks& Shared();
};
