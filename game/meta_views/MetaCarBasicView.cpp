#include "game/meta_views/MetaCarBasicView.h"

#include "framework/utils/Helpers.h"
#include "game/meta_views/HeldListener.h"
#include "game/meta_views/MetaCarIcon.h"
#include "game/meta_views/MetaViewText.h"
#include "game/meta_views/MetaViewTexts.h"
#include "game/progression/MetaConsts.h"
#include "framework/utils/NumberFormat.h"

using Utils::Helpers;

void MetaCarBasicView::OnInitialize() {
    MetaCarView::OnInitialize();
    Helpers::AddListenerOnClick(m_UnlockButton, HeldListener(this, &MetaCarBasicView::OnUnlockClick));
}

void MetaCarBasicView::OnUnlockClick() {
    if (MetaCar* car = GetObject()) car->Unlock();
}

void MetaCarBasicView::OnObjectChanged() {
    MetaCarView::OnObjectChanged();
    const MetaCar* car = GetObject();
    if (!car) return;
    // A portrait named after the car's model is drawn the first time a view asks for it.
    Helpers::SetImage(m_IconImage, m_EnemyPaint ? MetaEnemyCarIcon(car) : MetaCarIcon(car));
    Helpers::SetImage(m_TokenImage, MetaViewText::Icon(car->token));
    Helpers::SetImage(m_DriverPortraitImage, MetaViewText::Icon(car->driverPortrait));
    // The name and tags are locale references ("$(Car.Ironstride.Name)"): shown as the player
    // reads them. The story stays as it is until its label can wrap: expanded, it runs off the
    // window on one line.
    Helpers::SetText(m_NameText, MetaViewTexts::Display(car->displayName));
    Helpers::SetText(m_BioText, MetaViewTexts::Display(car->bio));
    Helpers::SetText(m_TagsText, MetaViewTexts::Display(car->FullTagText()));
}

void MetaCarBasicView::OnChanged() {
    MetaCarView::OnChanged();
    const MetaCar* car = GetObject();
    if (!car) return;
    const bool locked = !car->unlocked();
    const bool unlockable = locked && car->tokens() >= car->tokensToUnlock;
    Helpers::SetText(m_MightText, VL::Utils::NumberFormat::Count(car->might()));
    Helpers::SetActive(m_UnlockPossibleGroup, unlockable);
    Helpers::SetActive(m_UnlockImpossibleGroup, !unlockable);
    Helpers::SetActive(m_UnlockedGroup, !locked);
    Helpers::SetActive(m_LockedGroup, locked);
    SetLockEffect(locked);
}

void MetaCarBasicView::OnObjectReset() {
    MetaCarView::OnObjectReset();
    SetLockEffect(false);
}

void MetaCarBasicView::OnDestroy() {
    SetLockEffect(false);
    MetaCarView::OnDestroy();
}

void MetaCarCardView::OnChanged() {
    MetaCarBasicView::OnChanged();
    if (!GetObject()) return;
    Helpers::SetActiveRange(m_Stars, true, GetProperty<int32_t>(MetaCar::starLevelProperty), MetaConsts::StarsCount);
    Helpers::SetActiveIndex(m_Tiers, true, MetaConsts::CarRarityFromTier(GetProperty<int32_t>(MetaCar::tierProperty)),
                            MetaConsts::RarityCount);
    Helpers::SetText(m_LevelText, std::to_string(GetProperty<int32_t>(MetaCar::carLevelProperty)));
}
