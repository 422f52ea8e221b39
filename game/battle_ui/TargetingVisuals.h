#pragma once
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Sequence.h"
#include "engine/core/GameObject.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "framework/utils/ObjectPool.h"
#include "framework/utils/PooledObject.h"
#include "game/battle/Car.h"

class Car;
namespace Engine {
class Canvas;
class GameObject;
class LineRenderer;
class RawImage;
}  // namespace Engine

using PointGetter = std::function<Engine::Vector3()>;
using HideCondition = std::function<bool()>;

// One pooled arc between two moving points, redrawn in every late step until it is hidden.
class TargetingArc : public VL::Utils::PooledObject {
public:
    Engine::Handle<Engine::LineRenderer> m_lineRenderer;

    void Show(PointGetter startGetter, PointGetter endGetter, HideCondition hideCondition, float height);
    // Forgets the functions and returns the arc to its pool.
    void Hide();
    void SetColor(Engine::Color colour);
    bool IsShown() const { return static_cast<bool>(startGetter); }

    void LateUpdate() override;

private:
    void Draw();
    PointGetter startGetter;
    PointGetter endGetter;
    HideCondition hideCondition;
    float m_targetingArcHeight = 0.0f;
};

// The arena's arcs: each Show adds one; HideAll takes them all back, optionally after a delay
// on unscaled time. The first live instance registers itself; a later one destroys itself.
class ArcTargeter : public Engine::Component {
public:
    Engine::Handle<TargetingArc> m_targetingArc;
    int m_curveApproximationPrecision = 50;
    float m_targetingArcHeight = 4.0f;
    float m_delayBeforeHidingArcs = 0.0f;

    static ArcTargeter* Instance() { return m_instance.Get(); }
    int CurveApproximationPrecision() const { return m_curveApproximationPrecision; }
    void Show(PointGetter startGetter, PointGetter endGetter, HideCondition hideCondition, Engine::Color colour);
    void HideAll();
    const std::vector<Engine::Handle<TargetingArc>>& ActiveArcs() const { return m_activeTargetingArcs; }
    void Forget(TargetingArc* arc);

    void OnEnable() override;

private:
    void HideShown();
    std::vector<Engine::Handle<TargetingArc>> m_activeTargetingArcs;
    static inline Engine::Handle<ArcTargeter> m_instance;
};

// A screen-space arrow from an origin to a destination on its canvas; its body is a repeating
// texture whose width follows the distance. Starts hidden.
class TargetingArrow : public Engine::Component {
public:
    int m_pixelsPerSegment = 32;
    Engine::Handle<Engine::RawImage> m_targetingLine;
    float m_minimumDistanceToShow = 50.0f;
    float m_distanceOffset = 50.0f;

    static TargetingArrow* Instance() { return m_instance.Get(); }
    bool IsVisible() const;
    void Show();
    void Hide();
    void Set(Engine::Vector3 from, Engine::Vector3 to);
    // The last rotation about z, in degrees, counter-clockwise from the positive x axis.
    float Angle() const { return m_angle; }
    float Distance() const { return dist; }

    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    Engine::Vector3 o{0.0f, 0.0f, 0.0f};
    Engine::Vector3 d{0.0f, 0.0f, 0.0f};
    Engine::Vector3 p2{0.0f, 0.0f, 0.0f};
    float dist = 0.0f;
    float m_angle = 0.0f;
    Engine::Handle<Engine::Canvas> m_canvas;
    static inline Engine::Handle<TargetingArrow> m_instance;
};

// A circle effect on the ground.
class TargetingCircle : public Engine::Component {
public:
    Engine::Handle<Engine::GameObject> m_circleFX;

    static TargetingCircle* Instance() { return m_instance.Get(); }
    void Show(std::optional<Engine::Vector3> position = std::nullopt, std::optional<float> radius = std::nullopt) {
        SetActive(true, position, radius);
    }
    void Hide() { SetActive(false); }
    // The position keeps the circle's own height; the radius becomes its scale on every axis.
    void SetActive(bool active, std::optional<Engine::Vector3> position = std::nullopt,
                   std::optional<float> radius = std::nullopt);

    void OnEnable() override;

private:
    static inline Engine::Handle<TargetingCircle> m_instance;
};

// One pooled line per car, from the car's model to its movement goal. The registry of shown
// lines never outlives them: a line that is destroyed (its scene unloads, also without a match
// end) leaves it, and ClearAll empties it when the arena goes.
class MovementLine : public VL::Utils::PooledObject {
public:
    float m_extraYOffset = 0.5f;
    Engine::Handle<Engine::LineRenderer> m_lineRenderer;

    // Called on the template: the car's line (a new one from the pool the first time) goes to endPos.
    void Show(Car* car, Engine::Vector3 endPos);
    static void Hide(Car* car);
    static void HideAll();
    // Forgets every registration without touching the lines.
    static void ClearAll() { LinesForCars().clear(); }
    static MovementLine* LineFor(Car* car);
    static std::size_t ShownCount() { return LinesForCars().size(); }

    void SetColor(Engine::Color colour);
    bool CanUpdate() const { return m_canUpdate; }
    void SetCanUpdate(bool value) { m_canUpdate = value; }
    void UpdatePositions(std::optional<Engine::Vector3> start = std::nullopt,
                         std::optional<Engine::Vector3> end = std::nullopt);

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    struct Entry {
        Engine::Handle<Car> car;
        Engine::Handle<MovementLine> line;
    };
    static std::unordered_map<const Car*, Entry>& LinesForCars();
    void OnMatchEnded();
    void Unregister();

    Engine::Handle<Car> m_car;
    Engine::Vector3 m_endPos{0.0f, 0.0f, 0.0f};
    bool m_canUpdate = true;
    bool m_subscribed = false;
};
