#pragma once
#include "game/combat/kits/CarKit.h"

// The Bomblin: a mortar buggy lobbing bombs onto its targets' lane slots (CarWeaponsBomblin),
// whose special calls in a bomber over the opposing team (AbilityBomblinSpecial).
CarKit BomblinKit();

// Resources path of the Bomblin's animator controller.
inline constexpr const char* BomblinControllerAsset = "Game/Cars/Bomblin";
