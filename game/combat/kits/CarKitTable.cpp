#include "game/combat/kits/CarKit.h"
#include "game/combat/kits/CarWeaponsReradaduvuv.h"
#include "game/combat/kits/CarWeaponsVoduZired.h"

// One entry per car model; each kit's header declares its factory.

const std::vector<CarKit>& AllCarKits() {
    static const std::vector<CarKit> kits = [] {
        std::vector<CarKit> all;
        all.push_back({"Reradaduvuv", &BuildReradaduvuvCar, {{"AbilityReradaduvuvSpecial", &BuildReradaduvuvSpecial}}});
        all.push_back({"VoduZired", &BuildVoduZiredCar, {{"AbilityVoduZiredSpecial", &BuildVoduZiredSpecial}}});
        return all;
    }();
    return kits;
}
