/*
 * Takes the rect's size in Awake as the base and turns later sizes into a local scale: a base of
 * 200 by 100 resized to 300 by 100 gives (1.5, 1, 1).
 */
#include "game/meta_ui/UIScaleContentToSize.h"

#include "engine/core/GameObject.h"

void UIScaleContentToSize::Awake() {
    m_LayoutRect = Engine::RectTransform::Of(GetGameObject());
    if (Engine::RectTransform* rect = m_LayoutRect.Get()) {
        const Engine::Rect r = rect->GetRect();
        m_BaseSize = Engine::Vector2(r.width, r.height);
    }
    // Disabling must come before Resize, whose enabled check then prevents a division by a zero
    // base.
    if (!(m_BaseSize.x > 0.0f) || !(m_BaseSize.y > 0.0f)) SetEnabled(false);
    Resize();
}

void UIScaleContentToSize::Resize() {
    Engine::RectTransform* rect = m_LayoutRect.Get();
    if (!Enabled() || !rect) return;
    const Engine::Rect r = rect->GetRect();
    rect->SetLocalScale(Engine::Vector3(r.width / m_BaseSize.x, r.height / m_BaseSize.y, 1.0f));
}
