#pragma once
#include <cstdint>

// The chests a won stage gives when it gives any: the rewards screen has this many slots, and
// the stages' data check refuses any other number.
inline constexpr int32_t RewardChestSlots = 3;
