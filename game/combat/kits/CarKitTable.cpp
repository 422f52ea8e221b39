#include "game/combat/kits/CarKit.h"

// One entry per car model; each kit's header declares its factory.

const std::vector<CarKit>& AllCarKits() {
    static const std::vector<CarKit> kits = [] {
        std::vector<CarKit> all;
        return all;
    }();
    return kits;
}
