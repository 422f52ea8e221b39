/*
 * Runs each panel through the same cycle: a mode setter stores the wanted mode, ChangeMode
 * rearranges at once or starts the slide out, and the panel's OnHide callback then runs the
 * matching Adjust method, which toggles the contents and slides the panel in. The Adjust methods
 * read the stored mode when they run, so modes replaced during a slide are skipped. The callbacks
 * must be hooked up before the first mode change, which is why both Start and OnScreenChanged call
 * PreparePanels. The right and resources panels are linked: packing the right buttons also sets
 * the counters' padding.
 */
#include "game/meta_ui/CanvasScreenHUD.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "framework/utils/Helpers.h"
#include "framework/window_system/WindowManager.h"
#include "game/meta_ui/CanvasScreen.h"
#include "game/meta_ui/CanvasScreenManager.h"

using CanvasScreenHUDModes::HasFlag;
using Utils::Helpers;

namespace {

// A tap that comes before the manager is initialised is dropped.
void SwitchFromBar(CanvasScreenManager::ScreenRole role) {
    if (CanvasScreenManager::Initialized()) CanvasScreenManager::Instance()->SwitchScreen(role, {}, true);
}

}  // namespace

void CanvasScreenHUD::Start() {
    // The settings callback holds a handle rather than a raw pointer, so a tap after the bar has
    // gone finds null and returns. It reads the window type at the tap, so the type may be set
    // after Start.
    Engine::Handle<CanvasScreenHUD> self(this);
    if (Engine::Button* settings = m_ButtonSettings.Get())
        settings->OnClick().Add([self] {
            CanvasScreenHUD* hud = self.Get();
            if (!hud || !hud->m_SettingsWindowType || !VL::WindowSystem::WindowManager::Initialized()) return;
            VL::WindowSystem::WindowManager::Instance()->OpenWindow(*hud->m_SettingsWindowType, {}, {}, {}, true);
        });
    if (Engine::Button* hub = m_ButtonHub.Get())
        hub->OnClick().Add([] { SwitchFromBar(CanvasScreenManager::ScreenRole::Hub); });
    if (Engine::Button* cheats = m_ButtonCheats.Get())
        cheats->OnClick().Add([] { SwitchFromBar(CanvasScreenManager::ScreenRole::Cheats); });
    PreparePanels();
}

void CanvasScreenHUD::PreparePanels() {
    // Whichever of Start and OnScreenChanged comes first does the work. Without this guard, a
    // Start that follows the first refresh would hide the panels that refresh had begun to slide
    // in.
    if (m_panelsPrepared) return;
    m_panelsPrepared = true;
    Engine::Handle<CanvasScreenHUD> self(this);
    // Each panel's hidden callback rearranges it; the instant hide runs it for mode 0.
    const std::pair<SlidePanel*, void (CanvasScreenHUD::*)()> panels[] = {
        {m_BackPanel.Get(), &CanvasScreenHUD::AdjustBack},
        {m_LeftPanel.Get(), &CanvasScreenHUD::AdjustLeft},
        {m_RightPanel.Get(), &CanvasScreenHUD::AdjustRight},
        {m_ResourcesPanel.Get(), &CanvasScreenHUD::AdjustResources},
    };
    for (const auto& [panel, adjust] : panels) {
        if (!panel) continue;
        // Set before the hide below, which relies on it for the first layout. The init-capture is
        // needed because a structured binding cannot be captured by name before C++20.
        panel->OnHide = [self, adjust = adjust] {
            if (CanvasScreenHUD* hud = self.Get()) (hud->*adjust)();
        };
        panel->SetVisible(false, false);
    }
}

void CanvasScreenHUD::OnScreenChanged(VL::ScreenSystem::Screen* screen) {
    // The first refresh may come in the frame the bar was made, before it has started.
    PreparePanels();
    // For a null screen or one of another type, the bar keeps its present modes and texts.
    if (auto* canvasScreen = dynamic_cast<CanvasScreen*>(screen)) UpdateView(*canvasScreen);
}

void CanvasScreenHUD::UpdateView(CanvasScreen& screen) {
    SetBackMode(screen.HUDBackPanelMode());
    SetLeftMode(screen.HUDLeftPanelMode());
    SetRightMode(screen.HUDRightPanelMode());
    SetResourcesMode(screen.HUDResourcesPanelMode());
    // The texts are written at once, while the modes above may wait for a panel to slide out.
    Helpers::SetText(m_DescriptionHeader, screen.HUDHeader().value_or(std::string()));
    Helpers::SetText(m_DescriptionText, screen.HUDDescription().value_or(std::string()));
}

// A missing or resting hidden panel has no slide to wait for, so it is rearranged right away. For
// example, a left panel showing Profile that is told Back slides out with the badge still on it,
// and AdjustLeft swaps the contents in the hidden callback; from Hidden at rest, the swap happens
// immediately.
void CanvasScreenHUD::ChangeMode(SlidePanel* panel, void (CanvasScreenHUD::*adjust)(), CanvasScreenHUD& hud) {
    if (!panel || (!panel->Visible() && !panel->Animating())) {
        (hud.*adjust)();
        return;
    }
    // Out of sight the hidden callback rearranges it for the mode stored by then. A panel
    // already sliding out goes on; one sliding in turns back at once.
    panel->SetVisible(false, true);
}

void CanvasScreenHUD::SetBackMode(BackPanelMode mode) {
    // The stored modes start at 0, the layout PreparePanels gives, so a first wish for Hidden
    // rightly does nothing.
    if (mode == m_BackPanelMode) return;
    m_BackPanelMode = mode;
    ChangeMode(m_BackPanel.Get(), &CanvasScreenHUD::AdjustBack, *this);
}

void CanvasScreenHUD::SetLeftMode(LeftPanelMode mode) {
    if (mode == m_LeftPanelMode) return;
    m_LeftPanelMode = mode;
    ChangeMode(m_LeftPanel.Get(), &CanvasScreenHUD::AdjustLeft, *this);
}

void CanvasScreenHUD::SetRightMode(RightPanelMode mode) {
    if (mode == m_RightPanelMode) return;
    m_RightPanelMode = mode;
    ChangeMode(m_RightPanel.Get(), &CanvasScreenHUD::AdjustRight, *this);
}

void CanvasScreenHUD::SetResourcesMode(ResourcesPanelMode mode) {
    if (mode == m_ResourcesPanelMode) return;
    m_ResourcesPanelMode = mode;
    ChangeMode(m_ResourcesPanel.Get(), &CanvasScreenHUD::AdjustResources, *this);
}

// With show false the panel is left where it is: the Adjust methods run when it is already out of
// sight.
void CanvasScreenHUD::SlideIn(SlidePanel* panel, bool show) {
    if (panel && show) panel->SetVisible(true, true);
}

void CanvasScreenHUD::AdjustBack() { SlideIn(m_BackPanel.Get(), m_BackPanelMode != BackPanelMode::Hidden); }

void CanvasScreenHUD::AdjustLeft() {
    const LeftPanelMode mode = m_LeftPanelMode;
    Helpers::SetActiveSceneObject(m_Profile, mode == LeftPanelMode::Profile || mode == LeftPanelMode::ProfileInactive);
    // The button is also left interactable in modes that hide the badge; ProfileInactive is the
    // one that shows the badge with its button off.
    Helpers::SetInteractable(m_ProfileButton, mode != LeftPanelMode::ProfileInactive, true);
    Helpers::SetActiveSceneObject(m_ButtonBack, mode == LeftPanelMode::Back || mode == LeftPanelMode::BackWithDescription);
    Helpers::SetActiveSceneObject(m_Description, mode == LeftPanelMode::BackWithDescription);
    SlideIn(m_LeftPanel.Get(), mode != LeftPanelMode::Hidden);
}

void CanvasScreenHUD::AdjustRight() {
    const RightPanelMode mode = m_RightPanelMode;
    Helpers::SetActiveSceneObject(m_ButtonSettings, HasFlag(mode, RightPanelMode::Settings));
    Helpers::SetActiveSceneObject(m_ButtonHub, HasFlag(mode, RightPanelMode::BackToHub));
    // Must come after the two activations above, because packing looks at which buttons are
    // active.
    PackRight();
    SlideIn(m_RightPanel.Get(), mode != RightPanelMode::Hidden);
}

void CanvasScreenHUD::PackRight() {
    // From the right edge inwards: hub, settings, cheats (the last only in a development run).
    std::vector<Engine::RectTransform*> buttons;
    for (const Engine::Handle<Engine::Button>& button : {m_ButtonHub, m_ButtonSettings, m_ButtonCheats})
        if (Engine::Button* present = button.Get()) buttons.push_back(Engine::RectTransform::Of(present->GetGameObject()));
    // Taken once, before any button is moved; a later reading would return packed places instead
    // of the built ones.
    if (m_RightSlots.empty())
        for (Engine::RectTransform* rect : buttons) m_RightSlots.push_back(rect ? rect->AnchoredPosition().x : 0.0f);
    // Counts the slots used so far, so each active button takes the next free slot from the right.
    // With slots 50 and -50 and only settings active, the hub is skipped and settings moves from
    // -50 to 50.
    std::size_t shown = 0;
    for (std::size_t i = 0; i < buttons.size() && i < m_RightSlots.size(); ++i) {
        Engine::RectTransform* rect = buttons[i];
        if (!rect || !rect->GetGameObject()->ActiveSelf()) continue;
        rect->SetAnchoredPosition({m_RightSlots[shown++], rect->AnchoredPosition().y});
    }
    // The counters end beside the leftmost button shown: the places left free close up.
    SlidePanel* resources = m_ResourcesPanel.Get();
    auto* row = resources ? resources->GetGameObject()->GetComponent<Engine::HorizontalLayoutGroup>() : nullptr;
    // A step needs two slots. In Hidden mode the row keeps its last padding, so the counters do
    // not shift because the right panel leaves.
    if (!row || m_RightSlots.size() < 2 || m_RightPanelMode == RightPanelMode::Hidden) return;
    const float step = m_RightSlots[0] - m_RightSlots[1];
    Engine::RectOffset padding = row->Padding();
    // Negative padding pushes the row's right end outwards by one step for each free slot. With
    // slots 50 and -50 the step is 100: one button shown gives -100, two give 0. Counting at least
    // one button as shown caps the shift at one step less than the number of slots.
    padding.right = -static_cast<int32_t>(std::lround(step * static_cast<float>(m_RightSlots.size() - std::max<std::size_t>(shown, 1))));
    row->SetPadding(padding);
}

void CanvasScreenHUD::AdjustResources() {
    const ResourcesPanelMode mode = m_ResourcesPanelMode;
    // The flags are tested independently: Gems | Gold is 3, so gold (2) and gems (1) are shown,
    // while keys (4) and boost (8) are not.
    Helpers::SetActiveSceneObject(m_ResGold, HasFlag(mode, ResourcesPanelMode::Gold));
    Helpers::SetActiveSceneObject(m_ResGems, HasFlag(mode, ResourcesPanelMode::Gems));
    Helpers::SetActiveSceneObject(m_ResKeys, HasFlag(mode, ResourcesPanelMode::Keys));
    Helpers::SetActiveSceneObject(m_ResBoost, HasFlag(mode, ResourcesPanelMode::Boost));
    SlideIn(m_ResourcesPanel.Get(), mode != ResourcesPanelMode::None);
}
