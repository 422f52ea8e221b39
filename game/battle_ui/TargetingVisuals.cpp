/*
 * Draws the battle's aiming aids: arcs, a screen arrow, a ground circle and movement lines. Arcs
 * and lines are pooled, tracked in a list or a map, and refreshed in LateUpdate; hiding one
 * removes it from that record before it goes back to its pool, so a reused object is not found
 * under its former use. The arrow and the circle are single objects changed in place. The arc
 * targeter, arrow and circle are reached through static instances claimed in OnEnable.
 */
#include "game/battle_ui/TargetingVisuals.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/render/LineRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/utils/QuadraticBezier.h"
#include "game/battle/Car.h"
#include "game/battle/EventDispatcher.h"

namespace {

// The first live instance of a per-scene service wins; a later one destroys itself.
template <class T>
bool RegisterInstance(Engine::Handle<T>& instance, T* self) {
    // A handle to a destroyed object yields null, so a new scene's instance can take the place. An
    // instance enabled a second time finds itself and stays.
    if (T* live = instance.Get(); live && live != self) {
        Engine::Object::Destroy(self);
        return false;
    }
    instance = self;
    return true;
}

}  // namespace

void TargetingArc::Show(PointGetter start, PointGetter end, HideCondition condition, float height) {
    startGetter = std::move(start);
    endGetter = std::move(end);
    hideCondition = std::move(condition);
    m_targetingArcHeight = height;
    // Drawn at once, so a reused arc does not show its former shape until the next late step. The
    // hide condition is first asked in that step.
    Draw();
}

void TargetingArc::Draw() {
    Engine::LineRenderer* line = m_lineRenderer.Get();
    if (!line || !startGetter || !endGetter) return;
    // At least one segment, since zero would make the division below 0/0. Without a targeter 50
    // segments are used.
    const int n = ArcTargeter::Instance() ? std::max(1, ArcTargeter::Instance()->CurveApproximationPrecision()) : 50;
    const VL::Utils::QuadraticBezier curve =
        VL::Utils::QuadraticBezier::Arc(startGetter(), endGetter(), m_targetingArcHeight);
    std::vector<Engine::Vector3> points;
    points.reserve(static_cast<std::size_t>(n) + 1);
    // The bound is inclusive because n segments need n + 1 points: with n = 50 the parameter runs
    // 0, 0.02 and so on up to exactly 1, which puts the last point on the arc's end.
    for (int i = 0; i <= n; ++i) points.push_back(curve.PositionAt(static_cast<float>(i) / static_cast<float>(n)));
    line->SetPositionCount(static_cast<int>(points.size()));
    line->SetPositions(std::move(points));
}

void TargetingArc::LateUpdate() {
    // An arc idle in its pool has no start function and does nothing here.
    if (!startGetter) return;
    if (hideCondition && hideCondition())
        Hide();
    else
        Draw();
}

void TargetingArc::Hide() {
    // Clearing this function is what makes IsShown false and stops LateUpdate from drawing.
    startGetter = nullptr;
    endGetter = nullptr;
    hideCondition = nullptr;
    m_targetingArcHeight = 0.0f;
    // Done before the return to the pool; otherwise the list could still hold this arc when it is
    // handed out again.
    if (ArcTargeter* targeter = ArcTargeter::Instance()) targeter->Forget(this);
    ReturnToPool();
}

void TargetingArc::SetColor(Engine::Color colour) {
    if (Engine::LineRenderer* line = m_lineRenderer.Get()) {
        line->SetStartColor(colour);
        line->SetEndColor(colour);
    }
}

void ArcTargeter::OnEnable() { RegisterInstance(m_instance, this); }

void ArcTargeter::Show(PointGetter startGetter, PointGetter endGetter, HideCondition hideCondition,
                       Engine::Color colour) {
    TargetingArc* source = m_targetingArc.Get();
    TargetingArc* arc = source ? source->GetPooledInstance<TargetingArc>() : nullptr;
    if (!arc) return;
    arc->Show(std::move(startGetter), std::move(endGetter), std::move(hideCondition), m_targetingArcHeight);
    // Set on each use, as a pooled arc may still carry the colour of its last one.
    arc->SetColor(colour);
    m_activeTargetingArcs.emplace_back(arc);
}

void ArcTargeter::Forget(TargetingArc* arc) {
    // Entries whose arc has been destroyed are dropped along the way.
    std::erase_if(m_activeTargetingArcs, [arc](const Engine::Handle<TargetingArc>& h) { return !h || h.Get() == arc; });
}

void ArcTargeter::HideShown() {
    while (!m_activeTargetingArcs.empty()) {
        Engine::Handle<TargetingArc> last = m_activeTargetingArcs.back();
        // Popped before Hide, because Hide calls Forget, which erases from this same list. Popping
        // also lets the loop end when the handle is dead.
        m_activeTargetingArcs.pop_back();
        if (TargetingArc* arc = last.Get()) arc->Hide();
    }
}

void ArcTargeter::HideAll() {
    if (m_delayBeforeHidingArcs > 0.0f) {
        Engine::Handle<ArcTargeter> self(this);
        // The list is read when the call fires, so arcs added during the delay are hidden too.
        Engine::Tween::DelayedCall(
            m_delayBeforeHidingArcs,
            [self] {
                if (ArcTargeter* targeter = self.Get()) targeter->HideShown();
            },
            true);
    } else {
        HideShown();
    }
}

void TargetingArrow::OnEnable() { RegisterInstance(m_instance, this); }

void TargetingArrow::Start() {
    m_canvas = GetGameObject()->GetComponentInParent<Engine::Canvas>(true);
    Hide();
}

bool TargetingArrow::IsVisible() const { return m_targetingLine && m_targetingLine->Enabled(); }

void TargetingArrow::Show() {
    if (m_targetingLine) m_targetingLine->SetEnabled(true);
}

void TargetingArrow::Hide() {
    if (m_targetingLine) m_targetingLine->SetEnabled(false);
}

// Stores the two ends and reveals the arrow; rotation and length follow in the next Update.
void TargetingArrow::Set(Engine::Vector3 from, Engine::Vector3 to) {
    Engine::RawImage* body = m_targetingLine.Get();
    if (!body) return;
    if (!body->Enabled()) body->SetEnabled(true);
    o = from;
    body->GetTransform()->SetPosition(from);
    d = to;
}

void TargetingArrow::Update() {
    Engine::RawImage* body = m_targetingLine.Get();
    if (!body || !body->Enabled()) return;
    dist = std::hypot(d.x - o.x, d.y - o.y);
    const float s = m_canvas ? m_canvas->ScaleFactor() : 1.0f;

    p2 = o + Engine::Vector3{d.x - o.x, 0.0f, 0.0f} * s;
    // The angle is unsigned and measured from the horizontal on the destination's side, so the
    // branches below place it in the right quadrant. From the origin, (100, 100) gives 45, (-100,
    // 100) gives 180 - 45 = 135, (-100, -100) gives 45 + 180 = 225 and (100, -100) gives -45.
    float a = Engine::Vector3::Angle(p2 - o, d - o);
    if (o.y < d.y) {
        if (d.x < o.x) a = 180.0f - a;
    } else {
        a = o.x > d.x ? a + 180.0f : -a;
    }
    m_angle = a;
    GetTransform()->SetLocalRotation(Engine::Quaternion::Euler(0.0f, 0.0f, a));

    auto* rect = dynamic_cast<Engine::RectTransform*>(body->GetTransform());
    if (!rect) return;
    // With both defaults at 50 and a scale of 1, a distance of 90 leaves 40 and collapses the
    // body, while 100 is enough to show it. The image stays enabled, so IsVisible still answers
    // true.
    if (dist - m_distanceOffset < m_minimumDistanceToShow * s) {
        rect->SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Horizontal, 0.0f);
        return;
    }
    Engine::Rect uv = body->UvRect();
    // A distance of 320 at 32 pixels per segment repeats the texture 10 times. A setting of zero
    // or less keeps the present width and avoids the division.
    uv.width = m_pixelsPerSegment > 0 ? dist / static_cast<float>(m_pixelsPerSegment) : uv.width;
    body->SetUvRect(uv);
    // Pixels become canvas units: a distance of 250 less 50, at a scale of 2, gives a width of
    // 100.
    rect->SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Horizontal, (dist - m_distanceOffset) / s);
}

void TargetingCircle::OnEnable() { RegisterInstance(m_instance, this); }

// Position and radius are applied even when switching off; an omitted one keeps its last value.
void TargetingCircle::SetActive(bool active, std::optional<Engine::Vector3> position, std::optional<float> radius) {
    Engine::GameObject* circle = m_circleFX.Get();
    if (!circle) return;
    circle->SetActive(active);
    Engine::Transform* t = circle->GetTransform();
    if (position) t->SetPosition({position->x, t->Position().y, position->z});
    if (radius) t->SetLocalScale({*radius, *radius, *radius});
}

// One map shared by all lines, living as long as the program. Its keys serve only for lookup and
// may point to destroyed cars, so liveness is judged by the handles in the entry.
std::unordered_map<const Car*, MovementLine::Entry>& MovementLine::LinesForCars() {
    static std::unordered_map<const Car*, Entry> lines;
    return lines;
}

MovementLine* MovementLine::LineFor(Car* car) {
    auto& lines = LinesForCars();
    auto it = lines.find(car);
    if (it == lines.end()) return nullptr;
    // A new car may be created at a dead car's address; testing the car's handle keeps it from
    // inheriting the old line.
    if (!it->second.line || !it->second.car) {
        lines.erase(it);
        return nullptr;
    }
    return it->second.line.Get();
}

void MovementLine::Show(Car* car, Engine::Vector3 endPos) {
    if (!car) return;
    MovementLine* line = LineFor(car);
    if (!line) {
        line = GetPooledInstance<MovementLine>();
        if (!line) return;
        LinesForCars()[car] = Entry{Engine::Handle<Car>(car), Engine::Handle<MovementLine>(line)};
    }
    line->m_car = car;
    line->m_endPos = endPos;
    line->UpdatePositions();
}

void MovementLine::Hide(Car* car) {
    auto& lines = LinesForCars();
    auto it = lines.find(car);
    if (it == lines.end()) return;
    // Copied out first, because erasing the entry invalidates the iterator.
    Engine::Handle<MovementLine> handle = it->second.line;
    lines.erase(it);
    if (MovementLine* line = handle.Get()) {
        line->m_car = nullptr;
        line->m_endPos = {0.0f, 0.0f, 0.0f};
        line->ReturnToPool();
    }
}

void MovementLine::HideAll() {
    // The keys are collected first, since Hide erases from the map and would break a loop running
    // over it.
    std::vector<const Car*> cars;
    for (const auto& [car, entry] : LinesForCars()) cars.push_back(car);
    for (const Car* car : cars) Hide(const_cast<Car*>(car));
}

void MovementLine::SetColor(Engine::Color colour) {
    if (Engine::LineRenderer* line = m_lineRenderer.Get()) {
        line->SetStartColor(colour);
        line->SetEndColor(colour);
    }
}

void MovementLine::UpdatePositions(std::optional<Engine::Vector3> start, std::optional<Engine::Vector3> end) {
    Engine::LineRenderer* line = m_lineRenderer.Get();
    if (!line) return;
    // Given ends count only as a pair; if either is missing, both are replaced by the car's
    // position and the stored goal.
    if (!start || !end) {
        Car* car = m_car.Get();
        if (!car) return;
        start = car->PositionModel() + Engine::Vector3{0.0f, m_extraYOffset, 0.0f};
        end = m_endPos;
    }
    line->SetPositionCount(2);
    line->SetPositions({*start, *end});
}

void MovementLine::Start() {
    if (!m_lineRenderer) m_lineRenderer = GetComponent<Engine::LineRenderer>();
    if (EventDispatcher::Initialized()) {
        EventDispatcher::Instance()->OnMatchEnded.Add(this, &MovementLine::OnMatchEnded);
        m_subscribed = true;
    }
}

void MovementLine::LateUpdate() {
    // Switching updates off also suspends the check for a dead or inactive car.
    if (!m_canUpdate) return;
    Car* car = m_car.Get();
    if (car && (car->IsDead() || !car->GetGameObject()->ActiveInHierarchy())) {
        Hide(car);
        return;
    }
    UpdatePositions();
}

void MovementLine::Unregister() {
    // Matched by line and not by car, so it works even when the car is already gone.
    std::erase_if(LinesForCars(), [this](const auto& pair) {
        MovementLine* line = pair.second.line.Get();
        return line == this || !line;
    });
}

void MovementLine::OnMatchEnded() {
    // An idle line in the pool has no car and leaves here, so it is not returned a second time.
    if (!m_car) return;
    if (m_subscribed && EventDispatcher::Initialized()) {
        EventDispatcher::Instance()->OnMatchEnded.Remove(this, &MovementLine::OnMatchEnded);
        m_subscribed = false;
    }
    Unregister();
    m_car = nullptr;
    ReturnToPool();
}

void MovementLine::OnDestroy() {
    // The map outlives the scene, so a destroyed line has to take itself out.
    Unregister();
    VL::Utils::PooledObject::OnDestroy();
}
