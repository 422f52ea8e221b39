#pragma once
#include "engine/core/Event.h"

// What the avatar chooser needs of a tile beside the avatar the tile shows (its bound object):
// the tap on it. The avatar tile of the views (MetaAvatarView) gives its OnClick event, which is
// emptied when the tile is unbound, so a tile taken again from a container's cache never calls
// an old handler.
class IAvatarTile {
public:
    virtual ~IAvatarTile() = default;
    virtual Engine::Event<>& TileClicked() = 0;
};
