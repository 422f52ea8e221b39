#pragma once
#include <optional>
#include <string>

#include "engine/core/Handle.h"
#include "framework/screen_system/Screen.h"
#include "game/meta_ui/CanvasScreenHUDConfig.h"

// The base of every page of the meta game. Each says how it wants the header bar through the
// CanvasScreenHUDConfig on its template; code may override any part of that at run time. An
// override stays until code clears it, across hiding and showing; every override write asks
// the screen manager for one header-bar refresh in its next late step, for whatever screen is
// current then, so several writes in one frame cost one refresh.
class CanvasScreen : public VL::ScreenSystem::Screen {
public:
    using BackPanelMode = CanvasScreenHUDModes::BackPanelMode;
    using LeftPanelMode = CanvasScreenHUDModes::LeftPanelMode;
    using RightPanelMode = CanvasScreenHUDModes::RightPanelMode;
    using ResourcesPanelMode = CanvasScreenHUDModes::ResourcesPanelMode;

    // The configuration on the screen's own object; null when the template has none.
    CanvasScreenHUDConfig* HUDConfig() const;

    // The override when one is set, else the configuration's mode (0 without a configuration).
    BackPanelMode HUDBackPanelMode() const;
    LeftPanelMode HUDLeftPanelMode() const;
    RightPanelMode HUDRightPanelMode() const;
    ResourcesPanelMode HUDResourcesPanelMode() const;
    // The override string when present (an empty one included), else the configuration's text.
    std::optional<std::string> HUDHeader() const;
    std::optional<std::string> HUDDescription() const;

    const std::optional<BackPanelMode>& HUDBackPanelModeOverride() const { return m_HUDBackPanelMode; }
    const std::optional<LeftPanelMode>& HUDLeftPanelModeOverride() const { return m_HUDLeftPanelMode; }
    const std::optional<RightPanelMode>& HUDRightPanelModeOverride() const { return m_HUDRightPanelMode; }
    const std::optional<ResourcesPanelMode>& HUDResourcesPanelModeOverride() const { return m_HUDResourcesPanelMode; }
    // Store the override (none clears it) and RefreshHUD().
    void SetHUDBackPanelModeOverride(std::optional<BackPanelMode> mode);
    void SetHUDLeftPanelModeOverride(std::optional<LeftPanelMode> mode);
    void SetHUDRightPanelModeOverride(std::optional<RightPanelMode> mode);
    void SetHUDResourcesPanelModeOverride(std::optional<ResourcesPanelMode> mode);
    void SetHUDHeaderOverride(std::optional<std::string> header);
    void SetHUDDescriptionOverride(std::optional<std::string> description);

    // Whether the page shows the 3D world behind it (its configuration's m_ShowsWorld); false
    // when it paints its own backdrop, or has no configuration.
    bool ShowsWorld() const;

    // Asks the screen manager, when there is one, to refresh the header bar in its next late step.
    void RefreshHUD();

    void Awake() override;

protected:
    CanvasScreen() = default;
    CanvasScreen(const CanvasScreen&) = default;

private:
    mutable Engine::Handle<CanvasScreenHUDConfig> m_HUDConfig;
    std::optional<BackPanelMode> m_HUDBackPanelMode;
    std::optional<LeftPanelMode> m_HUDLeftPanelMode;
    std::optional<RightPanelMode> m_HUDRightPanelMode;
    std::optional<ResourcesPanelMode> m_HUDResourcesPanelMode;
    std::optional<std::string> m_HUDHeader;
    std::optional<std::string> m_HUDDescription;
};
