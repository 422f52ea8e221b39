#pragma once
#include <string>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/render/TextureImages.h"
#include "game/models/CarModels.h"

namespace Engine {
struct Sprite;
}

// The cars' pictures for the interface (the skill portraits), drawn from the cars' own models:
// each model in the given paint, seen from the front left and a little above, lit from the top
// left, with a dark outline, on a transparent ground. A picture is drawn once per model and
// variant (in the first paint asked for) and registered as a texture and a sprite of the same name, so images
// show it like any sprite.
class CarPortraits {
public:
    static constexpr int Width = 192;
    static constexpr int Height = 144;

    // "CarPortrait_<Model>", or "CarPortrait_<Model>.<variant>" for a picture in another paint.
    static std::string SpriteName(CarModel model, std::string_view variant = {});
    // The registered sprite of the model's picture (registered the first time, drawn when a
    // window first uploads it); a named variant (the enemies' paint) is kept apart from the
    // plain picture so both can show at once.
    static const Engine::Sprite* Ensure(CarModel model, Engine::Color paint, std::string_view variant = {});
    // Draws the model's picture at the given size (both at least 1).
    static Engine::TextureImage Draw(CarModel model, Engine::Color paint, int width = Width, int height = Height);
};
