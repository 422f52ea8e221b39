#pragma once
#include "engine/ui/LayoutGroup.h"
#include "engine/core/ChangePlaces.h"

namespace Engine {

// Lines its rect children up along one axis, spacing apart, inside the padding. With
// "control child size" on an axis the children are sized from their layout sizes (minimum
// to preferred as the room allows, the rest shared by flexible size); without it they keep
// their own size and are aligned in their cell. "Force expand" gives every child a flexible
// size of at least 1 on that axis. Across the line, children fill (or are aligned in) the
// inner height.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float Spacing() const { return m_spacing; }
    void SetSpacing(float spacing) {
        if (spacing == m_spacing) return;
        ChangePlaces::MarkContent(this);
        m_spacing = spacing;
    }
    bool ChildForceExpandWidth() const { return m_childForceExpandWidth; }
    void SetChildForceExpandWidth(bool value) {
        if (value == m_childForceExpandWidth) return;
        ChangePlaces::MarkContent(this);
        m_childForceExpandWidth = value;
    }
    bool ChildForceExpandHeight() const { return m_childForceExpandHeight; }
    void SetChildForceExpandHeight(bool value) {
        if (value == m_childForceExpandHeight) return;
        ChangePlaces::MarkContent(this);
        m_childForceExpandHeight = value;
    }
    bool ChildControlWidth() const { return m_childControlWidth; }
    void SetChildControlWidth(bool value) {
        if (value == m_childControlWidth) return;
        ChangePlaces::MarkContent(this);
        m_childControlWidth = value;
    }
    bool ChildControlHeight() const { return m_childControlHeight; }
    void SetChildControlHeight(bool value) {
        if (value == m_childControlHeight) return;
        ChangePlaces::MarkContent(this);
        m_childControlHeight = value;
    }
    bool ReverseArrangement() const { return m_reverseArrangement; }
    void SetReverseArrangement(bool value) {
        if (value == m_reverseArrangement) return;
        ChangePlaces::MarkContent(this);
        m_reverseArrangement = value;
    }

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    void GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand, float& min,
                       float& preferred, float& flexible) const;

    float m_spacing = 0.0f;
    bool m_childForceExpandWidth = true;
    bool m_childForceExpandHeight = true;
    bool m_childControlWidth = true;
    bool m_childControlHeight = true;
    bool m_reverseArrangement = false;
};

// Children left to right.
class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

// Children top to bottom.
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

}  // namespace Engine
