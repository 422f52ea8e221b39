#pragma once
#include <deque>

#include "engine/math/Color.h"
#include "engine/render/Renderer.h"

namespace Engine {

// A trail left behind a moving object, as data: while emitting, each frame (after every
// LateUpdate) it records the object's world position when it has moved at least
// MinVertexDistance from the last point, and it drops points older than Time seconds of
// scaled time.
class TrailRenderer : public Renderer {
public:
    struct Point {
        Vector3 position;
        float time;  // scaled time when it was recorded
    };

    // Lifetime of a point in seconds.
    float Time() const { return m_time; }
    void SetTime(float seconds) { m_time = seconds; }
    float MinVertexDistance() const { return m_minVertexDistance; }
    void SetMinVertexDistance(float distance) { m_minVertexDistance = distance; }
    bool Emitting() const { return m_emitting; }
    void SetEmitting(bool emitting) { m_emitting = emitting; }
    Color StartColor() const { return m_startColor; }
    void SetStartColor(Color color) { m_startColor = color; }
    Color EndColor() const { return m_endColor; }
    void SetEndColor(Color color) { m_endColor = color; }
    float StartWidth() const { return m_startWidth; }
    void SetStartWidth(float width) { m_startWidth = width; }
    float EndWidth() const { return m_endWidth; }
    void SetEndWidth(float width) { m_endWidth = width; }

    // Points oldest first.
    const std::deque<Point>& Points() const { return m_points; }
    int PositionCount() const { return static_cast<int>(m_points.size()); }
    Vector3 GetPosition(int index) const;
    void AddPosition(Vector3 position);
    // Forgets every point.
    void Clear() { m_points.clear(); }

    // The box around the points and the object's position, grown by half the larger width.
    Engine::Bounds GetBounds() const override;

    // Called by the render world once per frame.
    void Tick();

    void OnEnable() override;
    void OnDisable() override;

private:
    float m_time = 5.0f;
    float m_minVertexDistance = 0.1f;
    bool m_emitting = true;
    Color m_startColor = Color::White();
    Color m_endColor = Color::White();
    float m_startWidth = 1.0f;
    float m_endWidth = 1.0f;
    std::deque<Point> m_points;
};

}  // namespace Engine
