/*
 * Draws one chapter button from two independent inputs, the bound chapter and the difficulty
 * shown. Binding, unbinding or a new difficulty redraws the marks and the lock together, while a
 * change reported on the bound chapter redraws the progress fills. Activity is separate from both
 * and touches scale and tint alone. Progress and lock state are not stored but worked out from the
 * chapter at each refresh.
 */
#include "game/meta_ui/CanvasScreenMetaMapChapterElement.h"

#include <string>

#include "engine/math/Mathf.h"
#include "framework/utils/Helpers.h"
#include "game/progression/MetaStage.h"

void CanvasScreenMetaMapChapterElement::SetDifficulty(StageDifficulty value) {
    if (value == m_CurrentDifficulty) return;
    m_CurrentDifficulty = value;
    RefreshDifficulty();
    RefreshLock();
}

void CanvasScreenMetaMapChapterElement::SetActivity(float value) {
    if (value == m_CurrentActivity) return;
    m_CurrentActivity = value;
    // With an inactive scale of 0.87, activity 0.5 gives a scale of 0.935.
    const float scale = Engine::Mathf::Lerp(m_InactiveScale, 1.0f, value);
    GetTransform()->SetLocalScale(Engine::Vector3(scale, scale, scale));
    const Engine::Color tint = Engine::Color::Lerp(m_InactiveColor, Engine::Color::White(), value);
    for (const Engine::Handle<Engine::Graphic>& graphic : m_InactiveColorElements)
        if (Engine::Graphic* present = graphic.Get()) present->SetColor(tint);
}

bool CanvasScreenMetaMapChapterElement::CheckLockState() const {
    const MetaLocation* chapter = GetObject();
    if (!chapter || !chapter->unlockedDifficulty()) return true;
    // Relies on the enum ordering Normal before Hard: a chapter open up to Normal is then locked
    // while Hard is shown.
    return *chapter->unlockedDifficulty() < m_CurrentDifficulty;
}

void CanvasScreenMetaMapChapterElement::RefreshDifficulty() {
    Utils::Helpers::SetActive(m_NormalElement, m_CurrentDifficulty == StageDifficulty::Normal);
    Utils::Helpers::SetActive(m_HardElement, m_CurrentDifficulty == StageDifficulty::Hard);
    RefreshProgress();
}

float CanvasScreenMetaMapChapterElement::Progress(StageDifficulty difficulty) const {
    const MetaLocation* chapter = GetObject();
    if (!chapter) return 0.0f;
    const auto& stages = chapter->StagesOf(difficulty);
    int won = 0;
    for (const Engine::Handle<MetaStage>& stage : stages)
        if (stage && stage->Completed()) ++won;
    // The casts keep the fraction: 3 won of 12 is 0.25, where integer division would give 0.
    return stages.empty() ? 0.0f : static_cast<float>(won) / static_cast<float>(stages.size());
}

void CanvasScreenMetaMapChapterElement::RefreshProgress() {
    if (Engine::Image* fill = m_NormalProgress.Get()) fill->SetFillAmount(Progress(StageDifficulty::Normal));
    if (Engine::Image* fill = m_HardProgress.Get()) fill->SetFillAmount(Progress(StageDifficulty::Hard));
}

void CanvasScreenMetaMapChapterElement::RefreshLock() {
    const bool locked = CheckLockState();
    if (Engine::RichTextLabel* label = m_OrderText.Get()) label->GetGameObject()->SetActive(!locked);
    Utils::Helpers::SetActive(m_LockElement, locked);
}

void CanvasScreenMetaMapChapterElement::OnInitialize() {
    MetaLocationView::OnInitialize();
    RefreshDifficulty();
    RefreshLock();
    // Holds a handle instead of this, so a click that arrives after the element is gone does
    // nothing.
    Utils::Helpers::AddListenerOnClick(m_Button, [self = Engine::Handle<CanvasScreenMetaMapChapterElement>(this)] {
        if (CanvasScreenMetaMapChapterElement* element = self.Get()) element->m_OnClick();
    });
}

void CanvasScreenMetaMapChapterElement::OnObjectChanged() {
    MetaLocationView::OnObjectChanged();
    // Without a chapter the old number stays in the label, but RefreshLock hides the label then.
    if (const MetaLocation* chapter = GetObject()) Utils::Helpers::SetText(m_OrderText, std::to_string(chapter->order));
    RefreshDifficulty();
    RefreshLock();
}

void CanvasScreenMetaMapChapterElement::OnObjectReset() {
    MetaLocationView::OnObjectReset();
    RefreshDifficulty();
    RefreshLock();
}

void CanvasScreenMetaMapChapterElement::OnChanged() {
    MetaLocationView::OnChanged();
    RefreshProgress();
}
