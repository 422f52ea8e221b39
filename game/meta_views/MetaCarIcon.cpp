#include "game/meta_views/MetaCarIcon.h"

#include <string_view>

#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "game/battle/CarTeamPaint.h"
#include "game/models/CarModels.h"
#include "game/models/CarPortraits.h"
#include "game/progression/MetaCar.h"

const Engine::Sprite* MetaCarIcon(const MetaCar* car) {
    if (!car || car->icon.empty()) return nullptr;
    constexpr std::string_view portraitPrefix = "CarPortrait_";
    const std::string_view name = car->icon;
    if (name.starts_with(portraitPrefix))
        if (const auto model = CarModelFromName(name.substr(portraitPrefix.size())))
            return CarPortraits::Ensure(*model, CarTeamPaint::DefaultAllyColor);
    return Engine::SpriteRegistry::Load(car->icon);
}

void ShowCarPortrait(Engine::Image* image, const Engine::Sprite* picture) {
    if (!image) return;
    if (!picture) picture = Engine::SpriteRegistry::Find(CarPortraitEmpty);
    image->SetSprite(picture);
    image->SetEnabled(picture != nullptr);
}
