#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/window_system/WindowScreen.h"
#include "game/tutorial/Dialogue.h"

// The battle's dialogue pop-up, opened with a Dialogue as its context: a box with the speaker's
// picture, name and line, a continue arrow, and an overlay button that advances the
// conversation. Lines of one speaker swap only the text; a change of speaker fades the whole box
// out and in and raises the battle's OnDialogueStarted with the new line (the speaker's car then
// shows its marker). The last advance closes the window. While it is open the skill portraits'
// bar slides out of view. Its tweens carry the battle's pausable id, so a complete pause of the
// match freezes them. It does not take the back key.
class DialogueWindow : public WindowScreen {
public:
    enum class DialogueWindowState : int32_t { NOT_STARTED = 0, WRITING = 1, OPEN = 2, TRANSITIONING = 3, CLOSING = 4, CLOSED = 5 };

    static constexpr const char* InputWhileNotOpenedWarning = "Can only accept window input when window is fully opened.";
    static constexpr const char* EmptyContextWarning = "Empty context in DialogueWindow - closing window.";
    static constexpr const char* NoLinesError = "Dialogue without lines in DialogueWindow - closing window.";
    static constexpr float TextFadeTime = 0.25f;
    static constexpr float BoxFadeTime = 0.25f;
    static constexpr float ArrowMove = -30.0f;
    static constexpr float ArrowTime = 0.75f;
    static constexpr float ArrowDelay = 1.0f;
    static constexpr float PortraitSlideTime = 0.5f;
    // The box's distance from the bottom of the screen.
    static constexpr float BoxBottomMargin = 30.0f;

    Engine::Handle<Engine::Button> m_overlayButton;
    Engine::Handle<Engine::RichTextLabel> m_speakerName;
    Engine::Handle<Engine::RichTextLabel> m_dialogueText;
    Engine::Handle<Engine::RectTransform> m_speakerAvatarPosScale;
    Engine::Handle<Engine::RectTransform> m_speakerAvatarFlip;
    Engine::Handle<Engine::Image> m_speakerAvatar;
    Engine::Handle<Engine::Image> m_continueArrow;
    Engine::Handle<Engine::CanvasGroup> m_dialoguePanelGroup;
    std::vector<Engine::Handle<Engine::RectTransform>> m_flipObjects;
    bool m_hideHUDPortraits = true;

    DialogueWindow() = default;

    // The context when it is a Dialogue, else null.
    const Dialogue* GetContext() const;
    const DialogueEntry* GetCurrentEntry() const;
    const DialogueEntry* GetNextEntry() const;
    // The car the current line marks, or null.
    MetaCar* GetCurrentSpeaker() const;
    int32_t CurrentDialogueIndex() const { return m_currentDialogueIndex; }
    DialogueWindowState CurrentState() const { return m_currentDialogueWindowState; }
    bool IsFlipped() const { return m_isFlipped; }

    // The conversation's one input (the overlay button): shows the next line, closes after the
    // last one, or ends a running transition at once. Ignored while the window opens or closes.
    void AdvanceDialogue();
    // The same input checking the window first: not yet opened warns; without a dialogue warns
    // and closes.
    void OnOverlayClicked();
    // Applies a speaker (when given) and a line (when given) to the box.
    void SetDialogue(const DialogueEntry* entry, const DialogueNPC* npc);
    // The current line with its own speaker.
    void SetDialogue();
    void FlipHorizontally();
    void EnableContinueArrow();
    void DisableContinueArrow();
    void TogglePortraitHUDVisibility();
    void ShowNextDialogueAndHidePrevious();
    void CloseDialogue(bool withWindowClose);

    void Awake() override;
    void OnDestroy() override;

protected:
    void OnWindowOpening() override;
    void OnWindowOpened() override;
    void OnWindowClosing() override;

private:
    void CompleteTransition();
    void RaiseDialogueStarted(const DialogueEntry* entry);

    bool m_isFlipped = false;
    Engine::Sequence m_tweenSequence;
    Engine::TweenHandle m_continueArrowTween;
    int32_t m_currentDialogueIndex = -1;
    DialogueWindowState m_currentDialogueWindowState = DialogueWindowState::NOT_STARTED;
};
