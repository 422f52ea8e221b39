#pragma once
#include <string>

#include "engine/math/Vector2.h"

// What a player does next while the meta tutorial leads: tap its speech box's line away once
// the line has shown (when it may be tapped away), claim a gift its reward window shows, or tap
// what its arrow points at, a little inside the edge the arrow touches. Read from the tutorial's shown speech box and arrow only;
// the tap itself is the caller's (through the engine's pointer reports).
struct MetaTutorialMove {
    enum class Kind { None, Line, Claim, Arrow };
    Kind kind = Kind::None;
    Engine::Vector2 at{};
    // For an arrow tap: the tutorial's own object (its fade or speech box) that would take the
    // tap instead of what the arrow points at; empty when the target is reachable.
    std::string coveredBy;

    // The move the meta scene's tutorial asks for now (None outside the meta scene, while it
    // loads, or while the tutorial shows nothing to tap).
    static MetaTutorialMove Next();
    // Seconds to wait after an arrow tap: the next step's arrow grows in first.
    static constexpr float ArrowSettleSeconds = 0.3f;
};
