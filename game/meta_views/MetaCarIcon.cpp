/*
 * Turns the name stored in a car's data into a sprite and shows it. PortraitModel splits the names
 * in two: those of a known car model get a portrait from CarPortraits in ally or enemy paint, the
 * rest are loaded from the sprite registry. ShowCarPortrait puts a result on an image and takes
 * null to mean an empty slot.
 */
#include "game/meta_views/MetaCarIcon.h"

#include <optional>
#include <string_view>

#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "game/battle/CarTeamPaint.h"
#include "game/models/CarModels.h"
#include "game/models/CarPortraits.h"
#include "game/progression/MetaCar.h"

namespace {

// The car model a portrait's name ("CarPortrait_Ballista") draws, if it names one.
std::optional<CarModel> PortraitModel(const std::string& name) {
    constexpr std::string_view portraitPrefix = "CarPortrait_";
    // The test must come before substr, which throws when a name is shorter than the 12-character
    // prefix. "CarPortrait_Ballista" leaves "Ballista" for the model lookup.
    if (!std::string_view(name).starts_with(portraitPrefix)) return std::nullopt;
    return CarModelFromName(std::string_view(name).substr(portraitPrefix.size()));
}

}  // namespace

const Engine::Sprite* MetaPicture(const std::string& name) {
    if (name.empty()) return nullptr;
    // A name with the prefix but no matching model falls through to the registry like any other
    // name.
    if (const auto model = PortraitModel(name)) return CarPortraits::Ensure(*model, CarTeamPaint::DefaultAllyColor);
    return Engine::SpriteRegistry::Load(name);
}

const Engine::Sprite* MetaCarIcon(const MetaCar* car) { return car ? MetaPicture(car->icon) : nullptr; }

const Engine::Sprite* MetaEnemyCarIcon(const MetaCar* car) {
    if (!car) return nullptr;
    if (const auto model = PortraitModel(car->icon))
        return CarPortraits::Ensure(*model, CarTeamPaint::DefaultEnemyColor, "Enemy");
    return MetaCarIcon(car);
}

namespace {

constexpr Engine::Color EmptyPortraitTint{1.0f, 1.0f, 1.0f, 0.18f};

}  // namespace

const Engine::Sprite* EmptyCarPortrait() { return Engine::SpriteRegistry::LoadIfDescribed(CarPortraitEmpty); }

void ShowCarPortrait(Engine::Image* image, const Engine::Sprite* picture) {
    if (!image) return;
    // The empty portrait is a faint outline, so an empty slot does not read as a car.
    const bool empty = picture == nullptr;
    if (empty) picture = EmptyCarPortrait();
    // The colour is set in both cases, so an image that showed an empty slot at 0.18 alpha is
    // fully opaque again when it gets a car.
    image->SetColor(empty ? EmptyPortraitTint : Engine::Color::White());
    image->SetSprite(picture);
    image->SetEnabled(picture != nullptr);
}
