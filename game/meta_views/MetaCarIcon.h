#pragma once

namespace Engine {
class Image;
struct Sprite;
}  // namespace Engine
#include <string>

class MetaCar;

// The picture a meta object's data names (a car's `icon`, an avatar's `sprite`); null for an
// empty name or one that names nothing. A car model's portrait ("CarPortrait_Ballista") is drawn
// from the model the first time it is asked for, any other name is read from the sprites of the
// resources.
const Engine::Sprite* MetaPicture(const std::string& name);

// The picture a car's `icon` names; null for no car or no icon.
const Engine::Sprite* MetaCarIcon(const MetaCar* car);
// The same car as an enemy: a model's portrait in the enemies' paint, as the car shows in a
// battle against the player; any other picture as MetaCarIcon gives it.
const Engine::Sprite* MetaEnemyCarIcon(const MetaCar* car);

// The sprite of an empty team slot's portrait (shipped as Sprites/CarPortraitEmpty).
inline constexpr const char* CarPortraitEmpty = "CarPortraitEmpty";
// That portrait; null when the game has none.
const Engine::Sprite* EmptyCarPortrait();

// Shows the portrait of a team line-up entry: `picture`, or the empty portrait when it is null;
// the image is hidden while it has no picture at all.
void ShowCarPortrait(Engine::Image* image, const Engine::Sprite* picture);
