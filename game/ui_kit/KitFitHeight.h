#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/RectTransform.h"

// Keeps a panel as tall as its content: a fixed height for what stands above and below a list,
// plus the height of the list's shown rows (their heights, the list's spacing and padding), so a
// list of one row leaves no empty band under it. The list is given its rows' height as well.
// What stands above the list is anchored to the panel's top and what stands below to its
// bottom, so both follow the panel's edges. Runs each late step, so rows added or hidden while
// the panel shows are followed; copies of a template follow their own list.
class KitFitHeight : public Engine::Component {
public:
    Engine::Handle<Engine::RectTransform> m_Panel;
    Engine::Handle<Engine::RectTransform> m_List;
    float m_FixedHeight = 0.0f;
    // The list's height never falls below this (an empty list keeps one row's room).
    float m_MinListHeight = 0.0f;

    void LateUpdate() override { Refresh(); }
    // Sizes the list and the panel now.
    void Refresh();
    // The height of the list's shown rows, at least m_MinListHeight.
    float ListHeight() const;
};
