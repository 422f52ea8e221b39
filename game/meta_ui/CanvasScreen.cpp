/*
 * Works out what the header bar should show for one screen: each HUD getter prefers the override
 * held here, then the configuration component, then a fixed fallback (hidden, none or no text).
 * The setters store an override and request a refresh; the bar pulls the values later through the
 * getters, so a setter does not touch the bar directly.
 */
#include "game/meta_ui/CanvasScreen.h"

#include "game/meta_ui/CanvasScreenManager.h"

void CanvasScreen::Awake() { m_HUDConfig = GetComponent<CanvasScreenHUDConfig>(); }

// The handle is mutable so that this const getter can fill it. A lookup that finds nothing leaves
// it empty, and the next call searches again.
CanvasScreenHUDConfig* CanvasScreen::HUDConfig() const {
    // A screen that has not woken yet (its template object was inactive) looks it up now.
    if (!m_HUDConfig) m_HUDConfig = GetComponent<CanvasScreenHUDConfig>();
    return m_HUDConfig.Get();
}

// Read straight from the configuration: unlike the modes and texts, this has no run-time override.
bool CanvasScreen::ShowsWorld() const {
    const CanvasScreenHUDConfig* config = HUDConfig();
    return config && config->m_ShowsWorld;
}

CanvasScreen::BackPanelMode CanvasScreen::HUDBackPanelMode() const {
    // Tests that an override is present, not its value, so an override of Hidden (0) wins over a
    // configured Default (1).
    if (m_HUDBackPanelMode) return *m_HUDBackPanelMode;
    const CanvasScreenHUDConfig* config = HUDConfig();
    return config ? config->GetBackPanelMode() : BackPanelMode::Hidden;
}

CanvasScreen::LeftPanelMode CanvasScreen::HUDLeftPanelMode() const {
    if (m_HUDLeftPanelMode) return *m_HUDLeftPanelMode;
    const CanvasScreenHUDConfig* config = HUDConfig();
    return config ? config->GetLeftPanelMode() : LeftPanelMode::Hidden;
}

CanvasScreen::RightPanelMode CanvasScreen::HUDRightPanelMode() const {
    if (m_HUDRightPanelMode) return *m_HUDRightPanelMode;
    const CanvasScreenHUDConfig* config = HUDConfig();
    return config ? config->GetRightPanelMode() : RightPanelMode::Hidden;
}

CanvasScreen::ResourcesPanelMode CanvasScreen::HUDResourcesPanelMode() const {
    if (m_HUDResourcesPanelMode) return *m_HUDResourcesPanelMode;
    const CanvasScreenHUDConfig* config = HUDConfig();
    return config ? config->GetResourcesPanelMode() : ResourcesPanelMode::None;
}

std::optional<std::string> CanvasScreen::HUDHeader() const {
    if (m_HUDHeader) return m_HUDHeader;
    const CanvasScreenHUDConfig* config = HUDConfig();
    return config ? config->Header() : std::nullopt;
}

std::optional<std::string> CanvasScreen::HUDDescription() const {
    if (m_HUDDescription) return m_HUDDescription;
    const CanvasScreenHUDConfig* config = HUDConfig();
    return config ? config->Description() : std::nullopt;
}

void CanvasScreen::SetHUDBackPanelModeOverride(std::optional<BackPanelMode> mode) {
    m_HUDBackPanelMode = mode;
    RefreshHUD();
}

void CanvasScreen::SetHUDLeftPanelModeOverride(std::optional<LeftPanelMode> mode) {
    m_HUDLeftPanelMode = mode;
    RefreshHUD();
}

void CanvasScreen::SetHUDRightPanelModeOverride(std::optional<RightPanelMode> mode) {
    m_HUDRightPanelMode = mode;
    RefreshHUD();
}

void CanvasScreen::SetHUDResourcesPanelModeOverride(std::optional<ResourcesPanelMode> mode) {
    m_HUDResourcesPanelMode = mode;
    RefreshHUD();
}

// Passing no value brings the configured header back; to blank the header, pass an empty string,
// which counts as an override.
void CanvasScreen::SetHUDHeaderOverride(std::optional<std::string> header) {
    m_HUDHeader = std::move(header);
    RefreshHUD();
}

void CanvasScreen::SetHUDDescriptionOverride(std::optional<std::string> description) {
    m_HUDDescription = std::move(description);
    RefreshHUD();
}

void CanvasScreen::RefreshHUD() {
    // Through the registered manager, initialised or not; none is created for the request.
    if (CanvasScreenManager::Instantiated()) CanvasScreenManager::EarlyInstance()->RefreshHUD();
}
