#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Renderer.h"

// Scrolls its renderer's main texture by the scaled game clock: offset (time x scrollSpeed, 0).
class TextureScroll : public Engine::Component {
public:
    void Start() override;
    void Update() override;

    // Texture units per second.
    float scrollSpeed = 0.5f;
    Engine::Handle<Engine::Renderer> rend;
};
