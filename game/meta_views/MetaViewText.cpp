#include "game/meta_views/MetaViewText.h"

#include "framework/utils/Extensions.h"
#include "framework/utils/Helpers.h"
#include "game/progression/MetaItem.h"
#include "framework/utils/NumberFormat.h"

using Utils::Helpers;

namespace MetaViewText {

std::string Colored(Engine::Color color, std::string_view text) {
    return Helpers::ColorTag(color) + std::string(text) + std::string(Helpers::ColorCloseTag);
}

std::string Colored(Engine::Color color, int64_t number) { return Colored(color, std::to_string(number)); }

std::string Tagged(const std::string& colorTag, int64_t number) {
    return colorTag + std::to_string(number) + std::string(Helpers::ColorCloseTag);
}

const Engine::Sprite* Icon(const std::string& name) { return name.empty() ? nullptr : Engine::SpriteRegistry::Load(name); }

const Engine::Sprite* ItemIcon(const MetaItem* item) { return item ? Icon(item->displayIcon) : nullptr; }

std::string ResolveWith(const VL::LocaleSystem::LocaleString& format, const VL::MetaSystem::MetaView& view,
                        std::string_view key, const std::string& value) {
    // The resolver is only called inside Resolve, while the view is alive.
    const VL::MetaSystem::MetaView* bound = &view;
    return format.Resolve([bound, key, &value](const std::string& asked) -> std::optional<std::string> {
        if (VL::Utils::Extensions::EqualsIgnoreCase(asked, key)) return value;
        return bound->ResolveKey(asked);
    });
}

std::string ResolveWithObject(const VL::LocaleSystem::LocaleString& format, const VL::MetaSystem::MetaObject& object) {
    const VL::MetaSystem::MetaObject* bound = &object;
    return format.Resolve([bound](const std::string& key) -> std::optional<std::string> {
        // A whole-number property that reads as its plain digits shows as a count ("+6,000 XP"),
        // like every count on the screens.
        std::optional<std::string> text = bound->ResolveKey(key);
        // The value is kept while its number is read: Int32() points into it.
        const auto value = bound->GetPropertyValue(key);
        if (const int32_t* number = value.Int32())
            if (text && *text == std::to_string(*number)) return VL::Utils::NumberFormat::Count(*number);
        return text;
    });
}

}  // namespace MetaViewText
