/*
 * Plays one line of text as a single tween sequence whose last callback sets the flag that lets
 * the step finish. Activation looks up the canvas parts and keeps them as handles; finishing
 * detaches the button and starts a separate fade that no longer depends on the step.
 */
#include "game/tutorial/TutorialStepStory.h"

#include "engine/tween/Tween.h"
#include "engine/tween/UiTweens.h"
#include "framework/utils/Extensions.h"
#include "game/battle/GameplayConsts.h"
#include "game/tutorial/TutorialFadeCanvas.h"

void TutorialStepStory::Initialize() {
    TutorialFadeCanvas parts = TutorialFadeCanvas::Find(m_canvasFadeName);
    m_fadeCanvas = parts.canvas;
    m_fadePanelGroup = parts.group;
    m_fadeCanvasText = parts.label;
    m_fadeCanvasButton = parts.button;
    // Paired with the removal in OnFinish.
    if (parts.button) parts.button->OnClick().Add(this, &TutorialStepStory::OnFadeClicked);
}

void TutorialStepStory::OnActivate() {
    Initialize();
    // Blank text finishes the step without raising the canvas.
    const std::string text = m_text.Empty() ? std::string() : m_text.Text();
    if (VL::Utils::Extensions::IsEmptyOrWhitespace(text)) {
        m_canFinish = true;
        return;
    }
    Engine::RichTextLabel* label = m_fadeCanvasText.Get();
    label->SetText(text);
    label->SetAlpha(0.0f);
    m_fadeCanvas->SetEnabled(true);
    Engine::CanvasGroup* group = m_fadePanelGroup.Get();
    group->SetAlpha(1.0f);
    group->SetBlocksRaycasts(true);
    group->SetInteractable(true);

    // The callback holds a handle, not the bare pointer, as the step may be gone when the sequence
    // ends.
    const Engine::Handle<TutorialStepStory> self(this);
    m_storySequence = Engine::Tween::Sequence();
    m_storySequence.SetId(GameplayConsts::GAMEPLAY_PAUSABLE_TWEEN);
    // With the default times the flag is set after 0.75 + 1 + 3 + 1 = 5.75 s.
    m_storySequence.AppendInterval(LeadTime);
    m_storySequence.Append(Engine::UiTweens::Fade(label, 1.0f, m_fadeInTime));
    m_storySequence.AppendInterval(m_waitAll);
    m_storySequence.Append(Engine::UiTweens::Fade(label, 0.0f, m_fadeOutTime));
    m_storySequence.AppendCallback([self] {
        if (TutorialStepStory* step = self.Get()) step->m_canFinish = true;
    });
}

void TutorialStepStory::OnFinish() {
    if (Engine::Button* button = m_fadeCanvasButton.Get()) button->OnClick().Remove(this, &TutorialStepStory::OnFadeClicked);
    Engine::CanvasGroup* group = m_fadePanelGroup.Get();
    if (!group) return;
    // Taps stay blocked until this fade ends; its callback needs only the group, which may be
    // destroyed before then.
    const Engine::Handle<Engine::CanvasGroup> target(group);
    Engine::Sequence fade = Engine::Tween::Sequence();
    fade.Append(Engine::UiTweens::Fade(group, 0.0f, CanvasFadeOutTime));
    fade.AppendCallback([target] {
        if (Engine::CanvasGroup* live = target.Get()) {
            live->SetAlpha(0.0f);
            live->SetBlocksRaycasts(false);
            live->SetInteractable(false);
        }
    });
}
