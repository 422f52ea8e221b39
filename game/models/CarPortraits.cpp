#include "game/models/CarPortraits.h"

#include "engine/core/Object.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Mesh.h"
#include "engine/ui/Sprite.h"
#include "game/models/ModelPicture.h"

using Engine::Color;

std::string CarPortraits::SpriteName(CarModel model, std::string_view variant) {
    std::string name = std::string("CarPortrait_") + CarModelName(model);
    if (!variant.empty()) name.append(".").append(variant);
    return name;
}

Engine::TextureImage CarPortraits::Draw(CarModel model, Color paint, int width, int height) {
    // Front left, from a little above: the car turns a third of the way round and tips forward.
    const Engine::Matrix4x4 view =
        Engine::Matrix4x4::TRS({0.0f, 0.0f, 0.0f}, Engine::Quaternion::Euler(-24.0f, 0.0f, 0.0f) *
                                                        Engine::Quaternion::Euler(0.0f, 215.0f, 0.0f),
                               {1.0f, 1.0f, 1.0f});
    Engine::Mesh* chassis = CarModelBuilder::BuildChassis(model, paint);
    Engine::Mesh* weapon = CarModelBuilder::BuildWeapon(model, paint);
    Engine::TextureImage image = ModelPicture::Draw(
        {{chassis, Engine::Matrix4x4::Identity()}, {weapon, Engine::Matrix4x4::Translate(CarModelBuilder::WeaponMount(model))}},
        view, width, height);
    if (chassis) Engine::Object::DestroyImmediate(chassis);
    if (weapon) Engine::Object::DestroyImmediate(weapon);
    return image;
}

const Engine::Sprite* CarPortraits::Ensure(CarModel model, Color paint, std::string_view variant) {
    const std::string name = SpriteName(model, variant);
    if (const Engine::Sprite* known = Engine::SpriteRegistry::Find(name)) return known;
    // Drawn when a window first uploads it: a headless run, which uploads nothing, never draws
    // a portrait, and a window draws only those it shows.
    return Engine::TextureImages::RegisterLazySprite(name, Width, Height, [model, paint] { return Draw(model, paint); });
}
