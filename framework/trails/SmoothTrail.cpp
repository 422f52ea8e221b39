/*
 * Turns the object's movement into a smooth ribbon. Update either commits a new control point or
 * slides the newest one to the object, then hands over to TrailBase::Update, which ages the points
 * and calls back into UpdateTrail to lay them on curves between the control points. The two
 * histories are tied by index: control point c owns trail point c * (PointsBetweenControlPoints +
 * 1), so both must be fed together, through OnStartEmit and AddControlPoint.
 */
#include "framework/trails/SmoothTrail.h"

#include <utility>
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

namespace VL::Trails {

using Engine::Vector3;

namespace {

// The end points weigh 0.7 and the handles 0.3.
constexpr float kCrease = 0.3f;

// The weights GetPointAlongCurve gives its four points at s, and their sum.
struct CurveWeights {
    float a, b, c, e, weight;
};

// The weights add up to 1 only by chance, so the sum goes along for PointWith to divide by. At s =
// 0.5 and crease 0.3 they are 0.0875, 0.1125, 0.1125 and 0.0875, with the sum 0.4.
CurveWeights WeightsAt(float s, float crease) {
    const float oneMinus = 1.0f - s;
    const float a = (1.0f - crease) * oneMinus * oneMinus * oneMinus;
    const float b = crease * 3.0f * oneMinus * oneMinus * s;
    const float c = crease * 3.0f * oneMinus * s * s;
    const float e = (1.0f - crease) * s * s * s;
    return {a, b, c, e, a + b + c + e};
}

// Each end point comes before its own handle in the parameters, so the order is not the usual one
// of the four Bézier points.
Vector3 PointWith(const CurveWeights& w, Vector3 start, Vector3 startHandle, Vector3 end, Vector3 endHandle, float s) {
    // Only a crease of 1 at either end makes every weight 0; the curve then ends at its handles'
    // end points rather than dividing by zero.
    if (w.weight == 0.0f) return s < 0.5f ? start : end;
    return (start * w.a + startHandle * w.b + endHandle * w.c + end * w.e) / w.weight;
}

}  // namespace

// Written out because the unique_ptr member rules out a default copy. The last position, the
// distance and the control points keep their initial values.
SmoothTrail::SmoothTrail(const SmoothTrail& other)
    : TrailBase(other),
      MinControlPointDistance(other.MinControlPointDistance),
      MaxControlPoints(other.MaxControlPoints),
      PointsBetweenControlPoints(other.PointsBetweenControlPoints) {}

void SmoothTrail::Start() { _lastPosition = GetTransform()->Position(); }

void SmoothTrail::Reset() {
    TrailBase::Reset();
    MinControlPointDistance = 0.1f;
    MaxControlPoints = 15;
    PointsBetweenControlPoints = 4;
}

void SmoothTrail::OnStartEmit() {
    _lastPosition = GetTransform()->Position();
    _distanceMoved = 0.0f;
    // A new buffer for each emission keeps the new strip from joining the old one, and it is where
    // a changed MaxControlPoints takes effect. PointsBetweenControlPoints must not change during
    // an emission, since UpdateTrail uses its current value to find points laid earlier.
    _controlPoints = std::make_unique<Utils::CircularBuffer<ControlPoint>>(MaxControlPoints);
    ControlPoint first{_lastPosition, {}};
    if (TrailData.UseForwardOverride) first.forward = OverrideForward();
    _controlPoints->Add(first);
    // One trail point goes with the first control point and AddControlPoint brings the second with
    // its group. With 4 in between that is 1 + 5 = 6 points, the control points owning indexes 0
    // and 5. The first stays as the anchor and the second follows the object.
    AddPoint(TrailPoint{}, _lastPosition);
    AddControlPoint(_lastPosition);
}

void SmoothTrail::AddControlPoint(Vector3 position) {
    // The <= gives one point for the control point itself on top of the in-between ones. They all
    // start at the same place with age 0; UpdateTrail spreads them out.
    for (int i = 0; i <= PointsBetweenControlPoints; ++i) AddPoint(TrailPoint{}, position);
    ControlPoint point{position, {}};
    if (TrailData.UseForwardOverride) point.forward = OverrideForward();
    if (_controlPoints) _controlPoints->Add(point);
}

void SmoothTrail::OnTranslate(Vector3 offset) {
    // Moving the last position too keeps the shift from counting as travel in the next Update. The
    // control points must move as well, or UpdateTrail would put the shifted trail points back.
    _lastPosition = _lastPosition + offset;
    if (!_controlPoints) return;
    for (int i = 0; i < _controlPoints->Count(); ++i) {
        ControlPoint point = (*_controlPoints)[i];
        point.p = point.p + offset;
        _controlPoints->Set(i, point);
    }
}

void SmoothTrail::Update() {
    if (m_Emit && _controlPoints) {
        const Vector3 position = GetTransform()->Position();
        _distanceMoved += Vector3::Distance(_lastPosition, position);
        // The test against 0 keeps an object at rest from adding control points when
        // MinControlPointDistance is 0. At 0.04 a frame and a minimum of 0.1, the sums 0.04 and
        // 0.08 slide the newest point and 0.12 adds one.
        if (!Engine::Mathf::Approximately(_distanceMoved, 0.0f) && _distanceMoved >= MinControlPointDistance) {
            AddControlPoint(position);
            // The overshoot is dropped, not carried into the next stretch.
            _distanceMoved = 0.0f;
        } else if (_controlPoints->Count() > 0) {
            const int newest = _controlPoints->Count() - 1;
            ControlPoint point = (*_controlPoints)[newest];
            point.p = position;
            if (TrailData.UseForwardOverride) point.forward = OverrideForward();
            _controlPoints->Set(newest, point);
        }
        _lastPosition = position;
    }
    // Comes last so that UpdateTrail already sees this frame's control points.
    TrailBase::Update();
}

void SmoothTrail::UpdateTrail(TrailMesh& strip, float) {
    // The control points belong to the strip being fed, so applying them to a fading strip would
    // bend it into the new one's shape.
    if (!strip.IsActiveTrail || !strip.Points || !_controlPoints) return;
    const auto points = strip.Points->MutableEntries();
    const auto controls = _controlPoints->Entries();
    const int count = static_cast<int>(controls.size());
    const int between = PointsBetweenControlPoints;
    const bool facing = TrailData.UseForwardOverride;
    // The mapping assumes the trail buffer holds every mapped point; stop where it does not.
    const int available = static_cast<int>(points.size());
    auto p = [&](int c) { return controls[static_cast<size_t>(c)].p; };
    auto at = [&](int i) -> TrailPoint& { return points[static_cast<size_t>(i)]; };
    // The curve's weights at each in-between point, the same for every pair of control points.
    static std::vector<std::pair<float, CurveWeights>> weights;  // main thread only
    // clear keeps the capacity, so the static vector does not allocate again each frame.
    weights.clear();
    for (int m = 0; m < between; ++m) {
        // With 4 in between, s is 0.2, 0.4, 0.6 and 0.8; 0 and 1 are the control points
        // themselves.
        const float s = static_cast<float>(m + 1) / static_cast<float>(between + 1);
        weights.emplace_back(s, WeightsAt(s, kCrease));
    }

    int i = 0;
    for (int c = 0; c < count; ++c) {
        if (i >= available) return;
        TrailPoint& head = at(i);
        head.Position = p(c);
        if (facing) head.Forward = controls[static_cast<size_t>(c)].forward;
        ++i;
        if (c == count - 1) break;

        const Vector3 from = p(c), to = p(c + 1);
        const float d = Vector3::Distance(from, to);
        // The handle at a control point runs parallel to the line between its two neighbours,
        // which makes adjoining curves meet without a corner. For control points (0,0), (1,0),
        // (1,1) the handles around the middle one are about (0.65,-0.35) and (1.35,0.35), opposite
        // each other. At either end of the trail the missing neighbour is replaced by the point
        // itself, so the handle aims straight along the segment.
        const Vector3 h1 = from + (to - p(c == 0 ? 0 : c - 1)).Normalized() * (d / 2.0f);
        const Vector3 h2 = to + (from - p(c + 1 == count - 1 ? c + 1 : c + 2)).Normalized() * (d / 2.0f);
        if (i + between >= available) return;
        const TrailPoint a = at(i - 1);
        const TrailPoint b = at(i + between);
        for (int m = 0; m < between; ++m) {
            const auto& [s, w] = weights[static_cast<size_t>(m)];
            TrailPoint& point = at(i + m);
            point.Position = PointWith(w, from, h1, to, h2, s);
            // The points of a group were added together and would all fade at once, so their ages
            // are spread between the two control points: with ages 0.5 and 0.1, s = 0.2 gives
            // 0.42.
            point.TimeActive = Engine::Mathf::Lerp(a.TimeActive, b.TimeActive, s);
            if (facing) point.Forward = Vector3::Lerp(a.Forward, b.Forward, s);
        }
        i += between;
    }

    if (count < 2) return;
    // Only the stretch between the last two control points is measured again, because AddPoint
    // measured it while its points still lay on one spot. With 3 control points and 4 in between,
    // points 6 to 10 are redone, starting from the distance of point 5.
    const int from = (count - 2) * (between + 1);
    const int to = (count - 1) * (between + 1);
    for (int j = from + 1; j <= to && j < available; ++j) {
        const TrailPoint& previous = at(j - 1);
        TrailPoint& point = at(j);
        point.Distance = previous.Distance + Vector3::Distance(previous.Position, point.Position);
    }
}

// Shares its two helpers with UpdateTrail, which calls them directly so as to work out the weights
// once a frame instead of once a point.
Vector3 SmoothTrail::GetPointAlongCurve(Vector3 start, Vector3 startHandle, Vector3 end, Vector3 endHandle, float s,
                                        float crease) {
    return PointWith(WeightsAt(s, crease), start, startHandle, end, endHandle, s);
}

}  // namespace VL::Trails
