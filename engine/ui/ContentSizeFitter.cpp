/*
 * Measures the object along one axis and resizes its own rect to the result, with each axis
 * handled by its own call.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/UiRoles.h"

namespace Engine {

void ContentSizeFitter::Fit(int axis) {
    auto* rect = AsRectTransform(GetTransform());
    FitMode mode = axis == 0 ? m_horizontalFit : m_verticalFit;
    // An unconstrained axis keeps the size it has.
    if (!rect || mode == FitMode::Unconstrained) return;
    float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*rect, axis) : LayoutUtility::GetPreferredSize(*rect, axis);
    rect->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

}  // namespace Engine
