#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "game/ui_kit/Kit.h"

class MetaCarCardView;
class MetaCarCollectionView;
class MetaCarExpView;
class MetaCarItemsSimpleView;
class MetaCarTokensView;
namespace Engine {
class ScrollRect;
class Image;
}
namespace VL::MetaSystem {
class MetaContainer;
class MetaView;
}  // namespace VL::MetaSystem

// The car views laid out with the interface kit, for every screen and window that shows a car:
// the card, the experience bar, the six part slots and the tokens with the promotion. Each
// builder puts its view on `object`, which carries (or sits below) the MetaContext the car is
// bound to, and lays its parts out from the object's centre. The entry builders make list
// entries: templates of their own (outside every scene) with a MetaContext, for a container.
namespace CarViewTemplates {

// Locale keys of the texts the views show.
inline constexpr const char* PartSlotsKey = "CarWindow.PartSlots";
inline constexpr const char* TierUpKey = "CarWindow.TierUp";
inline constexpr const char* TierKey = "CarWindow.Tier";
inline constexpr const char* PromoteKey = "CarWindow.Promote";
inline constexpr const char* TokensKey = "CarWindow.Tokens";
inline constexpr const char* MaxStarsKey = "CarWindow.MaxStars";
inline constexpr const char* LevelKey = "CarWindow.Level";
inline constexpr const char* LevelCaptionKey = "CarWindow.LevelCaption";
inline constexpr const char* MightKey = "CarWindow.Might";

// The card over `size`: name, tags, stars, level, might and the rarity frame of the tier. The
// upper 130 units hold the texts; below them the caller's own parts have room.
MetaCarCardView* CarCard(Engine::GameObject* object, Engine::Vector2 size);
// The experience bar of `width` with its text below, centred on `position`.
MetaCarExpView* Experience(Engine::GameObject* object, float width, Engine::Vector2 position);
// The part slots' title and tier at `top`, the six slots below them and the tier-up button
// under the slots (about 175 units in all); 460 units wide.
MetaCarItemsSimpleView* PartSlots(Engine::GameObject* object, float top);
// The token bar of `width` with its text, and below it the promote button with its gold price
// (or its greyed look, or the top-star note), from `top` down (about 150 units).
MetaCarTokensView* Tokens(Engine::GameObject* object, float width, float top);

// A card entry of `size` for the car lists: the card, greyed with a lock badge while locked.
// With `picture`, the car's picture fills the room below the card's texts.
Engine::GameObject* CarCardEntry(Engine::Vector2 size, bool picture = false);
// A collection tile of `size`: icon, name, level, experience and token bars, stars, the tier's
// frame and the six part slots' markers, greyed while locked.
Engine::GameObject* CarCollectionEntry(Engine::Vector2 size);

// The vehicle screen's empty places, by name, and what fills them: the card (name, tags, stars,
// level and might), the experience bar, the six part slots with the tier-up, the token bar. Each
// place below `root` that is found gets its views on an object of its own size with a
// MetaContext, and one of those views is added to `carViews`, through which the screen binds its
// car; a place that is not there is skipped. Returns the number of places filled.
inline constexpr const char* CardPlace = "CardPlace";
inline constexpr const char* PartsPlace = "PartsPlace";
inline constexpr const char* ExperiencePlace = "ExperiencePlace";
inline constexpr const char* TokensPlace = "TokensPlace";
int FillVehiclePlaces(Engine::Transform* root, std::vector<Engine::Handle<VL::MetaSystem::MetaView>>& carViews);

// The building blocks the item windows share with the car views.
// A rect carrying a MetaContext, the object the views sit on.
Engine::GameObject* ViewObject(const char* name, Engine::Transform* parent, Engine::Vector2 size, Engine::Vector2 position);
// A template of its own (outside every scene) with a MetaContext: a list entry.
Engine::GameObject* EntryTemplate(const char* name, Engine::Vector2 size);
// A list that lays its entries out in a row or a column.
VL::MetaSystem::MetaContainer* List(const char* name, Engine::Transform* parent, Engine::Vector2 size,
                                    Engine::Vector2 position, bool row);
// A column of entries of `rowHeight` inside a view of `size` that clips them: a column longer
// than the view scrolls, by dragging or the wheel (a notch a row). Returns the list on the
// column's content.
// Makes `view` scroll `content` (hung from its top, as tall as its rows) up and down, by dragging
// or the wheel, `notch` units a turn.
Engine::ScrollRect* VerticalScroll(Engine::RectTransform* view, Engine::RectTransform* content, float notch);
VL::MetaSystem::MetaContainer* ScrollingColumn(const char* name, Engine::Transform* parent, Engine::Vector2 size,
                                               Engine::Vector2 position, float rowHeight);
// One frame per rarity over the same place; the views show the one of the rarity.
std::vector<Engine::Handle<Engine::GameObject>> RarityFrames(Engine::Transform* parent, Engine::Vector2 size);
// A bar whose fill image a view drives (a filled image over the kit's track).
Engine::Image* FillBar(const char* name, Engine::Transform* parent, Engine::Vector2 size, Engine::Vector2 position,
                       Engine::Color color);

}  // namespace CarViewTemplates
