#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class ToggleGroup;

// An on/off switch. A click while interactable flips it; its graphic (the check mark) is
// shown while on (renderer alpha 1) and hidden while off (alpha 0). In a group that does not
// allow switching off, a toggle that is on stays on when clicked, and turning one on turns
// the others of the group off.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    bool IsOn() const { return m_isOn; }
    // Raises OnValueChanged when the value changes.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);
    Event<bool>& OnValueChanged() { return m_onValueChanged; }
    Graphic* GetGraphic() const { return m_graphic.Get(); }
    void SetGraphic(Graphic* graphic);
    ToggleGroup* Group() const { return m_group.Get(); }
    void SetGroup(ToggleGroup* group);

    void OnEnable() override;
    void OnPointerClick(PointerEventData& eventData) override;

private:
    void Set(bool value, bool notify);
    void ShowGraphic();

    bool m_isOn = true;
    Handle<Graphic> m_graphic;
    Handle<ToggleGroup> m_group;
    Event<bool> m_onValueChanged;
};

// Keeps at most one of its toggles on.
class ToggleGroup : public Component {
public:
    bool AllowSwitchOff() const { return m_allowSwitchOff; }
    void SetAllowSwitchOff(bool value) { m_allowSwitchOff = value; }
    // Turns every toggle of the group except keep off.
    void NotifyToggleOn(Toggle* keep);
    bool AnyTogglesOn() const;
    void Register(Toggle* toggle);
    void Unregister(Toggle* toggle);

private:
    bool m_allowSwitchOff = false;
    std::vector<Handle<Toggle>> m_toggles;
};

}  // namespace Engine
