#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"

#include "game/battle/GameSettingsData.h"

// The battle debug panel's switches. Each sits on a panel button whose click calls its toggle
// operation; they change the arena's own copy of the battle settings (GameSettingsManager), so
// every switch lasts until the arena unloads and nothing is saved. Without the settings (before
// the manager is initialised, or outside the arena) a click changes nothing.
namespace DevTools {

// "<name>enabled" or "<name>disabled".
std::string SwitchText(const std::string& name, bool enabled);
// Writes text into the first rich-text label below (or on) the component's object; nothing
// when there is none.
void SetLabelText(const Engine::Component& owner, const std::string& text);
// The arena's battle settings are there (BattleSettings).
bool SettingsPresent();

}  // namespace DevTools

// A switch of one flag of the battle settings, labelled "<name>enabled" or "<name>disabled".
// Its label shows once the settings are there and after every click.
class SettingsToggleButton : public Engine::Component {
public:
    void Start() override;

    // The flag's state as the label shows it; false without settings.
    bool FlagValue() const;

protected:
    SettingsToggleButton(bool GameSettingsData::*flag, const char* name) : m_flag(flag), m_name(name) {}

    // Flips the flag and shows the label.
    void Flip();
    void ShowLabel() const;

private:
    Engine::Routine WaitAndShowLabel();

    bool GameSettingsData::*m_flag;
    const char* m_name;
};

class AttackToggleButton : public SettingsToggleButton {
public:
    static constexpr const char* LabelName = "Attacking ";
    AttackToggleButton();
    void ToggleAttacking() { Flip(); }
};

class DamageToggleButton : public SettingsToggleButton {
public:
    static constexpr const char* LabelName = "Damage ";
    DamageToggleButton();
    void ToggleDamage() { Flip(); }
};

class DamageTextToggleButton : public SettingsToggleButton {
public:
    static constexpr const char* LabelName = "Damage text ";
    DamageTextToggleButton();
    void ToggleDamageTextNotifications() { Flip(); }
};

// The allies' automatic movement, with texts and colours of its own: the label (when
// m_updateText) shows m_enabledText or m_disabledText, and an image on the same object takes
// m_enabledColor or m_disabledColor.
class CarAllyAutoMovementToggleButton : public Engine::Component {
public:
    bool m_updateText = false;
    std::string m_enabledText;
    std::string m_disabledText;
    Engine::Color m_enabledColor = Engine::Color::White();
    Engine::Color m_disabledColor{0.7f, 0.7f, 0.7f, 0.7f};
    bool m_enabled = true;

    // Takes the settings' allyAutoMovement once they are there, then shows it.
    void Start() override;
    // Flips m_enabled, writes it into allyAutoMovement and shows it.
    void ToggleAutoMovement();

private:
    Engine::Routine WaitAndShow();
    void UpdateView() const;
};

// Hides and shows the car models: every mesh renderer below the container of every car on an
// active object flips its own enabled flag (so one that was already off comes on).
class CarRenderingToggleButton : public Engine::Component {
public:
    static constexpr const char* LabelName = "Car rendering ";
    bool m_enabled = true;

    void Start() override;
    void ToggleRendering();
};

// Flips the enabled flag of every animator on an active object. It has no label.
class AnimatorsToggleButton : public Engine::Component {
public:
    void ToggleAnimators();
};

// Energy for the running match. Before the match director is initialised nothing happens.
class LoadEnergyButton : public Engine::Component {
public:
    static constexpr const char* LabelName = "Infinite energy ";

    void GiveAlliesFullEnergy() { GiveTeamFullEnergy(true); }
    void GiveEnemiesFullEnergy() { GiveTeamFullEnergy(false); }
    // Every present car of the side gets full energy (a car below it raises its full-energy event).
    void GiveTeamFullEnergy(bool isAlly);
    // Flips the settings' infiniteEnergy; turning it on fills every ally at once, turning it off
    // leaves the energies as they are. Writes the label (only this operation does).
    void ToggleInfiniteEnergy();
};
