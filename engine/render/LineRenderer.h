#pragma once
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Renderer.h"

namespace Engine {

// A polyline as data: its points (in world space, or in the object's space when
// UseWorldSpace is off), and its colour and width at the start and at the end.
class LineRenderer : public Renderer {
public:
    int PositionCount() const { return static_cast<int>(m_positions.size()); }
    // Grows with points at the origin or drops points from the end; negative counts as 0.
    void SetPositionCount(int count);
    // Out-of-range indices read as the zero vector and are ignored on write.
    Vector3 GetPosition(int index) const;
    void SetPosition(int index, Vector3 position);
    const std::vector<Vector3>& Positions() const { return m_positions; }
    void SetPositions(std::vector<Vector3> positions) { m_positions = std::move(positions); }

    bool UseWorldSpace() const { return m_useWorldSpace; }
    void SetUseWorldSpace(bool worldSpace) { m_useWorldSpace = worldSpace; }
    Color StartColor() const { return m_startColor; }
    void SetStartColor(Color color) { m_startColor = color; }
    Color EndColor() const { return m_endColor; }
    void SetEndColor(Color color) { m_endColor = color; }
    float StartWidth() const { return m_startWidth; }
    void SetStartWidth(float width) { m_startWidth = width; }
    float EndWidth() const { return m_endWidth; }
    void SetEndWidth(float width) { m_endWidth = width; }

    // The points in world space.
    std::vector<Vector3> WorldPositions() const;
    // The box around the world points, grown by half the larger width; a line without points
    // has an empty box at the object's position.
    Engine::Bounds GetBounds() const override;

private:
    std::vector<Vector3> m_positions;
    bool m_useWorldSpace = true;
    Color m_startColor = Color::White();
    Color m_endColor = Color::White();
    float m_startWidth = 1.0f;
    float m_endWidth = 1.0f;
};

}  // namespace Engine
