/*
 * Sums up the layout sizes of a row or column and then hands out the room among the children.
 * CalcAlongAxis stores minimum, preferred and flexible totals, and SetChildrenAlongAxis reads them
 * back along the line, so on each axis the calculation has to run first. Both take each child's
 * sizes from GetChildSizes, which keeps the totals and the placement in agreement.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include "engine/ui/LayoutRebuilder.h"

namespace Engine {

// The base class's step runs on the horizontal calculation only; the vertical one works from the
// same child list.
void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}

void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand,
                                                    float& min, float& preferred, float& flexible) const {
    // An uncontrolled child offers its present size as both minimum and preferred, so it never
    // shrinks or grows by itself; only its cell can, through force expand.
    if (!controlSize) {
        min = child->SizeDelta()[axis];
        preferred = min;
        flexible = 0.0f;
    } else {
        const LayoutUtility::Sizes sizes = LayoutUtility::GetSizes(*child, axis);
        min = sizes.min;
        preferred = sizes.preferred;
        flexible = sizes.flexible;
    }
    if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    float padding = static_cast<float>(axis == 0 ? Padding().Horizontal() : Padding().Vertical());
    bool controlSize = axis == 0 ? m_childControlWidth : m_childControlHeight;
    bool forceExpand = axis == 0 ? m_childForceExpandWidth : m_childForceExpandHeight;
    float totalMin = padding, totalPreferred = padding, totalFlexible = 0.0f;
    // True when the axis crosses the line: a column's width or a row's height. There the largest
    // child decides; along the line the children add up.
    bool alongOtherAxis = isVertical ^ (axis == 1);
    const auto& children = RectChildren();
    for (RectTransform* child : children) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        if (alongOtherAxis) {
            totalMin = std::max(min + padding, totalMin);
            totalPreferred = std::max(preferred + padding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + m_spacing;
            totalPreferred += preferred + m_spacing;
            totalFlexible += flexible;
        }
    }
    // Every child added a spacing, so the last is taken off: three children of 50 with spacing 10
    // give 180 - 10 = 170, plus padding. With no children there is none to remove.
    if (!alongOtherAxis && !children.empty()) {
        totalMin -= m_spacing;
        totalPreferred -= m_spacing;
    }
    // A child may report a minimum above its preferred size; the total preferred must not fall
    // below the total minimum.
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    Rect r = Self()->GetRect();
    float size = axis == 0 ? r.width : r.height;
    bool controlSize = axis == 0 ? m_childControlWidth : m_childControlHeight;
    bool forceExpand = axis == 0 ? m_childForceExpandWidth : m_childForceExpandHeight;
    float alignment = GetAlignmentOnAxis(axis);
    bool alongOtherAxis = isVertical ^ (axis == 1);
    const auto& children = RectChildren();
    std::size_t count = children.size();
    // Reversal only changes the index, leaving the shared child list in its order.
    auto childAt = [&](std::size_t i) { return children[m_reverseArrangement ? count - 1 - i : i]; };
    float padding = static_cast<float>(axis == 0 ? Padding().Horizontal() : Padding().Vertical());
    if (alongOtherAxis) {
        float innerSize = size - padding;
        for (std::size_t i = 0; i < count; ++i) {
            RectTransform* child = childAt(i);
            float min, preferred, flexible;
            GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
            // With size 200 and padding 20 the inner size is 180: a child preferring 100 gets 100,
            // or 180 if it is flexible. A minimum of 190 wins over the inner size and overflows.
            float required = Mathf::Clamp(innerSize, min, flexible > 0.0f ? size : preferred);
            float start = GetStartOffset(axis, required);
            if (controlSize) {
                SetChildAlongAxis(child, axis, start, required, 1.0f);
            } else {
                // Shifts the child inside its cell by its share of the spare room: a cell of 180,
                // a child of 100 and alignment 0.5 give 40.
                float offsetInCell = (required - child->SizeDelta()[axis]) * alignment;
                SetChildAlongAxis(child, axis, start + offsetInCell);
            }
        }
        return;
    }
    float pos = static_cast<float>(axis == 0 ? Padding().left : Padding().top);
    float itemFlexibleMultiplier = 0.0f;
    float surplus = size - GetTotalPreferredSize(axis);
    // Room beyond the preferred total either moves the whole line by the alignment, when no child
    // is flexible, or is shared: a surplus of 60 over a flexible total of 3 gives 20 per unit.
    if (surplus > 0.0f) {
        if (GetTotalFlexibleSize(axis) == 0.0f)
            pos = GetStartOffset(axis, GetTotalPreferredSize(axis) - padding);
        else if (GetTotalFlexibleSize(axis) > 0.0f)
            itemFlexibleMultiplier = surplus / GetTotalFlexibleSize(axis);
    }
    // How far the children get from minimum to preferred: totals of 100 and 300 in a size of 200
    // give 0.5, so a child of 20 to 80 gets 50. Equal totals are skipped to avoid dividing by
    // zero.
    float minMaxLerp = 0.0f;
    if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
        minMaxLerp = Mathf::Clamp01((size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)));
    for (std::size_t i = 0; i < count; ++i) {
        RectTransform* child = childAt(i);
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        float childSize = Mathf::Lerp(min, preferred, minMaxLerp) + flexible * itemFlexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(child, axis, pos, childSize, 1.0f);
        } else {
            float offsetInCell = (childSize - child->SizeDelta()[axis]) * alignment;
            SetChildAlongAxis(child, axis, pos + offsetInCell);
        }
        // Advances by the cell, not by the child's own size, so an uncontrolled child still takes
        // up its full share.
        pos += childSize + m_spacing;
    }
}

}  // namespace Engine
