#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/ChangePlaces.h"

namespace Engine {

// Padding inside a rect, in canvas units.
struct RectOffset {
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;
    int32_t Horizontal() const { return left + right; }
    int32_t Vertical() const { return top + bottom; }
};

// Where content sits in a rect when it does not fill it.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                        LowerLeft, LowerCenter, LowerRight };

// Base of the layout groups: it places its active children that have layout rects and do
// not ignore layout (the "rect children"), and reports the sizes it needs to its own parent.
// A disabled group leaves its children where they are.
class LayoutGroup : public Component, public ILayoutElement, public ILayoutGroup {
public:
    const RectOffset& Padding() const { return m_padding; }
    void SetPadding(const RectOffset& padding) { ChangePlaces::MarkContent(this); m_padding = padding; }
    TextAnchor ChildAlignment() const { return m_childAlignment; }
    void SetChildAlignment(TextAnchor alignment) {
        if (alignment == m_childAlignment) return;
        ChangePlaces::MarkContent(this);
        m_childAlignment = alignment;
    }

    void CalculateLayoutInputHorizontal() override;
    float MinWidth() const override { return m_totalMin[0]; }
    float PreferredWidth() const override { return m_totalPreferred[0]; }
    float FlexibleWidth() const override { return m_totalFlexible[0]; }
    float MinHeight() const override { return m_totalMin[1]; }
    float PreferredHeight() const override { return m_totalPreferred[1]; }
    float FlexibleHeight() const override { return m_totalFlexible[1]; }

protected:
    RectTransform* Self() const;
    // Gathered by CalculateLayoutInputHorizontal; raw pointers live for one layout step.
    const std::vector<RectTransform*>& RectChildren() const { return m_rectChildren; }
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    float GetTotalMinSize(int axis) const { return m_totalMin[axis]; }
    float GetTotalPreferredSize(int axis) const { return m_totalPreferred[axis]; }
    float GetTotalFlexibleSize(int axis) const { return m_totalFlexible[axis]; }
    // 0, 0.5 or 1 along the axis from the child alignment (vertical counts from the top).
    float GetAlignmentOnAxis(int axis) const;
    // Where content of the given size starts along the axis, padding and alignment applied.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    // Places a child from the top-left edge of this rect along axis; with a size also sizes it.
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float scaleFactor = 1.0f);
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size, float scaleFactor);

private:
    RectOffset m_padding;
    TextAnchor m_childAlignment = TextAnchor::UpperLeft;
    std::vector<RectTransform*> m_rectChildren;
    float m_totalMin[2] = {0.0f, 0.0f};
    float m_totalPreferred[2] = {0.0f, 0.0f};
    float m_totalFlexible[2] = {0.0f, 0.0f};
};

// Overrides the sizes an object reports to its parent's layout group (negative = not set),
// or takes it out of the layout altogether.
class LayoutElement : public Component, public ILayoutElement, public ILayoutIgnorer {
public:
    bool IgnoreLayout() const override { return m_ignoreLayout; }
    void SetIgnoreLayout(bool value) { ChangePlaces::MarkMembership(GetTransform()); m_ignoreLayout = value; }
    float MinWidth() const override { return m_minWidth; }
    void SetMinWidth(float value) {
        if (value == m_minWidth) return;
        ChangePlaces::MarkContent(this);
        m_minWidth = value;
    }
    float PreferredWidth() const override { return m_preferredWidth; }
    void SetPreferredWidth(float value) {
        if (value == m_preferredWidth) return;
        ChangePlaces::MarkContent(this);
        m_preferredWidth = value;
    }
    float FlexibleWidth() const override { return m_flexibleWidth; }
    void SetFlexibleWidth(float value) {
        if (value == m_flexibleWidth) return;
        ChangePlaces::MarkContent(this);
        m_flexibleWidth = value;
    }
    float MinHeight() const override { return m_minHeight; }
    void SetMinHeight(float value) {
        if (value == m_minHeight) return;
        ChangePlaces::MarkContent(this);
        m_minHeight = value;
    }
    float PreferredHeight() const override { return m_preferredHeight; }
    void SetPreferredHeight(float value) {
        if (value == m_preferredHeight) return;
        ChangePlaces::MarkContent(this);
        m_preferredHeight = value;
    }
    float FlexibleHeight() const override { return m_flexibleHeight; }
    void SetFlexibleHeight(float value) {
        if (value == m_flexibleHeight) return;
        ChangePlaces::MarkContent(this);
        m_flexibleHeight = value;
    }
    int LayoutPriority() const override { return m_layoutPriority; }
    void SetLayoutPriority(int value) {
        if (value == m_layoutPriority) return;
        ChangePlaces::MarkContent(this);
        m_layoutPriority = value;
    }

private:
    bool m_ignoreLayout = false;
    float m_minWidth = -1.0f;
    float m_preferredWidth = -1.0f;
    float m_flexibleWidth = -1.0f;
    float m_minHeight = -1.0f;
    float m_preferredHeight = -1.0f;
    float m_flexibleHeight = -1.0f;
    int m_layoutPriority = 1;
};

}  // namespace Engine
