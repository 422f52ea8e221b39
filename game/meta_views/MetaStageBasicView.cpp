/*
 * Draws a stage card in two passes. OnObjectChanged fills the pictures and texts of the bound
 * stage, and OnChanged sets what moves with progress: the locked and unlocked groups, the stars
 * and the lock effect. SetLockEffect creates the material helper when the effect goes on and drops
 * it when it goes off. The reset and destroy handlers call it too, so the effect ends with the
 * binding or the card.
 */
#include "game/meta_views/MetaStageBasicView.h"

#include <optional>
#include <set>
#include <string>

#include "engine/ui/Sprite.h"
#include "framework/utils/Helpers.h"
#include "game/meta_views/MetaViewTexts.h"

namespace {

// An empty path gives null without asking the registry to load anything.
const Engine::Sprite* Picture(const std::string& path) {
    return path.empty() ? nullptr : Engine::SpriteRegistry::Load(path);
}

}  // namespace

void MetaStageBasicView::OnObjectChanged() {
    MetaStageView::OnObjectChanged();
    const MetaStage* stage = GetObject();
    if (!stage) return;
    // A stage without a chapter leaves both pictures as they were, while the chapter text below is
    // emptied when no format is set.
    const MetaLocation* chapter = stage->chapter.Get();
    if (chapter) {
        // Looked up only for an image that shows it.
        if (m_FindImage) Utils::Helpers::SetImage(m_FindImage, Picture(chapter->findIcon));
        if (m_ChapterMapImage) Utils::Helpers::SetImage(m_ChapterMapImage, Picture(chapter->mapImage));
    }
    Utils::Helpers::SetText(m_NameText, MetaViewTexts::Display(stage->displayName));
    Utils::Helpers::SetText(m_DescText, MetaViewTexts::Display(stage->stageDescription));
    Utils::Helpers::SetText(m_DifficultyText, StageDifficultyName(stage->difficulty));
    if (!m_ChapterText) return;
    if (m_ChapterTextFormat.Empty()) {
        Utils::Helpers::SetText(m_ChapterText, chapter ? MetaViewTexts::Display(chapter->displayName) : std::string());
        return;
    }
    const VL::LocaleSystem::MutableResolver resolver = [this](const std::string& key) { return ResolveKey(key); };
    Utils::Helpers::SetText(m_ChapterText, m_ChapterTextFormat.Resolve(resolver));
}

void MetaStageBasicView::OnChanged() {
    MetaStageView::OnChanged();
    const MetaStage* stage = GetObject();
    if (!stage) return;
    const bool unlocked = stage->unlocked();
    Utils::Helpers::SetActive(m_UnlockedGroup, unlocked);
    Utils::Helpers::SetActive(m_LockedGroup, !unlocked);
    Utils::Helpers::SetActiveRange(m_Stars, true, stage->stars());
    SetLockEffect(!unlocked);
}

void MetaStageBasicView::OnObjectReset() {
    MetaStageView::OnObjectReset();
    SetLockEffect(false);
}

void MetaStageBasicView::OnDestroy() {
    // The effect is taken off before the base class tears the view down.
    SetLockEffect(false);
    MetaStageView::OnDestroy();
}

void MetaStageBasicView::SetLockEffect(bool enabled) {
    std::unique_ptr<VL::Utils::GraphicMaterialHelper>& helper = m_LockEffectHelper.helper;
    if (!enabled) {
        // With no helper there is nothing to undo, as on each OnChanged of a stage that was
        // already unlocked.
        if (helper) helper->Reset();
        helper.reset();
        return;
    }
    // The helper is built on the first locked call and kept for later ones, so the graphics are
    // not added again on each change.
    if (!helper) {
        helper = std::make_unique<VL::Utils::GraphicMaterialHelper>();
        std::set<const Engine::Graphic*> added;
        for (const Engine::Handle<Engine::Graphic>& graphic : m_LockEffect) {
            Engine::Graphic* present = graphic.Get();
            // A graphic listed twice is added once, because insert reports false the second time;
            // absent ones are skipped.
            if (present && added.insert(present).second) helper->Add(present);
        }
    }
    // Both values are set on each locked call, also when the helper was kept from an earlier one.
    helper->SetFloat(std::string(Utils::Helpers::GrayscaleAmountProperty), 1.0f);
    helper->SetOverrideColor(Engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
}
