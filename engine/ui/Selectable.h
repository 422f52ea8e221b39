#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"

namespace Engine {

// The tints of a selectable's states.
struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1.0f};
    Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;  // kept as a setting; headless tints apply at once
};

// Base of the widgets the player operates. It tracks the pointer press and the selection and,
// with the colour-tint transition, tints its target graphic (the renderer colour, not the
// graphic's own colour) with the colour of its state: disabled when not interactable (its
// own flag, or a canvas group above that is not interactable), pressed while held, selected
// while selected, else normal. Changing the flag tints at once; group changes are picked up
// before the next draw. Without a target graphic set, the graphic on the same object is used.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class Transition { None, ColorTint };
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool value);
    // The own flag combined with the canvas groups above.
    bool IsInteractable() const;
    Transition GetTransition() const { return m_transition; }
    void SetTransition(Transition transition);
    const ColorBlock& Colors() const { return m_colors; }
    void SetColors(const ColorBlock& colors);
    Graphic* TargetGraphic() const { return m_targetGraphic.Get(); }
    void SetTargetGraphic(Graphic* graphic);

    SelectionState CurrentSelectionState() const;
    bool IsPressed() const { return m_isPointerDown && IsInteractable(); }
    // Applies the tint of the current state to the target graphic.
    void RefreshVisual();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnSelect() override;
    void OnDeselect() override;

protected:
    // Called with the new state whenever the tint is refreshed; subclasses may add effects.
    virtual void DoStateTransition(SelectionState state);

private:
    bool m_interactable = true;
    Transition m_transition = Transition::ColorTint;
    ColorBlock m_colors;
    Handle<Graphic> m_targetGraphic;
    bool m_isPointerDown = false;
    bool m_hasSelection = false;
};

}  // namespace Engine
