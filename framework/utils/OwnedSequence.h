#pragma once

#include "engine/tween/Sequence.h"

namespace VL::Utils {

// A tween sequence that belongs to one component: a copy of the component (Instantiate) starts
// without one and builds its own, and the owner kills it when it goes.
struct OwnedSequence {
    Engine::Sequence sequence;

    OwnedSequence() = default;
    OwnedSequence(const OwnedSequence&) {}
    OwnedSequence& operator=(const OwnedSequence&) = delete;
};

}  // namespace VL::Utils
