/*
 * Runs the life of a trail's strips: Emit opens one, Update ages and submits it along with the
 * fading ones, and a strip is dropped once no live point is left. Emit is the requested state and
 * m_Emit the one acted on; CheckEmitChange brings them together at the end of Update. Submitting
 * only queues a strip with the shared TrailRenderer, and LateUpdate sets off the drawing. Each
 * trail holds one use of that renderer from Awake until it is destroyed.
 */
#include "framework/trails/TrailBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "framework/trails/TrailRenderer.h"

namespace VL::Trails {

using Engine::Vector3;

float TrailDesc::DefaultSize(float t) {
    const float x = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    // One minus a smoothstep: at 0.25 this is 1 - 0.0625 * 2.5, about 0.84.
    return 1.0f - x * x * (3.0f - 2.0f * x);
}

Engine::Color TrailDesc::DefaultColor(float) { return Engine::Color::White(); }

// m_acquired stays false in the copy, so it cannot release a use of the renderer it has not taken
// in its own Awake.
TrailBase::TrailBase(const TrailBase& other) : Component(other), TrailData(other.TrailData), Emit(other.Emit) {}

TrailBase::~TrailBase() {
    // Covers a trail destroyed without OnDestroy, which clears the flag so that the use is given
    // back once. The strips are destroyed after this body; their Dispose copes with the renderer's
    // lists being gone.
    if (m_acquired) TrailRenderer::Release();
}

void TrailBase::Awake() {
    TrailRenderer::Acquire();
    m_acquired = true;
    m_FadingTrails.clear();
    _t = GetTransform();
    m_Emit = Emit;
    if (m_Emit) {
        // The strip must exist before OnStartEmit, because AddPoint ignores points while there is
        // none.
        StartStrip();
        OnStartEmit();
    }
}

void TrailBase::Reset() {
    TrailData.Lifetime = 1.0f;
    TrailData.ColorOverLife = &TrailDesc::DefaultColor;
    TrailData.SizeOverLife = &TrailDesc::DefaultSize;
}

void TrailBase::StartStrip() {
    m_ActiveTrail = std::make_unique<TrailMesh>(GetMaxNumberOfPoints());
    m_ActiveTrail->IsActiveTrail = true;
}

void TrailBase::Update() {
    TrailRenderer::BeginFrame();
    const float delta = Engine::Time::DeltaTime();
    // The main camera's view direction, which the strips face; it does not move between them.
    const Engine::Camera* camera = m_ActiveTrail || !m_FadingTrails.empty() ? Engine::Camera::Main() : nullptr;
    const Vector3 cameraForward =
        camera && camera->GetTransform() ? camera->GetTransform()->Forward() : Vector3::Forward();
    if (m_ActiveTrail) DrawStrip(*m_ActiveTrail, delta, cameraForward);
    // Goes backwards so that erasing a strip does not shift those still to be visited. The live
    // points are counted before this frame's ageing, so a strip whose last point expires in
    // DrawStrip goes in the next Update.
    for (size_t i = m_FadingTrails.size(); i-- > 0;) {
        TrailMesh& strip = *m_FadingTrails[i];
        if (NumberOfActivePoints(strip) > 0) {
            DrawStrip(strip, delta, cameraForward);
        } else {
            strip.Dispose();
            m_FadingTrails.erase(m_FadingTrails.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // Comes after the drawing, so a strip started here is first aged and submitted in the next
    // Update.
    CheckEmitChange();
}

void TrailBase::DrawStrip(TrailMesh& strip, float deltaTime, Vector3 cameraForward) {
    if (!strip.Points) return;
    const auto points = strip.Points->MutableEntries();
    // Ageing comes before UpdateTrail, which may derive ages from other points. The history is
    // visited in two parts, as the buffer's entries come as a pair of ranges.
    for (TrailPoint& point : points.first) point.TimeActive += deltaTime;
    for (TrailPoint& point : points.second) point.TimeActive += deltaTime;
    UpdateTrail(strip, deltaTime);
    // The renderer keeps the addresses of the strip and of TrailData until the meshes are written.
    // TrailData is declared before the strips and so outlives them, and disposing a strip
    // withdraws its submission.
    TrailRenderer::Render(&strip, TrailData.TrailMaterial.Get(), GetGameObject()->Layer(), TrailData, cameraForward);
}

void TrailBase::CheckEmitChange() {
    // Switching Emit off and on again between two Updates goes unnoticed, and the strip carries
    // on.
    if (Emit == m_Emit) return;
    m_Emit = Emit;
    if (m_Emit) {
        StartStrip();
        OnStartEmit();
        return;
    }
    // OnStopEmit still finds the strip in m_ActiveTrail; it moves to the fading list afterwards.
    OnStopEmit();
    if (m_ActiveTrail) {
        m_ActiveTrail->IsActiveTrail = false;
        m_FadingTrails.push_back(std::move(m_ActiveTrail));
    }
}

void TrailBase::LateUpdate() { TrailRenderer::EndFrame(); }

void TrailBase::OnDestroy() {
    if (m_acquired) {
        m_acquired = false;
        TrailRenderer::Release();
    }
    DropStrips();
}

void TrailBase::OnDisable() {
    DropStrips();
    // Emit itself is left alone, so if it is still on, the next Update sees the difference and
    // starts a strip.
    m_Emit = false;
}

void TrailBase::DropStrips() {
    if (m_ActiveTrail) m_ActiveTrail->Dispose();
    m_ActiveTrail.reset();
    for (auto& strip : m_FadingTrails) strip->Dispose();
    m_FadingTrails.clear();
}

void TrailBase::Translate(Vector3 offset) {
    auto shift = [&](TrailMesh* strip) {
        if (!strip || !strip->Points) return;
        const auto points = strip->Points->MutableEntries();
        // Distance needs no change, since a common offset leaves the lengths between points as
        // they were.
        for (TrailPoint& point : points.first) point.Position = point.Position + offset;
        for (TrailPoint& point : points.second) point.Position = point.Position + offset;
    };
    shift(m_ActiveTrail.get());
    for (auto& strip : m_FadingTrails) shift(strip.get());
    OnTranslate(offset);
}

int TrailBase::NumSegments() const {
    int count = m_ActiveTrail && NumberOfActivePoints(*m_ActiveTrail) > 0 ? 1 : 0;
    return count + static_cast<int>(m_FadingTrails.size());
}

int TrailBase::NumberOfActivePoints(const TrailMesh& strip) const {
    return strip.NumberOfActivePoints(TrailData.Lifetime);
}

Vector3 TrailBase::OverrideForward() const {
    const Vector3 forward = TrailData.ForwardOverride.Normalized();
    const Engine::Transform* transform = _t.Get();
    return TrailData.ForwardOverrideRelative && transform ? transform->TransformDirection(forward) : forward;
}

void TrailBase::AddPoint(TrailPoint point, Vector3 position) {
    if (!m_ActiveTrail || !m_ActiveTrail->Points) return;
    Utils::CircularBuffer<TrailPoint>& points = *m_ActiveTrail->Points;
    const bool empty = points.Count() == 0;
    const TrailPoint newest = empty ? TrailPoint{} : points[points.Count() - 1];
    point.Position = position;
    // Index goes on counting when the full buffer drops old points, so it is not a position in the
    // buffer.
    point.Index = empty ? 0 : newest.Index + 1;
    // Position and Index are already set for the hook, while Distance, and Forward under an
    // override, are overwritten after it.
    InitialiseNewPoint(point);
    point.Distance = empty ? 0.0f : newest.Distance + Vector3::Distance(newest.Position, position);
    if (TrailData.UseForwardOverride) point.Forward = OverrideForward();
    points.Add(point);
}

}  // namespace VL::Trails
