#include "game/combat/kits/CarKit.h"
// Turret-gun kits.
#include "game/combat/kits/AbilityTankingSpecial.h"
#include "game/combat/kits/AbilityVeroveSpecial.h"
#include "game/combat/kits/CarWeaponsBallista.h"
#include "game/combat/kits/CarWeaponsCatapult.h"

// One entry per car model; each kit's header declares its factory.

const std::vector<CarKit>& AllCarKits() {
    static const std::vector<CarKit> kits = [] {
        std::vector<CarKit> all;
        // Turret-gun kits.
        all.push_back(BallistaKit());
        all.push_back(CatapultKit());
        all.push_back(TankingKit());
        all.push_back(VeroveKit());
        return all;
    }();
    return kits;
}
