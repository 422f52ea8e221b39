#pragma once
#include <string>

#include "engine/math/Vector2.h"
#include "game/ui_kit/Theme.h"

class MetaAbilityBasicView;
class MetaAbilityUpgradeView;
namespace Engine {
class Button;
class RichTextLabel;
class Transform;
}  // namespace Engine

// The upgrade of one ability laid out with the interface kit, for the ability window: the level
// now and after, the upgrade button with its gold price, or the car level the next one needs,
// or the note that the top level is reached.
namespace AbilityUpgradeTemplate {

inline constexpr const char* UpgradeKey = "AbilityWindow.Upgrade";
inline constexpr const char* NeedsCarLevelKey = "AbilityWindow.NeedsCarLevel";
inline constexpr const char* MaxLevelKey = "AbilityWindow.MaxLevel";

// A button of `size` whose text stands over a price line; the price label is returned in `price`.
Engine::Button* PricedButton(const char* name, Engine::Transform* parent, Engine::Vector2 size, Engine::Vector2 position,
                             Theme::ButtonKind kind, const std::string& key, Engine::RichTextLabel*& price);

// Adds the upgrade of the ability `basic` shows to `body`: the level now and after on the row
// centred on `levelRow` (about 300 units wide), the upgrade button or the car level the next
// level needs centred on `button` (260 wide), shown while the ability is unlocked and below the
// level cap (the basic view's unlocked group); the top-level note on the level row, in the basic
// view's maximum-level group. The view returned sits on the basic view's object and is bound
// with it.
MetaAbilityUpgradeView* Add(MetaAbilityBasicView& basic, Engine::Transform* body, Engine::Vector2 levelRow, Engine::Vector2 button);

}  // namespace AbilityUpgradeTemplate
