#pragma once

namespace Engine {

// A component that reports layout sizes for its object. The layout step first asks every
// element to calculate (children before parents), then reads the sizes. A negative size
// means "not set". Higher priority elements on the same object win; equal ones take the max.
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float MinWidth() const = 0;
    virtual float PreferredWidth() const = 0;
    virtual float FlexibleWidth() const = 0;
    virtual float MinHeight() const = 0;
    virtual float PreferredHeight() const = 0;
    virtual float FlexibleHeight() const = 0;
    virtual int LayoutPriority() const { return 0; }
};

// A component that sets layout rects (its own or its children's) in the layout step,
// parents before children, horizontally for the whole tree and then vertically.
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

// A controller of its own rect; it runs before the other controllers of its object.
class ILayoutSelfController : public ILayoutController {};

// A controller of its children's rects.
class ILayoutGroup : public ILayoutController {
public:
    // Whether what the group reports and where it puts its children depend on the sizes its
    // children report. A group that does not (cells of one size) still depends on which
    // children it has, so a child's size change stops below it, a child joining or leaving
    // does not.
    virtual bool FollowsChildSizes() const { return true; }
};

// An element that asks to be left out of its parent's layout group.
class ILayoutIgnorer {
public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool IgnoreLayout() const = 0;
};

}  // namespace Engine
