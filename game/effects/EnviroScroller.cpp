/*
 * Moves objects and texture offsets by a step proportional to the frame's delta time. Start
 * decides once which of the two lists are scrolled and may derive the object speed from the first
 * renderer; Update then applies one common step to the objects and one common offset to the
 * materials.
 */
#include "game/effects/EnviroScroller.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void EnviroScroller::Start() {
    // The flags are taken from the lists here, so a list that is empty now and filled later is not
    // scrolled unless its flag is set too.
    m_scrollObjects = !m_objectsToScroll.empty();
    m_scrollTextures = !m_texturesToScroll.empty();
    if (!m_setObjectSpeedBasedOnTextureSpeed || !m_scrollTextures) return;
    Engine::MeshRenderer* first = m_texturesToScroll.front().Get();
    if (!first) return;
    const Engine::Material* material = first->SharedMaterial();
    const float tiling = material ? material->GetTextureScale(Engine::Material::kMainTextureProperty).x : 1.0f;
    // One texture repeat's worth of world length in the time the texture takes to scroll one.
    const float speed = first->GetBounds().Size().z / (tiling / m_textureScrollSpeed);
    // A zero tiling with a zero texture speed has no such length: the set speed stays.
    if (std::isfinite(speed)) m_objectScrollSpeed = speed;
}

void EnviroScroller::Update() {
    const float delta = Engine::Time::DeltaTime();
    if (m_scrollObjects) {
        // The direction is normalized, so its length has no effect on the speed.
        const Engine::Vector3 step = m_objectScrollDirection.Normalized() * delta * m_objectScrollSpeed;
        for (const auto& object : m_objectsToScroll) {
            if (Engine::GameObject* go = object.Get()) {
                Engine::Transform* transform = go->GetTransform();
                transform->SetPosition(transform->Position() + step);
            }
        }
    }
    if (m_scrollTextures) {
        m_textureOffset = m_textureOffset + Engine::Vector2(delta * m_textureScrollSpeed, 0.0f);
        for (const auto& renderer : m_texturesToScroll) {
            Engine::MeshRenderer* r = renderer.Get();
            if (!r) continue;
            if (Engine::Material* material = r->Material())
                material->SetTextureOffset(Engine::Material::kMainTextureProperty, m_textureOffset);
        }
    }
}
