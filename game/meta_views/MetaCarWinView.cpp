/*
 * Draws the bound car's portrait, level and experience fill, with RebuildView redrawing the whole
 * card whichever event arrives. A listener for the level of all cars is held from OnInitialize to
 * OnDestroy, and OnCarLevelUp narrows it to the bound car. The level-up look is a flag that
 * RebuildView reads, so it is raised before the rebuild.
 */
#include "game/meta_views/MetaCarWinView.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/ui/Sprite.h"
#include "framework/meta_system/Meta.h"
#include "framework/utils/Helpers.h"
#include "game/battle/CarTeamPaint.h"
#include "game/models/CarPortraits.h"
#include "game/progression/MetaCar.h"

using Utils::Helpers;
using VL::MetaSystem::Meta;
using VL::MetaSystem::MetaAction;

MetaCar* MetaCarWinView::GetObject() const { return dynamic_cast<MetaCar*>(MetaView::GetObject()); }

void MetaCarWinView::SetExpText(const std::string& text) { Helpers::SetText(m_expBarText, text); }

float MetaCarWinView::ExpFill(const MetaCar& car) {
    const int32_t required = car.LevelExpRequired();
    // Also keeps a zero divisor out of the division below.
    if (required <= 0) return 1.0f;
    // With 30 experience of 120 required the fill is 0.25; 150 of 120 is held at 1.
    return std::clamp(static_cast<float>(car.experience()) / static_cast<float>(required), 0.0f, 1.0f);
}

const Engine::Sprite* MetaCarWinView::PortraitOf(const MetaCar& car) {
    if (!car.icon.empty())
        if (const Engine::Sprite* icon = Engine::SpriteRegistry::Find(car.icon)) return icon;
    constexpr std::string_view prefix = "Car_";
    // Kept in a local because the string view below points into it.
    const std::string id = car.metaID();
    std::string_view name = id;
    // "Car_X" is looked up as "X"; an id without the prefix is looked up whole.
    if (name.starts_with(prefix)) name.remove_prefix(prefix.size());
    const std::optional<CarModel> model = CarModelFromName(name);
    return model ? CarPortraits::Ensure(*model, CarTeamPaint::DefaultAllyColor) : nullptr;
}

void MetaCarWinView::OnInitialize() {
    // Registers once even if called again, to match the single removal in OnDestroy.
    if (m_listening) return;
    Meta::AddTypePropertyListener(typeid(MetaCar), CarLevelProperty, MetaAction(this, &MetaCarWinView::OnCarLevelUp));
    m_listening = true;
}

void MetaCarWinView::OnDestroy() {
    if (m_listening)
        Meta::RemTypePropertyListener(typeid(MetaCar), CarLevelProperty, MetaAction(this, &MetaCarWinView::OnCarLevelUp));
    m_listening = false;
    MetaView::OnDestroy();
}

void MetaCarWinView::OnCarLevelUp(VL::MetaSystem::MetaObject& object, const std::string& property) {
    // Level changes of other cars arrive here too. With no car bound GetObject gives null, which
    // matches no object's address.
    if (&object != GetObject() || property != CarLevelProperty) return;
    m_levelUpActive = true;
    RebuildView();
}

void MetaCarWinView::OnObjectChanged() { RebuildView(); }

void MetaCarWinView::OnChanged() { RebuildView(); }

void MetaCarWinView::RebuildView() {
    const MetaCar* car = GetObject();
    if (!car) return;
    Helpers::SetActiveSceneObject(m_levelUpBar, m_levelUpActive);
    const std::string level = std::to_string(car->carLevel());
    Helpers::SetText(m_carLevelText, m_levelUpActive ? "<color=green>" + level + "</color>" : level);
    if (Engine::Image* portrait = m_portrait.Get()) {
        // Without a picture the image keeps its sprite rather than showing a blank square.
        if (const Engine::Sprite* picture = PortraitOf(*car)) {
            portrait->SetSprite(picture);
            portrait->SetColor(Engine::Color::White());
            portrait->SetPreserveAspect(true);
        }
    }
    Helpers::SetImageFill(m_expBarFill, ExpFill(*car));
}
