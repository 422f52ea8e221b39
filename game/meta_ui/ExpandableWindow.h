#pragma once
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "framework/window_system/WindowScreen.h"

// A pop-up window with a main panel and a side panel that slides out beside it: the expand
// button moves the main panel to m_MainPanelOffset and the side panel to
// m_ExpandablePanelOffset (local x), the shrink button moves both back to 0, each over
// m_ExpandTime with an in-out cubic ease on unscaled time. A move that starts while another
// runs takes over from where the panels are. The side panel is shown as it starts sliding out
// and hidden once it is back. Each window starts in the template's state.
class ExpandableWindow : public WindowScreen {
public:
    Engine::Handle<Engine::Button> m_ExpandButton;
    Engine::Handle<Engine::Button> m_ShrinkButton;
    Engine::Handle<Engine::RectTransform> m_MainPanel;
    float m_MainPanelOffset = 100.0f;
    Engine::Handle<Engine::RectTransform> m_EpandablePanel;
    float m_ExpandablePanelOffset = -100.0f;
    float m_ExpandTime = 0.25f;
    bool m_Expanded = false;

    void OnExpandClick() { SetExpanded(true); }
    void OnShrinkClick() { SetExpanded(false); }
    // Nothing when the window is already in that state; otherwise starts the panels' move.
    void SetExpanded(bool value);
    // The expand button shows while shrunk, the shrink button while expanded.
    void RefreshExpandedUI();

    // The base's start, then the two buttons' listeners. Subclasses call it first.
    void Start() override;
    // One back-key press closes one thing: an expanded window first slides its side panel
    // back in, and only a shrunk one closes.
    bool OnCancel() override;

protected:
    ExpandableWindow() = default;
    ExpandableWindow(const ExpandableWindow&) = default;

    // The base's opening, then RefreshExpandedUI. Subclasses call it first.
    void OnWindowOpening() override;

private:
    void SlidePanel(Engine::RectTransform* panel, float offset, bool sidePanel);
};
