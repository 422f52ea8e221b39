#pragma once
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace Engine {
class Button;
class GameObject;
class Image;
class RichTextLabel;
class Transform;
}  // namespace Engine

// The building blocks of the interfaces the game builds in code: rects centred on their parent,
// coloured panels, labels and buttons.
namespace UiBlocks {

// A rect of `size` at `position` from the parent's centre.
Engine::GameObject* Rect(const char* name, Engine::Transform* parent, Engine::Vector2 size, Engine::Vector2 position);
Engine::Image* Panel(const char* name, Engine::Transform* parent, Engine::Vector2 size, Engine::Vector2 position,
                     Engine::Color color);
// A centred label whose text follows a locale key (no key: the caller sets the text).
Engine::RichTextLabel* Label(const char* name, Engine::Transform* parent, Engine::Vector2 size, Engine::Vector2 position,
                             float fontSize, const std::string& key);
// A window template's own object (made with Engine::GameObject::CreateTemplate): a full-screen
// rect with a canvas and a raycaster.
Engine::GameObject* WindowObject(const char* name);
// The click sound of the game's buttons.
inline constexpr const char* ClickSample = "Audio/Samples/Click";
// Gives `button` the click sound: an AudioButton beside it plays ClickSample on every click.
// Game data without the sample leaves the button silent. Returns `button`; nothing for none.
Engine::Button* ClickSound(Engine::Button* button);
// Adds a button that clicks (ClickSound) to `object`: how a template makes a button of its own.
Engine::Button* AddButton(Engine::GameObject* object);
// A 300 by 80 button of `color` with a label following `key`; it clicks.
Engine::Button* Button(const char* name, Engine::Transform* parent, Engine::Vector2 position, const char* key,
                       Engine::Color color);

}  // namespace UiBlocks
