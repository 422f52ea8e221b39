#pragma once
#include <vector>

#include "engine/core/Handle.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/RectTransform.h"
#include "framework/meta_system/MetaLink.h"
#include "game/meta_views/IMetaFlightTarget.h"

// The registry of reward-flight targets, shared by every scene. A reward goes to the most
// recently registered target that supports it, so a counter built later (a screen's own header)
// takes the flights from an older one for the same currency. Targets are held by handle: one
// destroyed without unregistering is skipped and forgotten. Main thread only.
class MetaFlightManager {
public:
    // Appends `target`; a second registration of the same target is ignored.
    static void AddTarget(IMetaFlightTarget* target);
    // Removes the first occurrence of `target`.
    static void RemTarget(IMetaFlightTarget* target);
    // The flight of `link` from `source` created by the newest target that supports it; an empty
    // sequence when the link has no object, the source is absent or no target supports it.
    static Engine::Sequence CreateFlight(const VL::MetaSystem::MetaLink& link, Engine::RectTransform* source);
    // The live targets in registration order.
    static std::vector<IMetaFlightTarget*> Targets();
    // Forgets every target (a new game, or a test).
    static void Clear();

private:
    static void Prune();
    static inline std::vector<Engine::Handle<IMetaFlightTarget>> s_Targets;
};
