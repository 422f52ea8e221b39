#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector2.h"
#include "engine/ui/RectTransform.h"

// Scales an element's contents with the element's size relative to its size when it was
// created: its own scale is (width / base width, height / base height, 1), set on creation and
// on every change of the rect's size. An element created with no width or height disables the
// component for good.
class UIScaleContentToSize : public Engine::Component, public Engine::IRectDimensionsHandler {
public:
    void Resize();
    Engine::Vector2 BaseSize() const { return m_BaseSize; }

    void Awake() override;
    void OnRectTransformDimensionsChange() override { Resize(); }

private:
    Engine::Handle<Engine::RectTransform> m_LayoutRect;
    Engine::Vector2 m_BaseSize{0.0f, 0.0f};
};
