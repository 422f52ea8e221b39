#pragma once
#include "engine/tween/Sequence.h"
#include "engine/ui/RectTransform.h"
#include "framework/meta_system/MetaLink.h"

// An interface element that rewards can fly to (a currency counter, the player badge). Targets
// register with MetaFlightManager while their view is initialised.
class IMetaFlightTarget {
public:
    virtual ~IMetaFlightTarget() = default;
    // Whether this target receives the reward of `link`.
    virtual bool SupportsFlight(const VL::MetaSystem::MetaLink& link) = 0;
    // Creates and starts the flight of that reward from `source` to this target and returns its
    // sequence, for the caller to place into its own timeline.
    virtual Engine::Sequence CreateFlight(const VL::MetaSystem::MetaLink& link, Engine::RectTransform* source) = 0;
};
