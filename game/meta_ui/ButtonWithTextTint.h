#pragma once
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/RichTextLabel.h"

// A button that also tints its label (the rich-text label on its first child) with the
// button's normal colour while interactable and its disabled colour while not, when its
// transition is the colour tint. It starts not interactable.
class ButtonWithTextTint : public Engine::Button {
public:
    Engine::RichTextLabel* childText() const { return m_childText.Get(); }

    // The button's own flag; for callers that address this class, setting it tints the label.
    bool Interactable() const { return Engine::Button::Interactable(); }
    void SetInteractable(bool value);

    void Awake() override;

private:
    Engine::Handle<Engine::RichTextLabel> m_childText;
};
