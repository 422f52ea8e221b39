#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Camera.h"

// Keeps the camera's view exactly m_frustumWidth wide at m_distance in front of it, whatever
// the screen's shape, by setting the vertical field of view every frame.
class CameraFOWAdjuster : public Engine::Component {
public:
    // Uses m_camera, else the camera on this object, else the battle camera.
    void Start() override;
    void Update() override;

    // 2 atan((frustumWidth / aspect / 2) / distance), in degrees.
    static float VerticalFieldOfView(float frustumWidth, float distance, float aspect);

    float m_distance = 100.0f;
    float m_frustumWidth = 205.2801f;
    Engine::Handle<Engine::Camera> m_camera;
};
