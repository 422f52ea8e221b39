/*
 * Makes the pieces that code-built models are assembled from: a material, a mesh object and a glow
 * sprite. A caller fills a mesh builder first, then passes it with a material that several parts
 * may share.
 */
#include "game/models/ModelParts.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Sprite.h"
#include "game/ui_kit/PictureCanvas.h"

namespace ModelParts {

Engine::Material* Paint(const char* name) {
    Engine::Material* paint = Engine::Material::Create(name, "Standard");
    // White leaves the vertex colours untinted.
    paint->SetMainColor(Engine::Color::White());
    return paint;
}

Engine::GameObject* MeshPart(const char* name, Engine::Transform* parent, const Engine::MeshBuilder& builder,
                             Engine::Material* paint) {
    Engine::GameObject* part = Engine::GameObject::Create(name, parent);
    auto* renderer = part->AddComponent<Engine::MeshRenderer>();
    // The mesh is built from the builder here, so everything must have been added to it before
    // this call.
    renderer->SetMesh(builder.Build(name));
    renderer->SetSharedMaterial(paint);
    return part;
}

Engine::GameObject* Glow(const char* name, Engine::Transform* parent, float size, Engine::Color color) {
    constexpr int kSize = 128;
    // Painted once, when first drawn: every chest and crate of every load shares the picture.
    if (!Engine::SpriteRegistry::Find(GlowSprite)) {
        EnsurePictureSprite(GlowSprite, kSize, kSize, [](PictureCanvas& canvas) {
            canvas.Paint(Engine::Color::White(), [](float x, float y) {
                // Distance from the centre as a share of the radius: 0 in the middle, 1 at the
                // rim, more in the corners, which the clamp below turns into 0.
                const float d = std::hypot(x - kSize * 0.5f, y - kSize * 0.5f) / (kSize * 0.5f);
                const float fall = std::clamp(1.0f - d, 0.0f, 1.0f);
                // Squaring softens the rim: halfway out the strength is 0.25.
                return fall * fall;
            });
        });
    }
    Engine::GameObject* glow = Engine::GameObject::Create(name, parent);
    auto* sprite = glow->AddComponent<Engine::SpriteRenderer>();
    sprite->SetSprite(GlowSprite);
    sprite->SetSize({size, size});
    sprite->SetColor(color);
    return glow;
}

// Scales the colour but keeps its alpha; a factor above 1 is not clamped here.
Engine::Color Shade(Engine::Color c, float factor) { return Engine::Color(c.r * factor, c.g * factor, c.b * factor, c.a); }

}  // namespace ModelParts
