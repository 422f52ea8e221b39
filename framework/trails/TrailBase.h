#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "framework/trails/TrailDesc.h"
#include "framework/trails/TrailMesh.h"

namespace VL::Trails {

// The base of every ribbon trail. While Emit is on, the subclass feeds points into the active
// strip; every frame the strips age by the scaled delta (so they freeze at time scale 0) and
// are submitted to the shared batcher, which builds them facing the main camera (its view
// direction in the trail's per-frame step) and draws them in the late step. Turning Emit off leaves the active strip fading until its youngest point
// outlives the lifetime; turning it on again starts a new strip, so several fading strips can
// coexist.
class TrailBase : public Engine::Component {
public:
    TrailBase() = default;
    // A copy takes the look and the emit switch; its strips start afresh.
    TrailBase(const TrailBase& other);
    ~TrailBase() override;

    void Awake() override;
    void Start() override {}
    void LateUpdate() override;
    // The base per-frame step; a subclass feeds its points first and then calls it.
    void Update() override;
    void OnDestroy() override;
    // A trail whose object is switched off drops its strips and counts as not emitting, so
    // that when the object comes back (a pooled projectile fired again) a fresh strip starts
    // where it is instead of one joining its last place to the new one.
    void OnDisable() override;

    // The defaults: a description with Lifetime 1, a white gradient and a size curve from 1
    // to 0 with flat tangents.
    virtual void Reset();

    // Moves every point of the active and the fading strips by offset (a shift of the world
    // under the trail), then calls OnTranslate.
    void Translate(Engine::Vector3 offset);
    // 1 when the active strip has a live point, plus the number of fading strips.
    int NumSegments() const;
    // The points of strip younger than the lifetime.
    int NumberOfActivePoints(const TrailMesh& strip) const;

    // The strip being fed (null while not emitting) and the fading ones, oldest stop first.
    const TrailMesh* ActiveTrail() const { return m_ActiveTrail.get(); }
    const std::vector<std::unique_ptr<TrailMesh>>& FadingTrails() const { return m_FadingTrails; }

    TrailDesc TrailData;
    // The emit switch, set on the template or by whatever drives the object.
    bool Emit = false;

protected:
    virtual void OnStopEmit() {}
    virtual void OnStartEmit() {}
    virtual void OnTranslate(Engine::Vector3 /*offset*/) {}
    // The capacity of a new strip.
    virtual int GetMaxNumberOfPoints() const = 0;
    // Called for every new point before its distance and facing are set.
    virtual void InitialiseNewPoint(TrailPoint& /*point*/) {}
    // Called every frame for every drawn strip before it is submitted.
    virtual void UpdateTrail(TrailMesh& /*strip*/, float /*deltaTime*/) {}

    // Appends a point at position to the active strip; nothing without one.
    void AddPoint(TrailPoint point, Engine::Vector3 position);
    // The facing of a new point: the normalised override, in world space when relative.
    Engine::Vector3 OverrideForward() const;

    bool m_Emit = false;
    std::unique_ptr<TrailMesh> m_ActiveTrail;
    std::vector<std::unique_ptr<TrailMesh>> m_FadingTrails;
    Engine::Handle<Engine::Transform> _t;

private:
    void StartStrip();
    void DropStrips();
    // Ages and updates one strip and submits it to be built facing cameraForward.
    void DrawStrip(TrailMesh& strip, float deltaTime, Engine::Vector3 cameraForward);
    void CheckEmitChange();
    bool m_acquired = false;
};

}  // namespace VL::Trails
