#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector2.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Screen.h"

enum class UIScaleChildrenToFitParentScalingMode { NONE = 0, HORIZONTAL = 1, VERTICAL = 2 };

// Shrinks the children of a row (or column) uniformly, through the LayoutRectScaler on each
// child, when together they are longer than the element less its padding at both ends; children
// that fit keep scale 1. It adjusts when enabled and again in a late step after the number of
// children or the screen's size changed, unless the layout group it found when enabled has been
// switched off since; disabling puts every child back to scale 1.
class UIScaleChildrenToFitParent : public Engine::Component {
public:
    UIScaleChildrenToFitParentScalingMode scalingMode = UIScaleChildrenToFitParentScalingMode::HORIZONTAL;
    // Pixels kept free at both ends of the axis.
    Engine::Vector2 padding{0.0f, 0.0f};

    void AdjustChildren();
    // Scale 1 on every child with a layout rect and a LayoutRectScaler.
    void RestoreOriginal();

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    int32_t lastChildCount = 0;
    Engine::Resolution lastResolution;
    Engine::Handle<Engine::LayoutGroup> layout;
};
