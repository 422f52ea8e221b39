/*
 * Lists the experience items as tiles and feeds one to the bound car per click. Binding a car
 * fills the container, hooks up the tile buttons and starts listening to the local player's level.
 * Changes of the car or of that level then only switch the buttons on or off. The player listener
 * is dropped on reset and on destruction, so it does not outlast the binding.
 */
#include "game/meta_views/MetaCarTrainingView.h"

#include <algorithm>
#include <vector>

#include "framework/meta_system/Meta.h"
#include "framework/meta_system/MetaContainer.h"
#include "game/meta_views/MetaInteractiveView.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaItem.h"
#include "game/progression/MetaPlayer.h"

using VL::MetaSystem::Meta;
using VL::MetaSystem::MetaAction;

namespace {

// The button is a separate view on the tile's context, so it is reached through that context. The
// result is null for a missing tile, context or button.
MetaInteractiveView* TileButton(VL::MetaSystem::MetaView* tile) {
    VL::MetaSystem::MetaContext* context = tile ? tile->Context() : nullptr;
    return context ? context->GetView<MetaInteractiveView>() : nullptr;
}

}  // namespace

void MetaCarTrainingView::OnObjectChanged() {
    MetaCarView::OnObjectChanged();
    ListenToPlayer(MetaPlayer::local());
    VL::MetaSystem::MetaContainer* container = m_ItemContainer.Get();
    const VL::MetaSystem::MetaView* tile = m_ItemTemplate.Get();
    if (!container || !tile || !Meta::Initialized()) return;
    std::vector<MetaXpItem*> items = Meta::Instance()->FindObjects<MetaXpItem>();
    // Higher rarity comes first, and within one rarity the smaller gain: gains of 100 and 50 in
    // the top rarity and 10 in a lower one are listed as 50, 100, 10.
    std::stable_sort(items.begin(), items.end(), [](const MetaXpItem* a, const MetaXpItem* b) {
        if (a->rarity != b->rarity) return a->rarity > b->rarity;
        return a->Gain < b->Gain;
    });
    container->Assign(items, tile);
    const Engine::Handle<MetaCarTrainingView> self(this);
    for (const auto& shown : container->contents()) {
        MetaInteractiveView* button = TileButton(shown.Get());
        if (!button) continue;
        const Engine::Handle<VL::MetaSystem::MetaView> view = shown;
        // The click may come after this view or the tile is gone, so handles are captured and both
        // are tested. The item is read from the tile at click time, not fixed here.
        button->OnClick().Add([self, view] {
            MetaCarTrainingView* training = self.Get();
            VL::MetaSystem::MetaView* tileView = view.Get();
            if (training && tileView) training->OnItemClick(dynamic_cast<MetaXpItem*>(tileView->GetObject()));
        });
    }
}

void MetaCarTrainingView::OnChanged() {
    MetaCarView::OnChanged();
    UpdateInteractable();
}

void MetaCarTrainingView::OnObjectReset() {
    MetaCarView::OnObjectReset();
    ListenToPlayer(nullptr);
}

void MetaCarTrainingView::OnDestroy() { ListenToPlayer(nullptr); }

void MetaCarTrainingView::UpdateInteractable() {
    const MetaCar* car = GetObject();
    const VL::MetaSystem::MetaContainer* container = m_ItemContainer.Get();
    if (!car || !container) return;
    // A full car takes no more experience, so every tile button is closed together.
    const bool open = !car->LevelFull();
    for (const auto& shown : container->contents())
        if (MetaInteractiveView* button = TileButton(shown.Get())) button->SetInteractable(open);
}

void MetaCarTrainingView::ListenToPlayer(MetaPlayer* player) {
    const MetaAction listener(this, &MetaCarTrainingView::OnPlayerLevelChanged);
    // The old player is released before the new one is stored, so at most one player is listened
    // to. Passing null only unsubscribes.
    if (MetaPlayer* old = m_ListenedPlayer.Get()) Meta::RemObjectPropertyListener(*old, MetaPlayer::levelProperty, listener);
    m_ListenedPlayer = Engine::Handle<MetaPlayer>(player);
    if (player) Meta::AddObjectPropertyListener(*player, MetaPlayer::levelProperty, listener);
}

void MetaCarTrainingView::OnPlayerLevelChanged(VL::MetaSystem::MetaObject&, const std::string&) { UpdateInteractable(); }

void MetaCarTrainingView::OnItemClick(MetaXpItem* item) {
    MetaCar* car = GetObject();
    // Everything is checked before the item is spent, so a refused click costs nothing. This also
    // covers a click that arrives before the buttons were switched off.
    if (!item || item->count() <= 0 || !car || car->LevelFull()) return;
    // One click uses one item: with 3 left and a gain of 50, the count drops to 2 and an
    // experience of 120 is set to 170.
    item->SetCount(item->count() - 1);
    car->SetExperience(car->experience() + item->Gain);
}
