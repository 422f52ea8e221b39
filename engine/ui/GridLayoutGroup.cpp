/*
 * Computes a grid's layout sizes and places its children in equal cells. The Calculate methods
 * turn the child count into columns and rows, then into sizes. SetCellsAlongAxis only prepares the
 * children on the horizontal pass and positions them on both axes in the vertical one, so the
 * horizontal pass must come first.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <climits>
#include <cmath>

namespace Engine {
namespace {
int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
}  // namespace

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    int count = static_cast<int>(RectChildren().size());
    int minColumns = 0, preferredColumns = 0;
    if (m_constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = m_constraintCount;
    } else if (m_constraint == Constraint::FixedRowCount) {
        // Rounds up to hold a partly filled column: 7 children in 3 rows need 3. The small
        // subtraction keeps a quotient a hair above a whole number from adding a column.
        minColumns = preferredColumns = CeilToInt(static_cast<float>(count) / static_cast<float>(m_constraintCount) - 0.001f);
    } else {
        minColumns = 1;
        // Prefers a nearly square grid: 10 children give a root of about 3.16, so 4 columns.
        preferredColumns = CeilToInt(std::sqrt(static_cast<float>(count)));
    }
    float padding = static_cast<float>(Padding().Horizontal());
    // Each column brings one spacing and the last one is taken off: 3 columns of 100 with spacing
    // 10 make 330 - 10 = 320, plus padding.
    SetLayoutInputForAxis(padding + (m_cellSize.x + m_spacing.x) * static_cast<float>(minColumns) - m_spacing.x,
                          padding + (m_cellSize.x + m_spacing.x) * static_cast<float>(preferredColumns) - m_spacing.x,
                          -1.0f, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    int count = static_cast<int>(RectChildren().size());
    int minRows = 0;
    if (m_constraint == Constraint::FixedColumnCount) {
        minRows = CeilToInt(static_cast<float>(count) / static_cast<float>(m_constraintCount) - 0.001f);
    } else if (m_constraint == Constraint::FixedRowCount) {
        minRows = m_constraintCount;
    } else {
        // Rows depend on the rect's width, so that width must already be settled. One spacing is
        // added because the last cell needs none: a width of 320 with cells of 100 and spacing 10
        // gives 330 / 110 = 3 columns. The 0.001 keeps such an exact fit from dropping to 2.
        float width = Self()->GetRect().width;
        int cellCountX = std::max(1, FloorToInt((width - static_cast<float>(Padding().Horizontal()) + m_spacing.x + 0.001f) /
                                                (m_cellSize.x + m_spacing.x)));
        minRows = CeilToInt(static_cast<float>(count) / static_cast<float>(cellCountX));
    }
    float minSpace = static_cast<float>(Padding().Vertical()) + (m_cellSize.y + m_spacing.y) * static_cast<float>(minRows) - m_spacing.y;
    SetLayoutInputForAxis(minSpace, minSpace, -1.0f, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    const auto& children = RectChildren();
    int count = static_cast<int>(children.size());
    if (axis == 0) {
        // Sizes and pins the children to the upper left corner only; the positions need both the
        // width and the height of the rect.
        for (RectTransform* child : children) {
            child->SetAnchors(Vector2(0.0f, 1.0f), Vector2(0.0f, 1.0f));
            child->SetSizeDelta(m_cellSize);
        }
        return;
    }
    Rect r = Self()->GetRect();
    int cellCountX = 1, cellCountY = 1;
    if (m_constraint == Constraint::FixedColumnCount) {
        cellCountX = m_constraintCount;
        if (count > cellCountX) cellCountY = count / cellCountX + (count % cellCountX > 0 ? 1 : 0);
    } else if (m_constraint == Constraint::FixedRowCount) {
        cellCountY = m_constraintCount;
        if (count > cellCountY) cellCountX = count / cellCountY + (count % cellCountY > 0 ? 1 : 0);
    } else {
        // A cell step of zero or less cannot be divided by, so the line is unbounded; the clamps
        // below cut it back to the child count.
        cellCountX = m_cellSize.x + m_spacing.x <= 0.0f
                         ? INT_MAX
                         : std::max(1, FloorToInt((r.width - static_cast<float>(Padding().Horizontal()) + m_spacing.x + 0.001f) /
                                                  (m_cellSize.x + m_spacing.x)));
        cellCountY = m_cellSize.y + m_spacing.y <= 0.0f
                         ? INT_MAX
                         : std::max(1, FloorToInt((r.height - static_cast<float>(Padding().Vertical()) + m_spacing.y + 0.001f) /
                                                  (m_cellSize.y + m_spacing.y)));
    }
    // Splits the corner value into right side (remainder) and lower side (quotient): LowerRight is
    // 3, giving 1 and 1.
    int cornerX = static_cast<int>(m_startCorner) % 2;
    int cornerY = static_cast<int>(m_startCorner) / 2;
    int cellsPerMainAxis, actualX, actualY;
    if (m_startAxis == StartAxis::Horizontal) {
        cellsPerMainAxis = cellCountX;
        // The occupied block, not the room, is what gets aligned: 5 children at 3 per row take at
        // most 3 by 2 cells. The inner maximum of 1 keeps the clamp's upper bound valid with no
        // children.
        actualX = std::clamp(cellCountX, 1, std::max(1, count));
        actualY = std::clamp(cellCountY, 1, std::max(1, CeilToInt(static_cast<float>(count) / static_cast<float>(cellsPerMainAxis))));
    } else {
        cellsPerMainAxis = cellCountY;
        actualY = std::clamp(cellCountY, 1, std::max(1, count));
        actualX = std::clamp(cellCountX, 1, std::max(1, CeilToInt(static_cast<float>(count) / static_cast<float>(cellsPerMainAxis))));
    }
    Vector2 required(static_cast<float>(actualX) * m_cellSize.x + static_cast<float>(actualX - 1) * m_spacing.x,
                     static_cast<float>(actualY) * m_cellSize.y + static_cast<float>(actualY - 1) * m_spacing.y);
    Vector2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
    for (int i = 0; i < count; ++i) {
        int posX, posY;
        // With 3 cells per line, child 5 lands at column 2, row 1 when filling rows, and at column
        // 1, row 2 when filling columns.
        if (m_startAxis == StartAxis::Horizontal) {
            posX = i % cellsPerMainAxis;
            posY = i / cellsPerMainAxis;
        } else {
            posX = i / cellsPerMainAxis;
            posY = i % cellsPerMainAxis;
        }
        // Mirrors the index inside the occupied block: of 3 columns, column 0 becomes 2.
        if (cornerX == 1) posX = actualX - 1 - posX;
        if (cornerY == 1) posY = actualY - 1 - posY;
        RectTransform* child = children[static_cast<std::size_t>(i)];
        SetChildAlongAxis(child, 0, start.x + (m_cellSize.x + m_spacing.x) * static_cast<float>(posX), m_cellSize.x, 1.0f);
        SetChildAlongAxis(child, 1, start.y + (m_cellSize.y + m_spacing.y) * static_cast<float>(posY), m_cellSize.y, 1.0f);
    }
}

}  // namespace Engine
