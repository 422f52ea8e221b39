#pragma once
#include "game/progression/MetaProduct.h"

// What the rest of the meta game asks of the shop screen: to open on a category (true when the
// category changed). The shop screen (a CanvasScreen registered in the Shop role) implements it.
class IShopScreen {
public:
    virtual ~IShopScreen() = default;
    virtual bool SetCategory(MetaProductCategory category) = 0;
};
