/*
 * Switches a flag, shows it through the alpha of a graphic, and keeps the toggles of a group
 * exclusive. Set and NotifyToggleOn work in turns: the toggle turned on has the group turn the
 * others off, each through its own Set.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

namespace Engine {

void Toggle::SetIsOn(bool value) { Set(value, true); }
void Toggle::SetIsOnWithoutNotify(bool value) { Set(value, false); }

void Toggle::Set(bool value, bool notify) {
    bool old = m_isOn;
    // Must be stored before the group is told: the others, on turning off, ask AnyTogglesOn, and
    // would switch themselves back on if this one did not count yet.
    m_isOn = value;
    ToggleGroup* group = m_group.Get();
    if (group && group->IsActiveAndEnabled() && IsActiveAndEnabled()) {
        if (m_isOn || (!group->AnyTogglesOn() && !group->AllowSwitchOff())) {
            m_isOn = true;
            group->NotifyToggleOn(this);
        }
    }
    // Compared after the group rule, so a last toggle that was put back on raises no event.
    if (m_isOn == old) return;
    ShowGraphic();
    if (notify) m_onValueChanged.Invoke(m_isOn);
}

void Toggle::ShowGraphic() {
    if (Graphic* g = m_graphic.Get()) g->SetRendererAlpha(m_isOn ? 1.0f : 0.0f);
}

void Toggle::SetGraphic(Graphic* graphic) {
    m_graphic = graphic;
    ShowGraphic();
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = m_group.Get()) old->Unregister(this);
    m_group = group;
    if (group) {
        group->Register(this);
        if (m_isOn) group->NotifyToggleOn(this);
    }
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    ShowGraphic();
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    ToggleGroup* group = m_group.Get();
    if (m_isOn && group && !group->AllowSwitchOff()) return;
    SetIsOn(!m_isOn);
}

void ToggleGroup::Register(Toggle* toggle) {
    for (const auto& h : m_toggles)
        if (h.Get() == toggle) return;
    m_toggles.emplace_back(toggle);
}

void ToggleGroup::Unregister(Toggle* toggle) {
    // Also drops handles whose toggle is gone.
    std::erase_if(m_toggles, [toggle](const Handle<Toggle>& h) { return !h || h.Get() == toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle* keep) {
    // Walks a copy, as a listener called by SetIsOn may register or unregister toggles and so
    // invalidate the iteration.
    std::vector<Handle<Toggle>> toggles = m_toggles;
    for (const auto& h : toggles)
        if (Toggle* t = h.Get(); t && t != keep) t->SetIsOn(false);
}

bool ToggleGroup::AnyTogglesOn() const {
    for (const auto& h : m_toggles)
        if (h && h->IsOn()) return true;
    return false;
}

}  // namespace Engine
