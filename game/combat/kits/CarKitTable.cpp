/*
 * Gathers the kits into the one list that template lookups search. The list is built on the first
 * call and stays unchanged afterwards, so callers may keep references to its entries. A kit that
 * is not added here cannot be found by name, even if its builders exist.
 */
#include "game/combat/kits/CarKit.h"

#include "game/combat/kits/AbilityTankingSpecial.h"
#include "game/combat/kits/AbilityVeroveSpecial.h"
#include "game/combat/kits/BomblinKit.h"
#include "game/combat/kits/CarWeaponsBallista.h"
#include "game/combat/kits/CarWeaponsCatapult.h"
#include "game/combat/kits/CarWeaponsIronstride.h"
#include "game/combat/kits/CarWeaponsKnightress.h"
#include "game/combat/kits/CarWeaponsNecrotos.h"
#include "game/combat/kits/CarWeaponsReradaduvuv.h"
#include "game/combat/kits/CarWeaponsVoduZired.h"

// One entry per car model; each kit's header declares its factory.

const std::vector<CarKit>& AllCarKits() {
    static const std::vector<CarKit> kits = [] {
        std::vector<CarKit> all;
        // Names must be unique among cars and among abilities, since the lookup takes the first
        // match. The entry reads: car template name, car builder, then ability names with their
        // builders.
        all.push_back({"Reradaduvuv", &BuildReradaduvuvCar, {{"AbilityReradaduvuvSpecial", &BuildReradaduvuvSpecial}}});
        all.push_back({"VoduZired", &BuildVoduZiredCar, {{"AbilityVoduZiredSpecial", &BuildVoduZiredSpecial}}});
        all.push_back({"Ironstride", &BuildIronstrideCar, {{"AbilityIronstrideSpecial", &BuildIronstrideSpecial}}});
        all.push_back({"Knightress", &BuildKnightressCar, {{"AbilityKnightressSpecial", &BuildKnightressSpecial}}});
        all.push_back({"Necrotos", &BuildNecrotosCar, {{"AbilityNecrotosSpecial", &BuildNecrotosSpecial}}});
        all.push_back(BomblinKit());
        // Turret-gun kits.
        all.push_back(BallistaKit());
        all.push_back(CatapultKit());
        all.push_back(TankingKit());
        all.push_back(VeroveKit());
        return all;
    }();
    return kits;
}
