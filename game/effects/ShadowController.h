#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/physics/ITriggerHandler.h"
#include "engine/render/Renderer.h"

// Shades its own material ("_FakeShadow") while a car container touches its trigger: the shade
// amount moves towards 1 while touched and back to 0 otherwise at `speed` per second of scaled
// time (2 seconds each way with the defaults).
class ShadowController : public Engine::Component, public Engine::ITriggerHandler {
public:
    void Start() override;
    void Update() override;
    void OnTriggerEnter(Engine::Collider* other) override;
    void OnTriggerExit(Engine::Collider* other) override;

    Engine::Handle<Engine::Renderer> rend;
    bool trigger = false;
    float t = 0.0f;
    float speed = 0.5f;
    Engine::Color normal = Engine::Color::White();
    Engine::Color shadow{0.5f, 0.5f, 0.5f, 1.0f};
};
