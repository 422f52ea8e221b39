/*
 * Handles clicks on the battle debug panel by changing live state: flags in the arena's settings,
 * the enabled state of renderers and animators, and the energy of cars. Each operation asks
 * BattleSettings again instead of keeping its pointer, since the settings can be absent before or
 * after the arena's life. The settings switches write their first label from a routine that waits
 * for the settings, and write it again after a click.
 */
#include "game/dev_tools/DebugToggleButtons.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichTextLabel.h"
#include "game/battle/Car.h"
#include "game/battle/CarContainer.h"
#include "game/battle/BattleSettings.h"
#include "game/battle/MatchManager.h"
#include "game/dev_tools/SceneQuery.h"

namespace DevTools {

std::string SwitchText(const std::string& name, bool enabled) { return name + (enabled ? "enabled" : "disabled"); }

void SetLabelText(const Engine::Component& owner, const std::string& text) {
    if (auto* label = owner.GetGameObject()->GetComponentInChildren<Engine::RichTextLabel>()) label->SetText(text);
}

bool SettingsPresent() { return BattleSettings() != nullptr; }

}  // namespace DevTools

void SettingsToggleButton::Start() { StartRoutine(WaitAndShowLabel()); }

// Start may run before the settings exist, so the routine sleeps until SettingsPresent turns true.
// Without the wait, ShowLabel would find no settings and leave the label unwritten.
Engine::Routine SettingsToggleButton::WaitAndShowLabel() {
    Engine::WaitUntil settings(&DevTools::SettingsPresent);
    co_await settings;
    ShowLabel();
}

// m_flag is a pointer to a member, so this one body serves the attacking, damage and damage text
// switches.
bool SettingsToggleButton::FlagValue() const {
    const GameSettingsData* settings = BattleSettings();
    return settings && settings->*m_flag;
}

void SettingsToggleButton::Flip() {
    GameSettingsData* settings = BattleSettings();
    if (!settings) return;
    settings->*m_flag = !(settings->*m_flag);
    ShowLabel();
}

void SettingsToggleButton::ShowLabel() const {
    if (BattleSettings()) DevTools::SetLabelText(*this, DevTools::SwitchText(m_name, FlagValue()));
}

AttackToggleButton::AttackToggleButton() : SettingsToggleButton(&GameSettingsData::attackingEnabled, LabelName) {}
DamageToggleButton::DamageToggleButton() : SettingsToggleButton(&GameSettingsData::damageEnabled, LabelName) {}
DamageTextToggleButton::DamageTextToggleButton()
    : SettingsToggleButton(&GameSettingsData::showDamageTextNotifications, LabelName) {}

void CarAllyAutoMovementToggleButton::Start() { StartRoutine(WaitAndShow()); }

Engine::Routine CarAllyAutoMovementToggleButton::WaitAndShow() {
    Engine::WaitUntil settings(&DevTools::SettingsPresent);
    co_await settings;
    // The pointer is used unchecked because the wait above ends only once it is non-null.
    m_enabled = BattleSettings()->allyAutoMovement;
    UpdateView();
}

void CarAllyAutoMovementToggleButton::ToggleAutoMovement() {
    m_enabled = !m_enabled;
    // The setting is written from m_enabled rather than flipped in place, so the two agree after a
    // click even if other code changed the setting in between.
    if (GameSettingsData* settings = BattleSettings()) settings->allyAutoMovement = m_enabled;
    UpdateView();
}

void CarAllyAutoMovementToggleButton::UpdateView() const {
    if (m_updateText) DevTools::SetLabelText(*this, m_enabled ? m_enabledText : m_disabledText);
    if (auto* image = GetComponent<Engine::Image>()) image->SetColor(m_enabled ? m_enabledColor : m_disabledColor);
}

void CarRenderingToggleButton::Start() { DevTools::SetLabelText(*this, DevTools::SwitchText(LabelName, m_enabled)); }

void CarRenderingToggleButton::ToggleRendering() {
    // Each renderer is flipped by itself, not set from m_enabled: states on, on, off become off,
    // off, on, and a second click brings them back. m_enabled serves the label alone.
    for (Car* car : DevTools::ComponentsOnActiveObjects<Car>()) {
        CarContainer* container = car->Container();
        if (!container || !container->Model()) continue;
        for (Engine::MeshRenderer* renderer : container->GetGameObject()->GetComponentsInChildren<Engine::MeshRenderer>())
            renderer->SetEnabled(!renderer->Enabled());
    }
    m_enabled = !m_enabled;
    DevTools::SetLabelText(*this, DevTools::SwitchText(LabelName, m_enabled));
}

void AnimatorsToggleButton::ToggleAnimators() {
    for (Engine::Animator* animator : DevTools::ComponentsOnActiveObjects<Engine::Animator>())
        animator->SetEnabled(!animator->Enabled());
}

void LoadEnergyButton::GiveTeamFullEnergy(bool isAlly) {
    // Instance is asked for only once the match director is initialised; empty entries in the car
    // lists are skipped below.
    if (!MatchManager::Initialized()) return;
    const MatchManager* match = MatchManager::Instance();
    for (Car* car : isAlly ? match->AllyCars() : match->EnemyCars())
        if (car) car->SetEnergy(Car::MAX_ENERGY);
}

void LoadEnergyButton::ToggleInfiniteEnergy() {
    GameSettingsData* settings = BattleSettings();
    if (!settings) return;
    settings->infiniteEnergy = !settings->infiniteEnergy;
    if (settings->infiniteEnergy) GiveAlliesFullEnergy();
    DevTools::SetLabelText(*this, DevTools::SwitchText(LabelName, settings->infiniteEnergy));
}
