#pragma once
#include <string>

#include "engine/math/Color.h"

namespace Engine {
class GameObject;
class Material;
class MeshBuilder;
class Transform;
}  // namespace Engine

// Helpers shared by the models the game builds in code.
namespace ModelParts {

// The material that shows a model's vertex colours, lit.
Engine::Material* Paint(const char* name);
// A child object drawing what `builder` holds with `paint`.
Engine::GameObject* MeshPart(const char* name, Engine::Transform* parent, const Engine::MeshBuilder& builder,
                             Engine::Material* paint);
// A soft round glow seen from the front (a sprite of the program's own picture), in `color`.
Engine::GameObject* Glow(const char* name, Engine::Transform* parent, float size, Engine::Color color);
// The picture the glows show.
inline constexpr const char* GlowSprite = "Models/Glow";

Engine::Color Shade(Engine::Color c, float factor);

}  // namespace ModelParts
