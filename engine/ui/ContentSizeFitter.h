#pragma once
#include "engine/core/Component.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/core/ChangePlaces.h"

namespace Engine {

// Sizes its own rect, per axis, to the minimum or preferred size its object reports (for
// example a layout group's total, or a label's text), keeping the anchors.
class ContentSizeFitter : public Component, public ILayoutSelfController {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    FitMode HorizontalFit() const { return m_horizontalFit; }
    void SetHorizontalFit(FitMode mode) {
        if (mode == m_horizontalFit) return;
        ChangePlaces::MarkContent(this);
        m_horizontalFit = mode;
    }
    FitMode VerticalFit() const { return m_verticalFit; }
    void SetVerticalFit(FitMode mode) {
        if (mode == m_verticalFit) return;
        ChangePlaces::MarkContent(this);
        m_verticalFit = mode;
    }

    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }

private:
    void Fit(int axis);

    FitMode m_horizontalFit = FitMode::Unconstrained;
    FitMode m_verticalFit = FitMode::Unconstrained;
};

}  // namespace Engine
