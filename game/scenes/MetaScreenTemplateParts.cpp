/*
 * Refills a car tile whenever its car changes or is taken away: both hooks let the base class do
 * its own handling first, then go through one fill routine, where a null car means the cleared
 * tile.
 */
#include "game/scenes/MetaScreenTemplateParts.h"

#include "framework/utils/Helpers.h"
#include "game/meta_views/MetaCarIcon.h"
#include "game/meta_views/MetaViewTexts.h"

void MetaCarTileView::OnChanged() {
    MetaCarView::OnChanged();
    Show(GetObject());
}

void MetaCarTileView::OnObjectReset() {
    MetaCarView::OnObjectReset();
    Show(nullptr);
}

void MetaCarTileView::Show(const MetaCar* car) {
    Utils::Helpers::SetText(m_NameText, car ? MetaViewTexts::Display(car->displayName) : std::string());
    Utils::Helpers::SetText(m_LevelText, car ? MetaViewTexts::Display(LevelKey) + " " + std::to_string(car->carLevel())
                                             : std::string());
    ShowCarPortrait(m_IconImage.Get(), car ? MetaCarIcon(car) : nullptr);
}
