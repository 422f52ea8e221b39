/*
 * Sums the distance travelled while emitting and records a trail point when the sum reaches
 * MinVertexDistance.
 */
#include "framework/trails/SimpleTrail.h"

namespace VL::Trails {

void SimpleTrail::Start() { _lastPosition = GetTransform()->Position(); }

void SimpleTrail::Reset() {
    TrailBase::Reset();
    MinVertexDistance = 0.1f;
}

void SimpleTrail::OnStartEmit() {
    _lastPosition = GetTransform()->Position();
    _distanceMoved = 0.0f;
}

// Shifts the reference too, so the offset is not counted as travel.
void SimpleTrail::OnTranslate(Engine::Vector3 offset) { _lastPosition = _lastPosition + offset; }

void SimpleTrail::Update() {
    if (m_Emit) {
        const Engine::Vector3 position = GetTransform()->Position();
        _distanceMoved += Engine::Vector3::Distance(_lastPosition, position);
        // The zero test keeps a resting object from adding points when MinVertexDistance is 0.
        if (_distanceMoved != 0.0f && _distanceMoved >= MinVertexDistance) {
            AddPoint(TrailPoint{}, position);
            // Any excess is dropped: at 0.1, a 0.25 step adds one point.
            _distanceMoved = 0.0f;
        }
        _lastPosition = position;
    }
    TrailBase::Update();
}

}  // namespace VL::Trails
