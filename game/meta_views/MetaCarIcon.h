#pragma once

namespace Engine {
class Image;
struct Sprite;
}  // namespace Engine
class MetaCar;

// The picture a car's `icon` names; null for no car or no icon. A car model's portrait
// ("CarPortrait_Ballista") is drawn from the model the first time it is asked for, any other
// name is read from the sprites of the resources.
const Engine::Sprite* MetaCarIcon(const MetaCar* car);

// The sprite of an empty team slot's portrait (shipped as Sprites/CarPortraitEmpty).
inline constexpr const char* CarPortraitEmpty = "CarPortraitEmpty";
// That portrait; null when the game has none.
const Engine::Sprite* EmptyCarPortrait();

// Shows the portrait of a team line-up entry: `picture`, or the empty portrait when it is null;
// the image is hidden while it has no picture at all.
void ShowCarPortrait(Engine::Image* image, const Engine::Sprite* picture);
