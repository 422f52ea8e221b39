/*
 * Plays a conversation line by line in a window whose box fades in and out. Opening sets the index
 * to -1, and once the window is open AdvanceDialogue starts the first line; later calls show the
 * next line, close after the last one, or finish an animation still running. The steps are tween
 * sequences whose callbacks move the index, fill in the texts and change the state, so a running
 * sequence is completed before another is built. Speaker changes and the end of the dialogue are
 * announced through EventDispatcher once it is initialised.
 */
#include "game/tutorial/DialogueWindow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/tween/Tween.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "game/battle/EventDispatcher.h"
#include "game/battle/GameplayConsts.h"
#include "game/battle_ui/CarHUD.h"
#include "game/battle_ui/CarHUDPortrait.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaCarBattleData.h"
#include "game/shell/NamedObject.h"

namespace {

constexpr int PausableTween = GameplayConsts::GAMEPLAY_PAUSABLE_TWEEN;

}  // namespace

const Dialogue* DialogueWindow::GetContext() const { return WindowScreen::GetContext<Dialogue>(); }

const DialogueEntry* DialogueWindow::GetCurrentEntry() const {
    const Dialogue* dialogue = GetContext();
    // The index is -1 until the first line's callback has run, so null here is normal at the start
    // of a dialogue.
    if (!dialogue || m_currentDialogueIndex < 0 ||
        m_currentDialogueIndex >= static_cast<int32_t>(dialogue->entries().size()))
        return nullptr;
    return &dialogue->entries()[static_cast<std::size_t>(m_currentDialogueIndex)];
}

const DialogueEntry* DialogueWindow::GetNextEntry() const {
    const Dialogue* dialogue = GetContext();
    const int32_t next = m_currentDialogueIndex + 1;
    if (!dialogue || next < 0 || next >= static_cast<int32_t>(dialogue->entries().size())) return nullptr;
    return &dialogue->entries()[static_cast<std::size_t>(next)];
}

MetaCar* DialogueWindow::GetCurrentSpeaker() const {
    const DialogueEntry* entry = GetCurrentEntry();
    return entry ? entry->CarToMark.Get() : nullptr;
}

void DialogueWindow::Awake() {
    WindowScreen::Awake();
    if (Engine::Button* button = m_overlayButton.Get()) button->OnClick().Add(this, &DialogueWindow::AdvanceDialogue);
    // The cars' bars mark the car a line names.
    if (!CarHUD::DialogueCarToMark)
        CarHUD::DialogueCarToMark = [](const DialogueEntry* entry) -> const IMetaCarData* {
            // The hook captures nothing of this window, so it keeps working after the window is
            // destroyed, and later windows find it set and leave it alone.
            return entry ? MetaCarBattleData::For(entry->CarToMark.Get()) : nullptr;
        };
}

void DialogueWindow::OnDestroy() {
    // Both tweens act on parts of this window. The arrow's loops without end, so it would not stop
    // by itself.
    m_tweenSequence.Kill();
    m_continueArrowTween.Kill();
    WindowScreen::OnDestroy();
}

namespace {

// Falls back to the screen's pixel height when no root canvas is found. For a height of 1080,
// OnWindowOpening puts the box at BoxBottomMargin minus 540 from the centre.
float CanvasHeight(const Engine::RectTransform* rect) {
    const Engine::Canvas* canvas = Engine::Canvas::NearestOf(rect->GetGameObject());
    const Engine::Canvas* root = canvas ? canvas->RootCanvas() : nullptr;
    const Engine::RectTransform* rootRect = root ? root->GetRectTransform() : nullptr;
    return rootRect ? rootRect->SizeDelta().y : static_cast<float>(Engine::Screen::Height());
}

}  // namespace

void DialogueWindow::OnWindowOpening() {
    // The base hook is left out on purpose: the back key goes to the battle while a dialogue shows.
    // Windows are laid out from the screen's centre: the box keeps to the bottom of the screen.
    // The canvas is scaled with the window, so the screen's height is taken in the canvas's own
    // units (its root rect), not in pixels: at 1920x1080 pixels would put the box off the screen.
    if (Engine::CanvasGroup* group = m_dialoguePanelGroup.Get())
        if (auto* box = dynamic_cast<Engine::RectTransform*>(group->GetTransform()))
            box->SetAnchoredPosition({0.0f, BoxBottomMargin - CanvasHeight(box) * 0.5f});
    // The box starts invisible; the first line's sequence fades it in.
    if (Engine::CanvasGroup* group = m_dialoguePanelGroup.Get()) group->SetAlpha(0.0f);
    m_currentDialogueIndex = -1;
    if (m_hideHUDPortraits) TogglePortraitHUDVisibility();
}

void DialogueWindow::OnWindowOpened() {
    WindowScreen::OnWindowOpened();
    // The first line starts from here because AdvanceDialogue ignores calls while the window is
    // opening.
    AdvanceDialogue();
    if (Engine::CanvasGroup* group = m_dialoguePanelGroup.Get()) group->SetBlocksRaycasts(true);
}

void DialogueWindow::OnWindowClosing() {
    if (Engine::CanvasGroup* group = m_dialoguePanelGroup.Get()) group->SetBlocksRaycasts(false);
    if (m_hideHUDPortraits) TogglePortraitHUDVisibility();
}

void DialogueWindow::AdvanceDialogue() {
    if (state() == State::Opening || state() == State::Closing) return;
    switch (m_currentDialogueWindowState) {
        case DialogueWindowState::NOT_STARTED: {
            const Dialogue* dialogue = GetContext();
            if (dialogue && dialogue->entries().empty()) {
                // Nothing to show: the window closes instead of applying a missing line.
                Engine::Log::Error(NoLinesError, GetGameObject());
                m_currentDialogueWindowState = DialogueWindowState::CLOSED;
                if (state() == State::Opened) CloseWindow();
                return;
            }
            m_currentDialogueIndex = -1;
            ShowNextDialogueAndHidePrevious();
            return;
        }
        case DialogueWindowState::OPEN: {
            const Dialogue* dialogue = GetContext();
            const int32_t count = dialogue ? static_cast<int32_t>(dialogue->entries().size()) : 0;
            // With two lines, index 0 goes on to the second and index 1 closes. Without a dialogue
            // the count is 0, so even index -1 closes.
            if (m_currentDialogueIndex >= count - 1)
                CloseDialogue(true);
            else
                ShowNextDialogueAndHidePrevious();
            return;
        }
        default:
            // A click during an animation only finishes it and does not skip a line. The sequence
            // is completed, not killed, because the index and state changes live in its callbacks.
            if (m_tweenSequence.IsActive()) m_tweenSequence.Complete(true);
            m_tweenSequence = Engine::Sequence();
            return;
    }
}

void DialogueWindow::OnOverlayClicked() {
    if (state() != State::Opened) {
        Engine::Log::Warning(InputWhileNotOpenedWarning, GetGameObject());
        return;
    }
    if (!GetContext()) {
        Engine::Log::Warning(EmptyContextWarning, GetGameObject());
        CloseWindow();
        return;
    }
    AdvanceDialogue();
}

void DialogueWindow::CompleteTransition() {
    if (m_tweenSequence.IsActive()) m_tweenSequence.Complete(true);
}

// A null entry tells the handlers that no line is showing any more.
void DialogueWindow::RaiseDialogueStarted(const DialogueEntry* entry) {
    // The handlers only read the line.
    if (EventDispatcher::Initialized()) EventDispatcher::Instance()->EmitOnDialogueStarted(const_cast<DialogueEntry*>(entry));
}

void DialogueWindow::ShowNextDialogueAndHidePrevious() {
    // Must come before the entries are read: the previous sequence's callback moves the index that
    // GetCurrentEntry and GetNextEntry use.
    CompleteTransition();
    Engine::Sequence sequence = Engine::Tween::Sequence();
    sequence.SetId(PausableTween).SetUpdate(true);
    m_tweenSequence = sequence;
    const DialogueEntry* current = GetCurrentEntry();
    const DialogueEntry* next = GetNextEntry();
    // The callbacks hold a handle, not a plain pointer, since the window may be destroyed before
    // they run.
    const Engine::Handle<DialogueWindow> self(this);
    // The index moves inside the sequence, so while the old text fades out GetCurrentEntry still
    // returns the old line.
    auto advance = [self] {
        DialogueWindow* window = self.Get();
        if (!window) return;
        ++window->m_currentDialogueIndex;
        window->SetDialogue();
    };
    // When the speaker stays, only the text fades and no event is raised. The first line has no
    // current entry, so it takes the other branch.
    if (current && next && current->NPC == next->NPC) {
        m_currentDialogueWindowState = DialogueWindowState::TRANSITIONING;
        sequence.Append(Engine::UiTweens::Fade(m_dialogueText.Get(), 0.0f, TextFadeTime));
        sequence.AppendCallback(advance);
        sequence.Append(Engine::UiTweens::Fade(m_dialogueText.Get(), 1.0f, TextFadeTime));
    } else {
        // Tested before the state becomes TRANSITIONING below. Only a box already showing a line
        // has to fade out first; on the first line it is still invisible.
        if (m_currentDialogueWindowState == DialogueWindowState::OPEN) {
            sequence.Append(Engine::UiTweens::Fade(m_dialoguePanelGroup.Get(), 0.0f, BoxFadeTime));
            sequence.AppendCallback([self] {
                if (DialogueWindow* window = self.Get()) window->DisableContinueArrow();
            });
        }
        m_currentDialogueWindowState = DialogueWindowState::TRANSITIONING;
        // As the box starts to fade in, the new line shows and its speaker is announced.
        sequence.AppendCallback([self, advance] {
            advance();
            if (DialogueWindow* window = self.Get()) window->RaiseDialogueStarted(window->GetCurrentEntry());
        });
        sequence.Append(Engine::UiTweens::Fade(m_dialoguePanelGroup.Get(), 1.0f, BoxFadeTime));
    }
    // From here on a click moves to the next line; until then it only completes this sequence.
    sequence.OnComplete([self] {
        DialogueWindow* window = self.Get();
        if (!window) return;
        window->m_currentDialogueWindowState = DialogueWindowState::OPEN;
        window->EnableContinueArrow();
    });
}

void DialogueWindow::SetDialogue() {
    const DialogueEntry* entry = GetCurrentEntry();
    SetDialogue(entry, entry ? entry->NPC.get() : nullptr);
}

// Either argument may be null, and its part of the window then stays as it is: the speaker sets
// the picture, name and colours, the entry sets the text and side.
void DialogueWindow::SetDialogue(const DialogueEntry* entry, const DialogueNPC* npc) {
    if (npc) {
        Engine::Image* avatar = m_speakerAvatar.Get();
        Engine::Vector2 size(npc->width, npc->height);
        if (avatar) {
            avatar->SetSprite(npc->speakerSprite);
            if (npc->useNativeSize) {
                avatar->SetNativeSize();
                // The native size replaces the configured one for the holder below too: if the
                // image becomes 200 by 300, so does the holder, even with width and height at 100.
                if (auto* rect = dynamic_cast<Engine::RectTransform*>(avatar->GetTransform())) size = rect->SizeDelta();
            } else if (auto* rect = dynamic_cast<Engine::RectTransform*>(avatar->GetTransform())) {
                rect->SetSizeDelta(size);
            }
        }
        if (Engine::RectTransform* posScale = m_speakerAvatarPosScale.Get()) {
            posScale->SetSizeDelta(size);
            posScale->SetLocalScale({npc->scaleMultiplier, npc->scaleMultiplier, npc->scaleMultiplier});
            posScale->SetAnchoredPosition({npc->horizontalOffset, npc->verticalOffset});
        }
        // A mirrored picture keeps a depth scale of 1: a flat zero would make the transform
        // impossible to invert.
        if (Engine::RectTransform* flip = m_speakerAvatarFlip.Get())
            flip->SetLocalScale(npc->flipSprite ? Engine::Vector3(-1.0f, 1.0f, 1.0f) : Engine::Vector3(1.0f, 1.0f, 1.0f));
        if (Engine::RichTextLabel* name = m_speakerName.Get()) {
            name->SetText(npc->speakerName.Text());
            name->SetColor(npc->speakerNameColor);
        }
        if (Engine::RichTextLabel* text = m_dialogueText.Get()) {
            // The line keeps the alpha of its running fade.
            Engine::Color colour = npc->speakerTextColor;
            colour.a = text->GetColor().a;
            text->SetColor(colour);
        }
    }
    if (entry) {
        if (Engine::RichTextLabel* text = m_dialogueText.Get()) text->SetText(entry->Text.Text());
        const bool left = entry->orientation == DialogueEntry::Orientation::Left;
        // A set m_isFlipped stands for the left side. A left line while it is false flips once,
        // and a second left line finds both equal and changes nothing.
        if (left != m_isFlipped) FlipHorizontally();
    }
}

void DialogueWindow::FlipHorizontally() {
    m_isFlipped = !m_isFlipped;
    for (const auto& handle : m_flipObjects) {
        Engine::RectTransform* rect = handle.Get();
        if (!rect) continue;
        Engine::Vector3 scale = rect->LocalScale();
        // Only the sign changes, so a scale of 0.8 becomes -0.8 and a second call brings back 0.8.
        scale.x = -scale.x;
        rect->SetLocalScale(scale);
    }
}

void DialogueWindow::EnableContinueArrow() {
    // The move is relative to where the arrow stands, so the old tween has to end before a new one
    // starts, or their offsets would mix.
    m_continueArrowTween.Kill(true);
    Engine::Image* arrow = m_continueArrow.Get();
    auto* rect = arrow ? dynamic_cast<Engine::RectTransform*>(arrow->GetTransform()) : nullptr;
    if (!rect) return;
    m_continueArrowTween = Engine::UiTweens::AnchorPosX(rect, ArrowMove, ArrowTime);
    m_continueArrowTween.SetRelative()
        .SetUpdate(true)
        .SetLoops(-1, Engine::LoopType::Yoyo)
        .SetDelay(ArrowDelay)
        .SetId(PausableTween);
}

void DialogueWindow::DisableContinueArrow() { m_continueArrowTween.Kill(true); }

void DialogueWindow::CloseDialogue(bool withWindowClose) {
    // A line still fading in is finished first, so that its completion cannot set the state back
    // to OPEN after CLOSING is set.
    CompleteTransition();
    m_currentDialogueWindowState = DialogueWindowState::CLOSING;
    const Engine::Handle<DialogueWindow> self(this);
    Engine::Sequence sequence = Engine::Tween::Sequence();
    sequence.Append(Engine::UiTweens::Fade(m_dialoguePanelGroup.Get(), 0.0f, BoxFadeTime));
    sequence.AppendCallback([self, withWindowClose] {
        DialogueWindow* window = self.Get();
        if (!window) return;
        window->m_currentDialogueWindowState = DialogueWindowState::CLOSED;
        // The window may have begun to close in another way during the fade, so it is closed only
        // if still open.
        if (withWindowClose && window->state() == State::Opened) window->CloseWindow();
        if (Engine::CanvasGroup* group = window->m_dialoguePanelGroup.Get()) group->SetBlocksRaycasts(false);
    });
    m_tweenSequence = sequence;
    // Raised as the fade begins, not at its end, so handlers can drop their marks while the box is
    // still disappearing.
    RaiseDialogueStarted(nullptr);
}

// The enabled flag of the bar's NamedObject records whether the bar is in view. It does not affect
// lookup by name, so the bar is still found while the flag is off.
void DialogueWindow::TogglePortraitHUDVisibility() {
    Engine::GameObject* bar = NamedObject::Find(CarHUDPortrait::ContainerNamedObject);
    NamedObject* named = bar ? bar->GetComponent<NamedObject>() : nullptr;
    auto* rect = bar ? dynamic_cast<Engine::RectTransform*>(bar->GetTransform()) : nullptr;
    if (!named || !rect) return;
    // Finishes a slide still running, so that its callback has flipped the flag before it is read
    // below. Otherwise closing soon after opening would move the bar the same way twice.
    Engine::Tween::CompleteTarget(Engine::Handle<Engine::RectTransform>(rect), true);
    const float height = rect->SizeDelta().y;
    // For a bar 200 high, an enabled flag moves it by -200 and a disabled one by +200, so two
    // toggles bring it back to its place.
    const float distance = named->Enabled() ? -height : height;
    const Engine::Handle<NamedObject> flag(named);
    Engine::UiTweens::AnchorPosY(rect, distance, PortraitSlideTime)
        .SetRelative()
        .SetEase(Engine::Ease::OutBack)
        .SetId(PausableTween)
        .OnComplete([flag] {
            if (NamedObject* n = flag.Get()) n->SetEnabled(!n->Enabled());
        });
}

void DialogueNPC::TestWithCurrentDialogueWindow() const {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime) return;
    std::vector<DialogueWindow*> windows = runtime->FindObjectsOfType<DialogueWindow>(true);
    // Uses the first window found and passes no entry, so the line's text and side stay unchanged.
    if (!windows.empty()) windows.front()->SetDialogue(nullptr, this);
}
