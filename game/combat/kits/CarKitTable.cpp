#include "game/combat/kits/CarKit.h"

#include "game/combat/kits/BomblinKit.h"

// One entry per car model; each kit's header declares its factory.

const std::vector<CarKit>& AllCarKits() {
    static const std::vector<CarKit> kits = [] {
        std::vector<CarKit> all;
        all.push_back(BomblinKit());
        return all;
    }();
    return kits;
}
