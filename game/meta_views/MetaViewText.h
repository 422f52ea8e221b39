#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/ui/Sprite.h"
#include "framework/locale_system/LocaleString.h"
#include "framework/meta_system/MetaView.h"

class MetaItem;

// Small text and picture helpers shared by the car and item views.
namespace MetaViewText {

// `text` in the colour: the colour tag, the text, the closing tag.
std::string Colored(Engine::Color color, std::string_view text);
std::string Colored(Engine::Color color, int64_t number);
// A colour tag that is already written out, then the number and the closing tag.
std::string Tagged(const std::string& colorTag, int64_t number);

// The sprite of that name, or none for an empty name (an unknown one logs its error).
const Engine::Sprite* Icon(const std::string& name);
// An item's icon: the sprite its `displayIcon` names; none for no item or no name.
const Engine::Sprite* ItemIcon(const MetaItem* item);

// `format` resolved with a resolver that answers `key` (without regard to case) with `value`
// and every other key with the view's own ResolveKey (the bound link's pairs, then the bound
// object's properties).
std::string ResolveWith(const VL::LocaleSystem::LocaleString& format, const VL::MetaSystem::MetaView& view,
                        std::string_view key, const std::string& value);
// `format` resolved with the bound object's own key resolution (its properties by name).
std::string ResolveWithObject(const VL::LocaleSystem::LocaleString& format, const VL::MetaSystem::MetaObject& object);

}  // namespace MetaViewText
