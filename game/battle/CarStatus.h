/*
 * Packs a car's states into one word, one bit each, with operators that keep the enum type while
 * combining and masking.
 */
#pragma once
#include <cstdint>

// The status flag word of a battle car; any combination may be set.
enum class CarStatus : uint32_t {
    NONE = 0,
    DEAD = 1,
    CAN_ATTACK = 2,
    CAN_MOVE = 4,
    UNTARGETABLE = 8,
    STUNNED = 16,
    ROOTED = 32,
    STASIS = 64,
    DAMAGE_IMMUNE = 128,
    CHARMED = 256,
    HUD_HIDDEN = 512,
};

constexpr CarStatus operator|(CarStatus a, CarStatus b) {
    return static_cast<CarStatus>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr CarStatus operator&(CarStatus a, CarStatus b) {
    return static_cast<CarStatus>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
// Meant as a mask: CAN_MOVE | STUNNED is 20, and 20 & ~STUNNED is 4, CAN_MOVE alone.
constexpr CarStatus operator~(CarStatus a) { return static_cast<CarStatus>(~static_cast<uint32_t>(a)); }
