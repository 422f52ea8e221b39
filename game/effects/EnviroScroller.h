#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/MeshRenderer.h"

// Moves scenery objects along a direction and scrolls the main texture of scenery renderers, on
// scaled time, so scenery stands still while the game is paused. By default the object speed is
// derived from the texture speed at the first frame so that objects move with the texture.
class EnviroScroller : public Engine::Component {
public:
    void Start() override;
    void Update() override;

    std::vector<Engine::Handle<Engine::GameObject>> m_objectsToScroll;
    Engine::Vector3 m_objectScrollDirection;
    // Units per second.
    float m_objectScrollSpeed = 1.0f;
    std::vector<Engine::Handle<Engine::MeshRenderer>> m_texturesToScroll;
    // The offset shared by every scrolled renderer.
    Engine::Vector2 m_textureOffset;
    // Texture units per second along the texture's first axis.
    float m_textureScrollSpeed = 0.25f;
    bool m_setObjectSpeedBasedOnTextureSpeed = true;
    bool m_scrollObjects = false;
    bool m_scrollTextures = false;
};
