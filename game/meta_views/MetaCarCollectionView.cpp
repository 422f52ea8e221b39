/*
 * Fills a car's collection tile from the bound car. OnObjectChanged sets what depends on which car
 * is bound, its picture and name, while OnChanged redraws what the car's progress moves and ends
 * with UpdateItems for the part slots. The grey-out goes through SetLockEffect: OnChanged sets it
 * from the car's lock state, and unbinding and destruction switch it off.
 */
#include "game/meta_views/MetaCarCollectionView.h"

#include <algorithm>

#include "framework/utils/Helpers.h"
#include "game/meta_views/MetaCarIcon.h"
#include "game/meta_views/MetaViewText.h"
#include "game/meta_views/MetaViewTexts.h"
#include "game/meta_views/PartSlotLook.h"
#include "game/progression/MetaConsts.h"
#include "framework/utils/NumberFormat.h"

using Utils::Helpers;

void MetaCarCollectionView::OnObjectChanged() {
    MetaCarView::OnObjectChanged();
    const MetaCar* car = GetObject();
    if (!car) return;
    // A model's portrait is drawn the first time it is asked for.
    Helpers::SetImage(m_IconImage, MetaCarIcon(car));
    Helpers::SetText(m_NameText, MetaViewTexts::Display(car->displayName));
}

void MetaCarCollectionView::OnChanged() {
    MetaCarView::OnChanged();
    const MetaCar* car = GetObject();
    if (!car) return;
    Helpers::SetActive(m_UnlockedGroup, car->unlocked());
    Helpers::SetActive(m_LockedGroup, !car->unlocked());
    SetLockEffect(!car->unlocked());
    Helpers::SetImageFill(m_ExpBar, car->experienceProgress());
    Helpers::SetText(m_ExpText, VL::Utils::NumberFormat::Count(car->experience()) + "/" + VL::Utils::NumberFormat::Count(car->xpToNextLevel));
    Helpers::SetText(m_LevelText, std::to_string(car->carLevel()));
    Helpers::SetImageFill(m_TokensBar, car->tokensProgress());
    Helpers::SetText(m_TokensText, std::to_string(car->tokens()) + "/" + std::to_string(car->TokensRequired()));
    Helpers::SetActiveRange(m_Stars, true, car->starLevel(), MetaConsts::StarsCount);
    Helpers::SetActiveIndex(m_Tiers, true, car->rarity(), MetaConsts::RarityCount);
    UpdateItems();
}

void MetaCarCollectionView::UpdateItems() {
    const MetaCar* car = GetObject();
    if (!car) return;
    const auto states = car->tierItemsState();
    // The shorter of the two lists bounds the loop, so neither is read past its end. A car without
    // required parts gives 0, and the slots keep what they showed.
    const std::size_t slots = car->requiredItems ? std::min(car->requiredItems->size(), states.size()) : 0;
    for (std::size_t i = 0; i < slots; ++i) {
        const MetaPartItem* item = (*car->requiredItems)[i].Get();
        const MetaCar::ItemState state = states[i];
        const Engine::Handle<Engine::Image> image = PartSlotLook::At(m_Items, i);
        Helpers::SetImage(image, item ? MetaViewText::ItemIcon(item) : nullptr);
        // Only the Empty state hides the slot's picture. A part that is still missing keeps its
        // icon, and the markers below tell what it waits for.
        Helpers::SetActiveSceneObject(image, state != MetaCar::ItemState::Empty);
        PartSlotLook::SetInstalled(image, state == MetaCar::ItemState::Installed);
        // A state has one value, so at most one of the three markers is on. For NeedLevel the
        // level marker shows and the other two go off; Installed and Empty turn off all three.
        Helpers::SetActiveSceneObject(PartSlotLook::At(m_ItemsNeedItem, i), state == MetaCar::ItemState::NeedItem);
        Helpers::SetActiveSceneObject(PartSlotLook::At(m_ItemsNeedLevel, i), state == MetaCar::ItemState::NeedLevel);
        Helpers::SetActiveSceneObject(PartSlotLook::At(m_ItemsCanInstall, i), state == MetaCar::ItemState::CanInstall);
    }
}

void MetaCarCollectionView::OnObjectReset() {
    MetaCarView::OnObjectReset();
    // Without a car there is no lock state to show; the next OnChanged with a car sets the effect
    // again.
    SetLockEffect(false);
}

void MetaCarCollectionView::OnDestroy() {
    SetLockEffect(false);
    PartSlotLook::DropMaterialCopies(m_Items);
    MetaCarView::OnDestroy();
}
