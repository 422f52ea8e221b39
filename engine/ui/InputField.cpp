#include "engine/ui/InputField.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

namespace Engine {
namespace {
// Removes the last UTF-8 code point.
void PopCodePoint(std::string& text) {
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
    text = Limited(std::move(text));
    if (text == m_text) return;
    m_text = std::move(text);
    UpdateLabel();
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

void InputField::UpdateLabel() {
    if (RichTextLabel* label = m_textComponent.Get()) label->SetText(m_text);
    if (Graphic* placeholder = m_placeholder.Get()) placeholder->SetEnabled(m_text.empty());
}

void InputField::ActivateInputField() {
    if (m_focused || !IsActiveAndEnabled() || !IsInteractable()) return;
    m_focused = true;
    m_originalText = m_text;
}

void InputField::DeactivateInputField() {
    if (!m_focused) return;
    m_focused = false;
    m_onEndEdit.Invoke(m_text);
    if (EventSystem* es = EventSystem::Current(); es && es->CurrentSelectedGameObject() == GetGameObject())
        es->SetSelectedGameObject(nullptr);
}

void InputField::Update() {
    if (!m_focused) return;
    std::string typed = Printable(Input::InputString());
    if (!typed.empty()) {
        std::string next = m_text + typed;
        Set(std::move(next), true);
    }
    if (Input::GetKeyDown(KeyCode::Backspace) && !m_text.empty()) {
        std::string next = m_text;
        PopCodePoint(next);
        Set(std::move(next), true);
    }
    if (Input::GetKeyDown(KeyCode::Return)) {
        m_onSubmit.Invoke(m_text);
        DeactivateInputField();
    } else if (Input::GetKeyDown(KeyCode::Escape)) {
        Set(m_originalText, true);
        DeactivateInputField();
    }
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
