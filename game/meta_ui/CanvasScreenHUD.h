#pragma once
#include <vector>
#include <typeinfo>

#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/screen_system/ScreenHUD.h"
#include "game/meta_ui/CanvasScreenHUDModes.h"
#include "game/meta_ui/SlidePanel.h"

class CanvasScreen;

// The header bar drawn above every meta screen: four panels that slide in and out on their own.
// The back panel; the left panel with the player's profile badge or a back button (with or
// without the screen's header and description); the right panel with the settings and hub
// buttons; the resources panel with the currency counters. It follows the current screen's
// wishes (CanvasScreen's HUD modes) at every refresh: a panel whose mode changes slides out,
// is rearranged for the mode it has when it is out of sight, and slides back in (mode 0 stays
// out). Changes that arrive while a panel slides collapse into the last one.
//
// The badge, the counters and the key timer are laid out in their places (m_Profile, m_ResGold,
// ..., m_KeyTimer); what they show is the content put there.
class CanvasScreenHUD : public VL::ScreenSystem::ScreenHUD {
public:
    using BackPanelMode = CanvasScreenHUDModes::BackPanelMode;
    using LeftPanelMode = CanvasScreenHUDModes::LeftPanelMode;
    using RightPanelMode = CanvasScreenHUDModes::RightPanelMode;
    using ResourcesPanelMode = CanvasScreenHUDModes::ResourcesPanelMode;

    // Each may be missing; a missing panel is rearranged at once with nothing to slide.
    Engine::Handle<SlidePanel> m_BackPanel;
    Engine::Handle<SlidePanel> m_LeftPanel;
    Engine::Handle<SlidePanel> m_RightPanel;
    Engine::Handle<SlidePanel> m_ResourcesPanel;
    Engine::Handle<Engine::Button> m_ButtonSettings;
    Engine::Handle<Engine::Button> m_ButtonHub;
    // The left panel's back button (it carries a BackButton).
    Engine::Handle<Engine::Button> m_ButtonBack;
    Engine::Handle<Engine::Button> m_ButtonCheats;
    Engine::Handle<Engine::RectTransform> m_Profile;
    Engine::Handle<Engine::Button> m_ProfileButton;
    Engine::Handle<Engine::RectTransform> m_Description;
    Engine::Handle<Engine::RichTextLabel> m_DescriptionHeader;
    Engine::Handle<Engine::RichTextLabel> m_DescriptionText;
    Engine::Handle<Engine::RectTransform> m_ResGold;
    Engine::Handle<Engine::RectTransform> m_ResGems;
    Engine::Handle<Engine::RectTransform> m_ResKeys;
    Engine::Handle<Engine::RectTransform> m_ResBoost;
    // The key timer's place, under the keys counter (it shows and hides with the counter).
    Engine::Handle<Engine::RectTransform> m_KeyTimer;
    // The window class the settings button opens; none leaves the button without effect.
    const std::type_info* m_SettingsWindowType = nullptr;

    BackPanelMode BackMode() const { return m_BackPanelMode; }
    LeftPanelMode LeftMode() const { return m_LeftPanelMode; }
    RightPanelMode RightMode() const { return m_RightPanelMode; }
    ResourcesPanelMode ResourcesMode() const { return m_ResourcesPanelMode; }
    // The mode change: the same mode changes nothing; otherwise the mode is stored and the panel,
    // when shown or sliding, slides out and is rearranged once out of sight, else at once.
    void SetBackMode(BackPanelMode mode);
    void SetLeftMode(LeftPanelMode mode);
    void SetRightMode(RightPanelMode mode);
    void SetResourcesMode(ResourcesPanelMode mode);

    // Told the current screen after a refresh request; a CanvasScreen is shown with UpdateView.
    void OnScreenChanged(VL::ScreenSystem::Screen* screen) override;
    // Writes the four modes from the screen (back, left, right, resources), then its header and
    // description (an absent text empties the label).
    void UpdateView(CanvasScreen& screen);

    // Wires the buttons and hides every panel at once, laid out for mode 0.
    void Start() override;

    // The game's header bar: a strip along the top edge (the back panel), the badge or back
    // button with the header at the top left, the settings and hub buttons at the top right, the
    // counters between them; each panel slides up out of sight. The badge's and the counters'
    // places hold stand-in pictures until their views are put there.
    static CanvasScreenHUD* BuildTemplate();

private:
    // Rearranges a panel for its stored mode and slides it in unless the mode is 0.
    void AdjustBack();
    void AdjustLeft();
    void AdjustRight();
    void AdjustResources();
    static void ChangeMode(SlidePanel* panel, void (CanvasScreenHUD::*adjust)(), CanvasScreenHUD& hud);
    static void SlideIn(SlidePanel* panel, bool show);
    // Once: each panel's hidden callback set and the panel hidden at once for mode 0.
    void PreparePanels();

    BackPanelMode m_BackPanelMode = BackPanelMode::Hidden;
    LeftPanelMode m_LeftPanelMode = LeftPanelMode::Hidden;
    // The right panel's button places as built, from the right edge inwards; taken once.
    std::vector<float> m_RightSlots;
    // Packs the shown right buttons against the right edge and moves the counters along with them.
    void PackRight();
    RightPanelMode m_RightPanelMode = RightPanelMode::Hidden;
    ResourcesPanelMode m_ResourcesPanelMode = ResourcesPanelMode::None;
    bool m_panelsPrepared = false;
};
