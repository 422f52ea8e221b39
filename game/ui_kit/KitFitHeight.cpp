/*
 * Refresh measures the list once through ListHeight, then gives the list that height and the panel
 * the same height plus m_FixedHeight. Either handle may be empty: without a list the panel is
 * still sized, using m_MinListHeight.
 */
#include "game/ui_kit/KitFitHeight.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

namespace {
void SetHeight(Engine::RectTransform& rect, float height) {
    const Engine::Vector2 size = rect.SizeDelta();
    if (size.y != height) rect.SetSizeDelta({size.x, height});
}
}  // namespace

float KitFitHeight::ListHeight() const {
    const Engine::RectTransform* list = m_List.Get();
    if (!list) return m_MinListHeight;
    float rows = 0.0f;
    int shown = 0;
    for (std::size_t i = 0; i < list->ChildCount(); ++i) {
        const Engine::Transform* child = list->GetChild(i);
        const auto* rect = dynamic_cast<const Engine::RectTransform*>(child);
        if (!rect || !rect->GetGameObject()->ActiveSelf()) continue;
        rows += rect->SizeDelta().y;
        ++shown;
    }
    if (const auto* layout = list->GetGameObject()->GetComponent<Engine::VerticalLayoutGroup>()) {
        // Spacing counts only between shown rows, so three rows of 40 with spacing 8 and a
        // vertical padding of 10 give 120 + 16 + 10 = 146.
        if (shown > 1) rows += layout->Spacing() * static_cast<float>(shown - 1);
        rows += static_cast<float>(layout->Padding().Vertical());
    }
    return std::max(rows, m_MinListHeight);
}

void KitFitHeight::Refresh() {
    const float list = ListHeight();
    if (Engine::RectTransform* rect = m_List.Get()) SetHeight(*rect, list);
    if (Engine::RectTransform* panel = m_Panel.Get()) SetHeight(*panel, m_FixedHeight + list);
}
