/*
 * Holds a grid's settings and routes the layout passes to the code that uses them. Both Set passes
 * go through SetCellsAlongAxis, told apart by the axis. The setters mark the content through
 * ChangePlaces before storing the new value.
 */
#pragma once
#include "engine/math/Vector2.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/core/ChangePlaces.h"

namespace Engine {

// Places its rect children in cells of one size, filling rows (or columns) from the start
// corner, as many per line as fit the rect unless a column or row count is fixed.
class GridLayoutGroup : public LayoutGroup {
public:
    // The order is relied on: SetCellsAlongAxis takes the value modulo 2 as the right side and
    // divided by 2 as the lower side.
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class StartAxis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    // Cells have the size set here, whatever sizes the children ask for.
    bool FollowsChildSizes() const override { return false; }

    Vector2 CellSize() const { return m_cellSize; }
    // Marks the content even when the size is the same, unlike the setters that compare first.
    void SetCellSize(Vector2 size) { ChangePlaces::MarkContent(this); m_cellSize = size; }
    Vector2 Spacing() const { return m_spacing; }
    void SetSpacing(Vector2 spacing) { ChangePlaces::MarkContent(this); m_spacing = spacing; }
    Corner StartCorner() const { return m_startCorner; }
    void SetStartCorner(Corner corner) {
        if (corner == m_startCorner) return;
        ChangePlaces::MarkContent(this);
        m_startCorner = corner;
    }
    StartAxis GetStartAxis() const { return m_startAxis; }
    void SetStartAxis(StartAxis axis) {
        if (axis == m_startAxis) return;
        ChangePlaces::MarkContent(this);
        m_startAxis = axis;
    }
    Constraint GetConstraint() const { return m_constraint; }
    void SetConstraint(Constraint constraint) {
        if (constraint == m_constraint) return;
        ChangePlaces::MarkContent(this);
        m_constraint = constraint;
    }
    int32_t ConstraintCount() const { return m_constraintCount; }
    // At least 1.
    void SetConstraintCount(int32_t count) { ChangePlaces::MarkContent(this); m_constraintCount = count < 1 ? 1 : count; }

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
    void SetLayoutVertical() override { SetCellsAlongAxis(1); }

private:
    // Axis 0 sets anchors and sizes; axis 1 sets positions on both axes.
    void SetCellsAlongAxis(int axis);

    Vector2 m_cellSize{100.0f, 100.0f};
    Vector2 m_spacing;
    Corner m_startCorner = Corner::UpperLeft;
    StartAxis m_startAxis = StartAxis::Horizontal;
    Constraint m_constraint = Constraint::Flexible;
    // Read only while a column or row count is fixed. It is a divisor there, hence the lower bound
    // of 1 in the setter.
    int32_t m_constraintCount = 2;
};

}  // namespace Engine
