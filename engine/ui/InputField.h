#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/Selectable.h"

namespace Engine {

// A single-line text entry. It has the focus while it is the event system's selected object
// (a press on it selects it, a press elsewhere deselects it) or after ActivateInputField.
// While focused it takes, in its update step, the text typed this frame (printable
// characters only, up to the character limit counted in characters; 0 means no limit),
// then Backspace (removes the last character), then Return (OnSubmit, then focus ends) or
// Escape (the text goes back to what it was when the focus began, then focus ends).
// Every change of the text raises OnValueChanged; the end of the focus raises OnEndEdit.
// The text label shows the text as typed (its markup is not read); the placeholder is shown
// while the text is empty. The caret, a graphic on a child object of the text label, shows the
// insertion point (after the last character, as measured by the label's text measurer, in
// the label's alignment) only while the field is focused, blinking on unscaled time: shown for
// the first half of every CaretBlinkPeriod from the focus or the latest change of the text.
class InputField : public Selectable, public IPointerClickHandler {
public:
    const std::string& Text() const { return m_text; }
    // Cut to the character limit; raises OnValueChanged when the text changes.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);
    int32_t CharacterLimit() const { return m_characterLimit; }
    // Negative counts as 0; the current text is cut to the new limit.
    void SetCharacterLimit(int32_t limit);
    RichTextLabel* TextComponent() const { return m_textComponent.Get(); }
    void SetTextComponent(RichTextLabel* label);
    Graphic* Placeholder() const { return m_placeholder.Get(); }
    void SetPlaceholder(Graphic* placeholder);
    static constexpr float CaretBlinkPeriod = 1.06f;
    // The caret's rect is centred on the text label's rect vertically and placed at the
    // insertion point horizontally; null for no caret.
    Graphic* Caret() const { return m_caret.Get(); }
    void SetCaret(Graphic* caret);

    bool IsFocused() const { return m_focused; }
    void ActivateInputField();
    void DeactivateInputField();

    Event<const std::string&>& OnValueChanged() { return m_onValueChanged; }
    Event<const std::string&>& OnSubmit() { return m_onSubmit; }
    Event<const std::string&>& OnEndEdit() { return m_onEndEdit; }

    void Update() override;
    void OnDisable() override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnPointerClick(PointerEventData& eventData) override;

private:
    void Set(std::string text, bool notify);
    void UpdateLabel();
    // Places the caret and shows it while focused in the shown half of its blink.
    void UpdateCaret();
    void RestartBlink();
    std::string Limited(std::string text) const;

    std::string m_text;
    std::string m_originalText;
    int32_t m_characterLimit = 0;
    bool m_focused = false;
    Handle<RichTextLabel> m_textComponent;
    Handle<Graphic> m_placeholder;
    Handle<Graphic> m_caret;
    float m_blinkStart = 0.0f;
    Event<const std::string&> m_onValueChanged;
    Event<const std::string&> m_onSubmit;
    Event<const std::string&> m_onEndEdit;
};

}  // namespace Engine
