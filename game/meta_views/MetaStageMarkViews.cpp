/*
 * Switches pairs of object groups when a stage is bound, one pair by its stars and one by its
 * difficulty. With no stage the groups stay as they were.
 */
#include "game/meta_views/MetaStageMarkViews.h"

#include "framework/utils/Helpers.h"

void MetaStageCompletedView::OnObjectChanged() {
    MetaStageView::OnObjectChanged();
    const MetaStage* stage = GetObject();
    if (!stage) return;
    Utils::Helpers::SetActive(m_CompletedGroup, stage->stars() > 0);
    Utils::Helpers::SetActive(m_NotCompletedGroup, stage->stars() <= 0);
}

void MetaStageDifficultyView::OnObjectChanged() {
    MetaStageView::OnObjectChanged();
    const MetaStage* stage = GetObject();
    if (!stage) return;
    // Each group has its own test, so a value that is neither Normal nor Hard would hide both.
    Utils::Helpers::SetActive(m_NormalGroup, stage->difficulty == StageDifficulty::Normal);
    Utils::Helpers::SetActive(m_HardGroup, stage->difficulty == StageDifficulty::Hard);
}
