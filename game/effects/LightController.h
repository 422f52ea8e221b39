#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/render/Lighting.h"

// Pushes its colour and intensity into a light every frame, so that whatever animates this
// object's values drives the light.
class LightController : public Engine::Component {
public:
    void Update() override {
        if (Engine::Light* light = m_light.Get()) {
            light->SetIntensity(m_intensity);
            light->SetColor(m_color);
        }
    }

    Engine::Handle<Engine::Light> m_light;
    Engine::Color m_color = Engine::Color::White();
    float m_intensity = 0.0f;
};
