#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Button.h"
#include "framework/locale_system/LocaleString.h"
#include "framework/utils/Singleton.h"

class DialogueNPC;
namespace Engine {
class Canvas;
class Image;
class RectTransform;
class RichTextLabel;
}  // namespace Engine

// The meta tutorial's speech box: a speaker picture, the speaker's name and one line, which
// scales in, types its line, waits for a tap and scales out. It anchors at nine places of the
// screen, mirrors itself in the left column, and types a following line of the same speaker
// without closing. A scene manager under the tutorial runner's canvas; its initialisation waits
// for the scene object "UICamera". Every tween runs on unscaled time.
class MetaTutorialDialogue : public VL::Utils::SceneSingleton<MetaTutorialDialogue> {
public:
    enum class Position : int32_t {
        TOP_LEFT = 10,
        TOP_CENTER = 20,
        TOP_RIGHT = 30,
        CENTER_LEFT = 40,
        CENTER = 50,
        CENTER_RIGHT = 60,
        BOTTOM_LEFT = 70,
        BOTTOM_CENTER = 80,
        BOTTOM_RIGHT = 90,
    };
    enum class DialogueState : int32_t { CLOSED = 10, OPENING = 20, WRITING_TEXT = 30, OPEN = 40, CLOSING = 50 };

    // One line, authored on the action steps.
    struct Dialogue {
        VL::LocaleSystem::LocaleString text;
        Engine::Color textColor = Engine::Color::Black();
        std::shared_ptr<const DialogueNPC> speaker;
        bool closeableByPlayer = true;
        Position position = Position::CENTER_RIGHT;
        // Fractions of the dialogue canvas's width and height.
        float horizontalOffset = 0.0f;
        float verticalOffset = 0.0f;
    };

    static constexpr const char* UICameraName = "UICamera";
    static constexpr const char* NoDialogueError = "No dialogue supplied.";
    static constexpr const char* ClosePreviousError = "Close previous dialogue before opening next one.";

    std::vector<Engine::Handle<Engine::Button>> m_advanceDialogueButtons;
    Engine::Handle<Engine::Canvas> m_dialogueCanvas;
    Engine::Handle<Engine::RectTransform> m_mainTransform;
    Engine::Handle<Engine::Image> m_speakerIcon;
    Engine::Handle<Engine::RectTransform> m_backgroundContainer;
    Engine::Handle<Engine::Image> m_leftBackground;
    Engine::Handle<Engine::Image> m_rightBackground;
    Engine::Handle<Engine::Image> m_dialogueArrow;
    Engine::Handle<Engine::RichTextLabel> m_speakerText;
    Engine::Handle<Engine::RichTextLabel> m_dialogueText;
    int32_t m_dialogueCharactersPerSecond = 30;
    float m_dialogueShowTime = 0.2f;
    float m_dialogueHideTime = 0.2f;
    // A one-shot action the next advance runs instead of advancing.
    std::function<void()> OnNextAdvance;

    DialogueState State() const { return m_currentState; }
    bool Closeable() const { return m_closeable; }
    // Throws MetaTutorialSetupError NoDialogueError for a missing line (`dialogue` null), and
    // MetaTutorialOperationError ClosePreviousError for a box still showing another speaker
    // without `closePrevious`.
    void ShowDialogue(const Dialogue* dialogue, bool closePrevious);
    void HideDialogue(bool instant);
    // The tap, bound to every advance button.
    void AdvanceDialogue();
    // Adds an action to OnNextAdvance, after one already set.
    void AddOnNextAdvance(std::function<void()> action);

    // The seconds a line of `length` UTF-16 units types in: the whole seconds of
    // length / characters per second.
    static float TypingTime(int32_t length, int32_t charactersPerSecond);
    // UTF-16 units of a UTF-8 text, markup included.
    static int32_t Utf16Length(const std::string& text);
    // Anchors the box (see the placement table in the source).
    void SetPosition(Position position, Engine::Vector2 offset);

    // The tail points at what the tutorial's arrow points at: from the box's edge that faces
    // `target`, ending just short of it, at every size of the screen and wherever the box stands.
    // The runner calls it with every arrow it shows. A box with nothing to point at shows no
    // tail. Once the arrow goes (ReleaseTail), the tail keeps its target while the box stays
    // open, and lets it go when the box closes.
    // `arrowReach`, in world space, is where the arrow pointing at the same target moves: a tail
    // coming in from that side ends short of it.
    void PointTailAt(Engine::RectTransform* target, const std::optional<Engine::Rect>& arrowReach = std::nullopt);
    void ReleaseTail();
    Engine::RectTransform* TailTarget() const;
    // Units the tail ends short of its target's edge.
    static constexpr float TailGap = 6.0f;

    void LateUpdate() override;

protected:
    Engine::Routine OnInitialize() override;

private:
    void ApplyLine(const Dialogue& dialogue);
    void StartOpening();
    void StartTyping();
    void StartClosing();
    // Completes running sequences until the state is `state` or nothing runs any more.
    void AdvanceUntil(DialogueState state);
    // An advance without the OnNextAdvance hand-over.
    void AdvanceDialogueBody();
    bool SequenceRunning() const;
    // Lays the tail out towards its target, or hides it (in its authored place) without one.
    void AimTail();
    void ForgetTailTarget();

    DialogueState m_currentState = DialogueState::CLOSED;
    Engine::Handle<Engine::RectTransform> m_parentCanvasLayoutRect;
    Engine::Sequence m_currentSequence;
    bool m_closeable = true;
    int32_t m_lineLength = 0;
    Engine::Handle<Engine::RectTransform> m_tailTarget;
    bool m_tailHeld = false;
    std::optional<Engine::Rect> m_arrowReach;
    // The tail as authored, kept while it points at a target and put back after.
    struct TailPose {
        Engine::Vector2 anchorMin, anchorMax, pivot, size, position;
        Engine::Vector3 scale;
    };
    std::optional<TailPose> m_authoredTail;
};
