#pragma once
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "framework/locale_system/LocaleString.h"
#include "game/meta_ui/CanvasScreenHUDModes.h"

// How a screen wants the header bar: placed on each screen's template beside the screen. Code
// may override any part of it at run time through the screen (CanvasScreen).
class CanvasScreenHUDConfig : public Engine::Component {
public:
    using BackPanelMode = CanvasScreenHUDModes::BackPanelMode;
    using LeftPanelMode = CanvasScreenHUDModes::LeftPanelMode;
    using RightPanelMode = CanvasScreenHUDModes::RightPanelMode;
    using ResourcesPanelMode = CanvasScreenHUDModes::ResourcesPanelMode;

    BackPanelMode m_BackPanelMode = BackPanelMode::Default;
    LeftPanelMode m_LeftPanelMode = LeftPanelMode::BackWithDescription;
    RightPanelMode m_RightPanelMode = RightPanelMode::BackToHub;
    ResourcesPanelMode m_ResourcesPanelMode = ResourcesPanelMode::Gems | ResourcesPanelMode::Gold;
    VL::LocaleSystem::LocaleString m_Header;
    VL::LocaleSystem::LocaleString m_Description;
    // The page shows the 3D world behind it (the showroom, the chests) and leaves its background
    // open for it; a page that does not paints its own backdrop over the whole screen, so
    // nothing of the world shows while it is on (and the world need not be drawn under it).
    bool m_ShowsWorld = false;

    // The configured modes (the names of the modes' types are taken by the types).
    BackPanelMode GetBackPanelMode() const { return m_BackPanelMode; }
    LeftPanelMode GetLeftPanelMode() const { return m_LeftPanelMode; }
    RightPanelMode GetRightPanelMode() const { return m_RightPanelMode; }
    ResourcesPanelMode GetResourcesPanelMode() const { return m_ResourcesPanelMode; }
    // The resolved texts; none when the string has no key.
    std::optional<std::string> Header() const { return TextOf(m_Header); }
    std::optional<std::string> Description() const { return TextOf(m_Description); }

private:
    static std::optional<std::string> TextOf(const VL::LocaleSystem::LocaleString& string);
};
