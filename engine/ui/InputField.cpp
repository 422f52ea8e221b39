/*
 * Edits a line of text from the keyboard and mirrors it in a label, a placeholder and a caret.
 * Changes of the text go through Set, which cuts, stores and displays it before raising the event.
 * Selecting or clicking the field starts the focus, and while it lasts Update turns the frame's
 * key events into calls of Set. Return, Escape, deselection and disabling end it through
 * DeactivateInputField.
 */
#include "engine/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace Engine {
namespace {
// Removes the last UTF-8 code point.
void PopCodePoint(std::string& text) {
    // UTF-8 continuation bytes have the form 10xxxxxx, so bytes go until one of another form has
    // gone too: from 61 C3 A9 the loop takes A9, then C3, and leaves 61.
    while (!text.empty()) {
        unsigned char c = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((c & 0xC0) != 0x80) break;
    }
}

// The printable characters of typed text: control characters (below 0x20, and 0x7F) go.
std::string Printable(std::string_view typed) {
    std::string out;
    for (char ch : typed) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) continue;
        out.push_back(ch);
    }
    return out;
}
}  // namespace

std::string InputField::Limited(std::string text) const {
    if (m_characterLimit > 0 && RichTextParser::CountCodePoints(text) > m_characterLimit)
        return std::string(RichTextParser::FirstCodePoints(text, m_characterLimit));
    return text;
}

void InputField::Set(std::string text, bool notify) {
    // The cut comes before the comparison, so typing at a full limit is no change: with a limit of
    // 3, abc plus d becomes abc again, and no event is raised.
    text = Limited(std::move(text));
    if (text == m_text) return;
    m_text = std::move(text);
    UpdateLabel();
    RestartBlink();
    if (notify) m_onValueChanged.Invoke(m_text);
}

void InputField::SetText(std::string text) { Set(std::move(text), true); }
void InputField::SetTextWithoutNotify(std::string text) { Set(std::move(text), false); }

void InputField::SetCharacterLimit(int32_t limit) {
    m_characterLimit = limit < 0 ? 0 : limit;
    Set(m_text, true);
}

void InputField::SetTextComponent(RichTextLabel* label) {
    m_textComponent = label;
    if (label) label->SetRichText(false);
    UpdateLabel();
}

void InputField::SetPlaceholder(Graphic* placeholder) {
    m_placeholder = placeholder;
    UpdateLabel();
}

void InputField::SetCaret(Graphic* caret) {
    m_caret = caret;
    if (RectTransform* rect = caret ? caret->GetRectTransform() : nullptr) {
        // With anchors and pivot centred, the anchored position is an offset from the middle of
        // the parent's rect, which is what UpdateCaret works out.
        rect->SetAnchors(Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f));
        rect->SetPivot(Vector2(0.5f, 0.5f));
    }
    UpdateCaret();
}

void InputField::RestartBlink() { m_blinkStart = Time::UnscaledTime(); }

void InputField::UpdateCaret() {
    Graphic* caret = m_caret.Get();
    if (!caret) return;
    const float since = Time::UnscaledTime() - m_blinkStart;
    // With a period of 1.06, a caret is shown at 0.3 seconds, hidden at 0.6, and shown again at
    // 1.2, which wraps to 0.14.
    const bool shown = m_focused && std::fmod(std::max(since, 0.0f), CaretBlinkPeriod) < CaretBlinkPeriod * 0.5f;
    if (caret->Enabled() != shown) caret->SetEnabled(shown);
    if (!shown) return;
    RichTextLabel* label = m_textComponent.Get();
    RectTransform* caretRect = caret->GetRectTransform();
    RectTransform* labelRect = label ? label->GetRectTransform() : nullptr;
    if (!caretRect || !labelRect) return;
    // Where the text ends in the label's rect: it starts at the left edge, is centred, or ends
    // at the right edge, as the label aligns it; a text wider than the rect ends at its edge.
    const Rect area = labelRect->GetRect();
    const float width = m_text.empty() ? 0.0f : std::min(label->PreferredWidth(), area.width);
    float end = area.x + width;
    switch (label->Alignment()) {
        case TextAlignment::Top:
        case TextAlignment::Center:
        case TextAlignment::Bottom: end = area.x + (area.width + width) * 0.5f; break;
        case TextAlignment::TopRight:
        case TextAlignment::Right:
        case TextAlignment::BottomRight: end = area.x + area.width; break;
        default: break;
    }
    // Just past the last character, so the caret does not cover it.
    const float gap = caretRect->GetRect().width * 0.5f + 1.0f;
    // For a rect from -100 to 100, a text 60 wide and a caret 2 wide, the gap is 2: left-aligned
    // text ends at -40 and puts the caret at -38, centred text ends at 30 and puts it at 32.
    const Vector2 at(end + gap - (area.x + area.width * 0.5f), 0.0f);
    if (caretRect->AnchoredPosition() != at) caretRect->SetAnchoredPosition(at);
}

void InputField::UpdateLabel() {
    if (RichTextLabel* label = m_textComponent.Get()) label->SetText(m_text);
    if (Graphic* placeholder = m_placeholder.Get()) placeholder->SetEnabled(m_text.empty());
}

void InputField::ActivateInputField() {
    // A click on a field that already has the focus stops here, so the text Escape restores stays
    // the one from the start of the focus.
    if (m_focused || !IsActiveAndEnabled() || !IsInteractable()) return;
    m_focused = true;
    m_originalText = m_text;
    RestartBlink();
    UpdateCaret();
}

void InputField::DeactivateInputField() {
    if (!m_focused) return;
    // Cleared before the event and the deselection: if either leads back here, for example through
    // OnDeselect, the check above returns and OnEndEdit is not raised twice.
    m_focused = false;
    UpdateCaret();
    m_onEndEdit.Invoke(m_text);
    if (EventSystem* es = EventSystem::Current(); es && es->CurrentSelectedGameObject() == GetGameObject())
        es->SetSelectedGameObject(nullptr);
}

void InputField::Update() {
    if (!m_focused) return;
    // Every press of the frame counts, in the order it came: five quick Backspaces delete five
    // characters, and text typed after a Backspace follows it.
    for (const KeyboardEvent& event : Input::FrameEvents()) {
        if (event.key == KeyCode::None) {
            std::string typed = Printable(event.text);
            if (!typed.empty()) Set(m_text + typed, true);
        } else if (event.key == KeyCode::Backspace) {
            if (m_text.empty()) continue;
            std::string next = m_text;
            PopCodePoint(next);
            Set(std::move(next), true);
        } else if (event.key == KeyCode::Return) {
            m_onSubmit.Invoke(m_text);
            DeactivateInputField();
            break;
        } else if (event.key == KeyCode::Escape) {
            // Restored while still focused, so OnEndEdit receives the original text rather than
            // the abandoned one.
            Set(m_originalText, true);
            DeactivateInputField();
            break;
        }
        // A listener called by Set may have ended the focus; the frame's remaining events are then
        // not taken.
        if (!m_focused) break;
    }
    // Set does not move the caret, so this places it after the frame's edits and also keeps the
    // blink going when nothing was typed.
    UpdateCaret();
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::OnSelect() {
    Selectable::OnSelect();
    ActivateInputField();
}

void InputField::OnDeselect() {
    DeactivateInputField();
    Selectable::OnDeselect();
}

void InputField::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    ActivateInputField();
}

}  // namespace Engine
