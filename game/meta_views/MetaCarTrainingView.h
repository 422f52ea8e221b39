#pragma once
#include <string>

#include "engine/core/Handle.h"
#include "game/meta_views/MetaTypedViews.h"

class MetaCar;
class MetaPlayer;
class MetaXpItem;
namespace VL::MetaSystem {
class MetaContainer;
}

// The training tiles of the bound car: one tile per experience item of the game (the rarest
// first, then the smallest gain), each fed to the car by a tap. A tile's MetaInteractiveView
// takes the tap; the tiles cannot be tapped while the car's level is full, and follow the
// player's level, which caps the car's.
class MetaCarTrainingView : public MetaCarView {
public:
    Engine::Handle<VL::MetaSystem::MetaContainer> m_ItemContainer;
    // A tile: an item view whose object also carries a MetaInteractiveView.
    Engine::Handle<VL::MetaSystem::MetaView> m_ItemTemplate;

    // Feeds one of the item to the bound car: the item's count falls by one and the car gains
    // its experience, levelling up as far as the player's level allows. Nothing without an
    // item in stock, without a car, or when the car's level is full (no item is spent for
    // nothing).
    void OnItemClick(MetaXpItem* item);

    void OnDestroy() override;

protected:
    void OnObjectChanged() override;
    void OnChanged() override;
    void OnObjectReset() override;

private:
    void UpdateInteractable();
    void ListenToPlayer(MetaPlayer* player);
    void OnPlayerLevelChanged(VL::MetaSystem::MetaObject& object, const std::string& property);

    Engine::Handle<MetaPlayer> m_ListenedPlayer;
};
