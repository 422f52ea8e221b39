/*
 * Start keeps a handle to the renderer and Update writes an absolute offset, so no rounding error
 * builds up: at speed 0.5, three seconds give 1.5.
 */
#include "game/effects/TextureScroll.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

void TextureScroll::Start() { rend = GetComponent<Engine::Renderer>(); }

void TextureScroll::Update() {
    Engine::Renderer* renderer = rend.Get();
    if (!renderer) return;
    if (Engine::Material* material = renderer->Material())
        material->SetTextureOffset(Engine::Material::kMainTextureProperty,
                                   Engine::Vector2(Engine::Time::ScaledTime() * scrollSpeed, 0.0f));
}
