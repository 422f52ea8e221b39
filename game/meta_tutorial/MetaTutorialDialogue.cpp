/*
 * Drives a speech box through closed, opening, typing, open and closing, where each animated state
 * is one tween sequence whose last callback moves the box on. ShowDialogue lays out a line and
 * starts the cycle; taps and HideDialogue complete the running sequence early, so the same
 * callbacks run whether the player waits or taps. State and sequence are set together, and
 * m_currentSequence holds the one in progress. The tail runs beside this cycle: its target comes
 * from outside, is re-aimed after the frame's updates, and is dropped once the box is closed and
 * the target no longer held.
 */
#include "game/meta_tutorial/MetaTutorialDialogue.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "game/meta_tutorial/MetaTutorialErrors.h"
#include "game/shell/NamedObject.h"
#include "game/tutorial/Dialogue.h"
#include "game/tutorial/SpeechBubble.h"

namespace {

// The tail's base stays this far in from the box's corners; its width and least length.
constexpr float kTailCornerMargin = 60.0f;
constexpr float kTailWidth = 44.0f;
constexpr float kTailMinLength = 24.0f;
// The frame drawn round the backgrounds, outside them.
constexpr float kFrameWidth = 4.0f;

// The longest chain of sequences an advance can complete: opening, typing, closing.
constexpr int kMaxChainedSequences = 4;

// Layout of one screen place. The anchor doubles as the box's pivot, and the signs turn a positive
// offset away from the edge the box is anchored to; on a centred axis the sign is 1.
struct Placement {
    Engine::Vector2 anchor;
    float signX;
    float signY;
    bool leftColumn;
    bool centreColumn;
    bool bottomRow;
};

Placement PlacementOf(MetaTutorialDialogue::Position position) {
    using P = MetaTutorialDialogue::Position;
    switch (position) {
        case P::TOP_LEFT: return {{0.0f, 1.0f}, 1.0f, -1.0f, true, false, false};
        case P::TOP_CENTER: return {{0.5f, 1.0f}, 1.0f, -1.0f, false, true, false};
        case P::TOP_RIGHT: return {{1.0f, 1.0f}, -1.0f, -1.0f, false, false, false};
        case P::CENTER_LEFT: return {{0.0f, 0.5f}, 1.0f, 1.0f, true, false, false};
        case P::CENTER: return {{0.5f, 0.5f}, 1.0f, 1.0f, false, true, false};
        case P::CENTER_RIGHT: return {{1.0f, 0.5f}, -1.0f, 1.0f, false, false, false};
        case P::BOTTOM_LEFT: return {{0.0f, 0.0f}, 1.0f, 1.0f, true, false, true};
        case P::BOTTOM_CENTER: return {{0.5f, 0.0f}, 1.0f, 1.0f, false, true, true};
        case P::BOTTOM_RIGHT: return {{1.0f, 0.0f}, -1.0f, 1.0f, false, false, true};
    }
    // A number cast to Position that matches no enumerator is placed like CENTER_RIGHT, the
    // default of a Dialogue.
    return {{1.0f, 0.5f}, -1.0f, 1.0f, false, false, false};
}

void SetActive(Engine::Image* image, bool active) {
    if (image) image->GetGameObject()->SetActive(active);
}

}  // namespace

// The canvas rect is looked up before the first wait, so offsets can be scaled while the camera is
// still awaited. The buttons are bound last, so taps do nothing until then.
Engine::Routine MetaTutorialDialogue::OnInitialize() {
    if (!m_dialogueCanvas) m_dialogueCanvas = GetGameObject()->GetComponentInChildren<Engine::Canvas>(true);
    if (Engine::Canvas* canvas = m_dialogueCanvas.Get())
        m_parentCanvasLayoutRect = canvas->GetGameObject()->GetComponent<Engine::RectTransform>();
    const Engine::Handle<MetaTutorialDialogue> self(this);
    co_await Engine::NextFrame();
    while (!NamedObject::Find(UICameraName)) co_await Engine::NextFrame();
    // The component can be destroyed while the routine is suspended, so the handle is tested
    // before any member is touched again.
    if (!self) co_return;
    for (const auto& button : m_advanceDialogueButtons)
        if (Engine::Button* b = button.Get()) b->OnClick().Add(this, &MetaTutorialDialogue::AdvanceDialogue);
}

// The division is between integers, so the fraction is gone before the cast: at 30 characters per
// second, 75 units take 2 seconds and 29 take 0. A rate of zero or less also gives 0, which avoids
// dividing by zero.
float MetaTutorialDialogue::TypingTime(int32_t length, int32_t charactersPerSecond) {
    if (charactersPerSecond <= 0) return 0.0f;
    return static_cast<float>(length / charactersPerSecond);
}

// Walks from lead byte to lead byte, so the text must be valid UTF-8. A two-byte "é" adds 1 unit,
// a four-byte emoji adds 2.
int32_t MetaTutorialDialogue::Utf16Length(const std::string& text) {
    int32_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t width = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // Characters beyond the basic plane take a surrogate pair.
        units += width == 4 ? 2 : 1;
        i += width;
    }
    return units;
}

bool MetaTutorialDialogue::SequenceRunning() const {
    return m_currentSequence.IsActive() && !m_currentSequence.IsComplete();
}

// Chains rather than replaces: one tap runs both actions, in the order they were added. The action
// must hold a callable, since the chain calls it unchecked.
void MetaTutorialDialogue::AddOnNextAdvance(std::function<void()> action) {
    if (!OnNextAdvance) {
        OnNextAdvance = std::move(action);
        return;
    }
    OnNextAdvance = [first = std::move(OnNextAdvance), second = std::move(action)] {
        first();
        second();
    };
}

void MetaTutorialDialogue::ShowDialogue(const Dialogue* dialogue, bool closePrevious) {
    if (!dialogue) throw MetaTutorialSetupError(NoDialogueError);
    m_closeable = dialogue->closeableByPlayer;
    const Engine::Sprite* picture = dialogue->speaker ? dialogue->speaker->metaSpeakerSprite : nullptr;
    Engine::Image* icon = m_speakerIcon.Get();
    // The picture decides whether the box can be reused, not the speaker object. A match types the
    // new line in the standing box without looking at closePrevious; a speaker without a picture
    // takes the route through closing and opening.
    if (picture && icon && icon->GetSprite() == picture) {
        if (m_currentState == DialogueState::OPENING || m_currentState == DialogueState::WRITING_TEXT)
            AdvanceUntil(DialogueState::OPEN);
        if (m_currentState == DialogueState::OPEN) {
            ApplyLine(*dialogue);
            StartTyping();
            return;
        }
    }
    // A box already on its way out is finished at once, so it counts as closed below and does not
    // raise ClosePreviousError.
    if (m_currentState == DialogueState::CLOSING && SequenceRunning()) m_currentSequence.Complete(true);
    if (m_currentState != DialogueState::CLOSED) {
        if (!closePrevious) throw MetaTutorialOperationError(ClosePreviousError);
        const bool closeable = m_closeable;
        // AdvanceUntil closes an open box only while m_closeable is true, so it is raised here for
        // the code's own closing, even when the player may not close the line.
        m_closeable = true;
        AdvanceUntil(DialogueState::CLOSED);
        m_closeable = closeable;
    }
    m_closeable = dialogue->closeableByPlayer;
    ApplyLine(*dialogue);
    StartOpening();
}

void MetaTutorialDialogue::ApplyLine(const Dialogue& dialogue) {
    SetPosition(dialogue.position, {dialogue.horizontalOffset, dialogue.verticalOffset});
    const std::string text = dialogue.text.Text();
    // StartTyping reads this length for both the tween's end value and its duration, so the line
    // must be applied before typing starts.
    m_lineLength = Utf16Length(text);
    if (Engine::RichTextLabel* label = m_dialogueText.Get()) {
        label->SetText(text);
        label->SetColor(dialogue.textColor);
    }
    const DialogueNPC* speaker = dialogue.speaker.get();
    if (Engine::RichTextLabel* name = m_speakerText.Get()) {
        name->SetText(speaker ? speaker->speakerName.Text() : std::string());
        if (speaker) name->SetColor(speaker->speakerNameColor);
    }
    // ShowDialogue later compares this sprite with the next speaker's picture to decide whether
    // the box can stay open.
    if (Engine::Image* icon = m_speakerIcon.Get()) icon->SetSprite(speaker ? speaker->metaSpeakerSprite : nullptr);
}

// Offsets are fractions of the canvas: on a 1000 by 500 canvas, TOP_RIGHT with {0.1, 0.2} gives an
// anchored position of {-100, -100}, inward from the corner. Without a canvas rect the size is
// zero and the offsets vanish.
void MetaTutorialDialogue::SetPosition(Position position, Engine::Vector2 offset) {
    Engine::Vector2 size{0.0f, 0.0f};
    if (Engine::RectTransform* canvas = m_parentCanvasLayoutRect.Get()) size = canvas->GetRect().Size();
    const Engine::Vector2 scaled{offset.x * size.x, offset.y * size.y};
    const Placement place = PlacementOf(position);
    Engine::RectTransform* box = m_mainTransform.Get();
    if (box) {
        box->SetAnchors(place.anchor, place.anchor);
        box->SetPivot(place.anchor);
        box->SetAnchoredPosition({place.signX * scaled.x, place.signY * scaled.y});
    }
    if (Engine::Image* icon = m_speakerIcon.Get())
        icon->GetTransform()->SetLocalScale({place.leftColumn ? -1.0f : 1.0f, 1.0f, 1.0f});
    if (Engine::RectTransform* holder = m_backgroundContainer.Get()) {
        // The sign is put on the absolute value, so repeated calls do not flip the container back:
        // -30 becomes 30 in the left column and -30 again outside it.
        const Engine::Vector2 at = holder->AnchoredPosition();
        holder->SetAnchoredPosition({place.leftColumn ? std::fabs(at.x) : -std::fabs(at.x),
                                     place.bottomRow ? std::fabs(at.y) : -std::fabs(at.y)});
    }
    SetActive(m_leftBackground.Get(), place.leftColumn);
    SetActive(m_rightBackground.Get(), !place.leftColumn);
    if (Engine::Image* tail = m_dialogueArrow.Get()) {
        tail->GetTransform()->SetLocalScale({place.leftColumn ? -1.0f : 1.0f, place.bottomRow ? -1.0f : 1.0f, 1.0f});
        if (auto* rect = tail->GetGameObject()->GetComponent<Engine::RectTransform>()) {
            const Engine::Vector2 at = rect->AnchoredPosition();
            rect->SetAnchoredPosition({place.leftColumn ? -std::fabs(at.x) : std::fabs(at.x), at.y});
        }
    }
    // In the centre column the box's visible bounds are centred on the canvas, whatever the
    // offsets of its background and tail.
    if (place.centreColumn && box) {
        float minX = 0.0f;
        float maxX = 0.0f;
        bool any = false;
        auto widen = [&](const Engine::RectTransform* rect) {
            if (!rect || !rect->GetGameObject()->ActiveInHierarchy()) return;
            const Engine::Rect drawn = rect->GetWorldRect();
            minX = any ? std::fmin(minX, drawn.XMin()) : drawn.XMin();
            maxX = any ? std::fmax(maxX, drawn.XMax()) : drawn.XMax();
            any = true;
        };
        widen(box);
        for (auto* child : box->GetGameObject()->GetComponentsInChildren<Engine::RectTransform>(false)) widen(child);
        float centre = 0.0f;
        if (Engine::RectTransform* canvas = m_parentCanvasLayoutRect.Get()) {
            const auto corners = canvas->GetWorldCorners();
            centre = (corners[0].x + corners[2].x) * 0.5f;
        }
        if (any) {
            Engine::Vector3 at = box->GetTransform()->Position();
            // Shifts the box by the gap between the middle of the measured bounds and the canvas
            // centre: bounds from 100 to 500 around a centre of 400 move it 100 to the right.
            at.x -= (minX + maxX) * 0.5f - centre;
            box->GetTransform()->SetPosition(at);
        }
    }
    AimTail();
}

// A non-null target is held until ReleaseTail, so it survives the box closing and serves the next
// line too. A null target drops the hold and hides the tail at once.
void MetaTutorialDialogue::PointTailAt(Engine::RectTransform* target, const std::optional<Engine::Rect>& arrowReach) {
    m_tailTarget = target;
    m_arrowReach = arrowReach;
    m_tailHeld = target != nullptr;
    AimTail();
}

Engine::RectTransform* MetaTutorialDialogue::TailTarget() const { return m_tailTarget.Get(); }

void MetaTutorialDialogue::ReleaseTail() {
    m_tailHeld = false;
    // The closing callback normally drops a released target, but for a closed box it has already
    // run, so the target goes here.
    if (m_currentState == DialogueState::CLOSED) ForgetTailTarget();
}

void MetaTutorialDialogue::ForgetTailTarget() {
    m_tailTarget = nullptr;
    AimTail();
}

// The box scales and its target can move between calls, so the tail is laid out afresh after the
// frame's updates while a target is set.
void MetaTutorialDialogue::LateUpdate() {
    if (m_tailTarget) AimTail();
}

void MetaTutorialDialogue::AimTail() {
    Engine::Image* tailImage = m_dialogueArrow.Get();
    auto* tail = tailImage ? tailImage->GetGameObject()->GetComponent<Engine::RectTransform>() : nullptr;
    Engine::RectTransform* box = m_mainTransform.Get();
    if (!tail || !box) return;
    Engine::RectTransform* target = m_tailTarget.Get();
    if (!target || !target->GetGameObject()->ActiveInHierarchy()) {
        // The authored pose is restored once and then discarded, so the next aim saves it anew.
        // This branch comes before the scale test below, which lets a box shrunk to nothing still
        // put its tail back.
        if (m_authoredTail) {
            const TailPose& pose = *m_authoredTail;
            tail->SetAnchors(pose.anchorMin, pose.anchorMax);
            tail->SetPivot(pose.pivot);
            tail->SetSizeDelta(pose.size);
            tail->SetAnchoredPosition(pose.position);
            tail->SetLocalScale(pose.scale);
            tail->SetLocalRotation(Engine::Quaternion::Identity());
            m_authoredTail.reset();
        }
        tail->GetGameObject()->SetActive(false);
        return;
    }
    // While the box grows from nothing its own space has no size to aim in.
    if (std::fabs(box->LocalScale().x) < 1e-3f || std::fabs(box->LocalScale().y) < 1e-3f) return;
    // Saved only on the first aim, before PlaceTail changes the rect; saving on later frames would
    // store an aimed pose as the authored one.
    if (!m_authoredTail)
        m_authoredTail = TailPose{tail->AnchorMin(), tail->AnchorMax(), tail->Pivot(), tail->SizeDelta(), tail->AnchoredPosition(),
                                  tail->LocalScale()};
    // The tail stands on the edge of the frame the player sees round the backgrounds.
    Engine::Rect drawn = box->GetRect();
    if (Engine::RectTransform* holder = m_backgroundContainer.Get()) drawn = SpeechBubble::RectIn(*holder, *box);
    drawn = Engine::Rect::MinMaxRect(drawn.XMin() - kFrameWidth, drawn.YMin() - kFrameWidth, drawn.XMax() + kFrameWidth,
                                     drawn.YMax() + kFrameWidth);
    std::optional<Engine::Rect> keepClear;
    if (m_arrowReach) {
        const auto corner = [box](float x, float y) { return box->InverseTransformPoint({x, y, 0.0f}); };
        // The reach arrives in world space while the tail is aimed in the box's space. Converting
        // can swap which corner is lower, hence the minimum and maximum of both.
        const Engine::Vector3 low = corner(m_arrowReach->XMin(), m_arrowReach->YMin());
        const Engine::Vector3 high = corner(m_arrowReach->XMax(), m_arrowReach->YMax());
        keepClear = Engine::Rect::MinMaxRect(std::fmin(low.x, high.x), std::fmin(low.y, high.y), std::fmax(low.x, high.x),
                                             std::fmax(low.y, high.y));
    }
    const SpeechBubble::TailAim aim =
        SpeechBubble::AimTail(drawn, SpeechBubble::RectIn(*target, *box), kTailCornerMargin, TailGap, kTailMinLength, keepClear);
    SpeechBubble::PlaceTail(tail, aim, kTailWidth);
}

void MetaTutorialDialogue::StartOpening() {
    m_currentState = DialogueState::OPENING;
    Engine::RectTransform* box = m_mainTransform.Get();
    if (box) {
        // Scaled to zero before activation, so the box is not seen at full size for a moment.
        // Likewise the text is hidden until typing begins.
        box->GetTransform()->SetLocalScale({0.0f, 0.0f, 0.0f});
        box->GetGameObject()->SetActive(true);
    }
    if (Engine::RichTextLabel* label = m_dialogueText.Get()) label->SetMaxVisibleCharacters(0);
    // The sequence can outlive the component, so its callback goes through a handle instead of a
    // raw pointer.
    const Engine::Handle<MetaTutorialDialogue> self(this);
    Engine::Sequence opening = Engine::Tween::Sequence();
    if (box) opening.Append(Engine::TransformTweens::Scale(box->GetTransform(), 1.0f, m_dialogueShowTime));
    else opening.AppendInterval(m_dialogueShowTime);
    opening.AppendCallback([self] {
        if (MetaTutorialDialogue* dialogue = self.Get()) dialogue->StartTyping();
    });
    opening.SetUpdate(true);
    m_currentSequence = opening;
}

// Entered from the end of the opening or directly by ShowDialogue when the box stays up. The
// callback clears m_currentSequence along with setting OPEN, so SequenceRunning is false while the
// box waits for a tap.
void MetaTutorialDialogue::StartTyping() {
    m_currentState = DialogueState::WRITING_TEXT;
    Engine::RichTextLabel* label = m_dialogueText.Get();
    if (label) label->SetMaxVisibleCharacters(0);
    const Engine::Handle<MetaTutorialDialogue> self(this);
    const float duration = TypingTime(m_lineLength, m_dialogueCharactersPerSecond);
    Engine::Sequence typing = Engine::Tween::Sequence();
    if (label) typing.Append(Engine::UiTweens::MaxVisibleCharacters(label, m_lineLength, duration));
    else typing.AppendInterval(duration);
    typing.AppendCallback([self] {
        if (MetaTutorialDialogue* dialogue = self.Get()) {
            dialogue->m_currentState = DialogueState::OPEN;
            dialogue->m_currentSequence = Engine::Sequence();
        }
    });
    typing.SetUpdate(true);
    m_currentSequence = typing;
}

// Does not look at m_closeable; callers decide whether closing is allowed. CLOSED is reached only
// in the callback, so a caller needing it at once must complete the sequence.
void MetaTutorialDialogue::StartClosing() {
    m_currentState = DialogueState::CLOSING;
    Engine::RectTransform* box = m_mainTransform.Get();
    const Engine::Handle<MetaTutorialDialogue> self(this);
    Engine::Sequence closing = Engine::Tween::Sequence();
    if (box) closing.Append(Engine::TransformTweens::Scale(box->GetTransform(), 0.0f, m_dialogueHideTime));
    else closing.AppendInterval(m_dialogueHideTime);
    closing.AppendCallback([self] {
        MetaTutorialDialogue* dialogue = self.Get();
        if (!dialogue) return;
        dialogue->m_currentState = DialogueState::CLOSED;
        if (!dialogue->m_tailHeld) dialogue->ForgetTailTarget();
        if (Engine::RectTransform* rect = dialogue->m_mainTransform.Get()) {
            // The scale returns to 1 although the box is hidden, leaving no zero scale behind on
            // the inactive object.
            rect->GetTransform()->SetLocalScale({1.0f, 1.0f, 1.0f});
            rect->GetGameObject()->SetActive(false);
        }
        dialogue->m_currentSequence = Engine::Sequence();
    });
    closing.SetUpdate(true);
    m_currentSequence = closing;
}

// From OPENING to CLOSED takes three passes: the first completes opening and typing, the second
// starts the closing sequence, the third completes it. An open box that is not closeable changes
// nothing and breaks out.
void MetaTutorialDialogue::AdvanceUntil(DialogueState state) {
    // Each pass completes a sequence or starts the closing one; a state reached with nothing
    // running ends the loop instead of spinning.
    for (int i = 0; i < kMaxChainedSequences && m_currentState != state; ++i) {
        const DialogueState before = m_currentState;
        AdvanceDialogueBody();
        if (m_currentState == before && !SequenceRunning()) break;
    }
}

void MetaTutorialDialogue::AdvanceDialogue() {
    if (OnNextAdvance) {
        // The action is taken out and the member cleared before the call, so the action can set a
        // new one for the following tap without it being wiped or the old one running twice.
        std::function<void()> action = std::move(OnNextAdvance);
        OnNextAdvance = nullptr;
        action();
        return;
    }
    AdvanceDialogueBody();
}

void MetaTutorialDialogue::AdvanceDialogueBody() {
    switch (m_currentState) {
        case DialogueState::OPENING:
        case DialogueState::WRITING_TEXT:
        case DialogueState::CLOSING:
            // Completing the opening starts the typing sequence from its callback, so the loop
            // goes on to complete that as well: one tap on an opening box shows the whole line.
            for (int i = 0; i < kMaxChainedSequences && SequenceRunning(); ++i) m_currentSequence.Complete(true);
            break;
        case DialogueState::OPEN:
            if (m_closeable) StartClosing();
            break;
        case DialogueState::CLOSED: break;
    }
}

// Closes even a line the player may not close, since m_closeable is not consulted. With instant
// the closing sequence is completed on the spot; otherwise it plays out over m_dialogueHideTime.
void MetaTutorialDialogue::HideDialogue(bool instant) {
    switch (m_currentState) {
        case DialogueState::CLOSED: return;
        case DialogueState::OPENING:
        case DialogueState::WRITING_TEXT:
            // Runs opening and typing through to OPEN first, so that their callbacks do not fire
            // later and reopen a box that is closing.
            for (int i = 0; i < kMaxChainedSequences && m_currentState != DialogueState::OPEN && SequenceRunning(); ++i)
                m_currentSequence.Complete(true);
            if (m_currentState != DialogueState::OPEN) return;
            [[fallthrough]];
        case DialogueState::OPEN:
            StartClosing();
            if (instant && SequenceRunning()) m_currentSequence.Complete(true);
            return;
        case DialogueState::CLOSING:
            if (instant && SequenceRunning()) m_currentSequence.Complete(true);
            return;
    }
}
