#include "game/effects/CameraFOWAdjuster.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "game/effects/BattleQueries.h"

void CameraFOWAdjuster::Start() {
    if (!m_camera) m_camera = GetComponent<Engine::Camera>();
    if (!m_camera) m_camera = BattleQueries::GetMainCamera();
}

void CameraFOWAdjuster::Update() {
    Engine::Camera* camera = m_camera.Get();
    if (!camera) return;
    const float aspect = camera->Aspect();
    // A degenerate screen or distance (zero or negative) gives no usable angle; the last good
    // one stays rather than a projection of 180 degrees or worse.
    if (!(aspect > 0.0f) || !(m_distance > 0.0f)) return;
    camera->SetFieldOfView(VerticalFieldOfView(m_frustumWidth, m_distance, aspect));
}

float CameraFOWAdjuster::VerticalFieldOfView(float frustumWidth, float distance, float aspect) {
    return 2.0f * std::atan((frustumWidth / aspect * 0.5f) / distance) * Engine::Mathf::Rad2Deg;
}
