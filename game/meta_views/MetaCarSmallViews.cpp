/*
 * Three small car views that redraw from the bound car: experience, line-up toggle and stages to
 * find. The first two refresh in OnChanged, so they follow the car while it is bound; the stage
 * list is filled in OnObjectChanged and cleared on reset. None of them stores car state of its
 * own.
 */
#include "game/meta_views/MetaCarSmallViews.h"

#include "framework/utils/Helpers.h"
#include "game/meta_views/HeldListener.h"
#include "game/meta_views/MetaViewText.h"
#include "game/meta_views/StagesToFindOrder.h"
#include "framework/utils/NumberFormat.h"

using Utils::Helpers;

void MetaCarExpView::OnChanged() {
    MetaCarView::OnChanged();
    const MetaCar* car = GetObject();
    if (!car) return;
    Helpers::SetImageFill(m_ExpBar, car->experienceProgress());
    Helpers::SetText(m_ExpText, VL::Utils::NumberFormat::Count(car->experience()) + "/" + VL::Utils::NumberFormat::Count(car->xpToNextLevel));
    // Without a label the format is not resolved at all.
    if (m_LevelText)
        Helpers::SetText(m_LevelText, m_LevelTextFormat.Empty() ? std::to_string(car->carLevel())
                                                                : MetaViewText::ResolveWithObject(m_LevelTextFormat, *car));
    const bool full = car->LevelFull();
    // The two groups are exact opposites, so either the bar or the maximum display is shown.
    Helpers::SetActive(m_ExpGroup, !full);
    Helpers::SetActive(m_ExpMaxGroup, full);
}

void MetaCarSelectionView::OnInitialize() {
    MetaCarView::OnInitialize();
    Helpers::AddListenerOnClick(m_SelectionToggleButton, HeldListener(this, &MetaCarSelectionView::OnSelectionToggleClick));
}

void MetaCarSelectionView::OnSelectionToggleClick() {
    // Only the request is made here. The car may refuse it, so the groups are set in OnChanged
    // from what the car reports.
    if (MetaCar* car = GetObject()) car->SetSelected(!car->selected());
}

void MetaCarSelectionView::OnChanged() {
    MetaCarView::OnChanged();
    const MetaCar* car = GetObject();
    if (!car) return;
    Helpers::SetActive(m_SelectedGroup, car->selected());
    Helpers::SetActive(m_NotSelectedGroup, !car->selected());
    SetSelectImpossibleEffect(car->selected());
}

void MetaCarSelectionView::OnObjectReset() {
    MetaCarView::OnObjectReset();
    // OnChanged returns early without a car, so the grey left by a selected car has to be taken
    // off here.
    SetSelectImpossibleEffect(false);
}

void MetaCarSelectionView::OnDestroy() {
    SetSelectImpossibleEffect(false);
    MetaCarView::OnDestroy();
}

void MetaCarFindView::OnObjectChanged() {
    MetaCarView::OnObjectChanged();
    const MetaCar* car = GetObject();
    if (!car || !m_FindContainer || !m_FindTemplate) return;
    // Assign receives the stages already ordered, so the order of the tiles comes from
    // StagesToFindOrder.
    m_FindContainer->Assign(StagesToFindOrder(car->StagesToFind()), m_FindTemplate.Get());
}

void MetaCarFindView::OnObjectReset() {
    MetaCarView::OnObjectReset();
    if (m_FindContainer) m_FindContainer->Clear();
}
