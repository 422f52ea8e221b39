#include "game/scenes/HubScreenTemplate.h"

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/meta_system/MetaContext.h"
#include "game/meta_ui/CanvasScreenHub.h"
#include "game/scenes/MetaScreenTemplateParts.h"
#include "game/scenes/MetaShowroom.h"
#include "game/ui_kit/Kit.h"
#include "game/meta_tutorial/MetaTutorialScript.h"
#include "game/shell/NamedObject.h"

using Kit::TextStyle;
using Theme::ButtonKind;
using Config = CanvasScreenHUDConfig;
using Resources = CanvasScreenHUDModes::ResourcesPanelMode;

CanvasScreen* HubScreenTemplate::Build() {
    Engine::GameObject* object = MetaScreenTemplateParts::ScreenObject(
        "Hub", Config::LeftPanelMode::Profile, Config::RightPanelMode::Settings,
        Resources::Gold | Resources::Gems | Resources::Keys);
    object->AddComponent<HubShowroomCar>();
    auto* hub = object->AddComponent<CanvasScreenHub>();
    Engine::Transform* root = hub->GetTransform();
    const Theme::Spacing& space = Theme::Space();
    const float buttonHeight = Theme::Sizes().buttonHeight;

    // The buttons along the bottom, the team above them.
    Engine::RectTransform* buttons = Kit::Rect("Buttons", root, {1100.0f, buttonHeight}, {0.0f, 0.0f});
    buttons->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    buttons->SetAnchoredPosition({0.0f, buttonHeight * 0.5f + space.large});
    hub->m_CollectionButton =
        Kit::Button("Collection", buttons, {260.0f, buttonHeight}, {-380.0f, 0.0f}, ButtonKind::Default, CollectionKey);
    hub->m_BattleButton = Kit::Button("Battle", buttons, {360.0f, buttonHeight}, {0.0f, 0.0f}, ButtonKind::Desired, BattleKey);
    hub->m_BattleButton->GetGameObject()->AddComponent<NamedObject>()->globalName = MetaTutorialScript::HubMapButton;
    hub->m_CollectionButton->GetGameObject()->AddComponent<NamedObject>()->globalName = MetaTutorialScript::HubVehicleButton;
    hub->m_ShopButton = Kit::Button("Shop", buttons, {260.0f, buttonHeight}, {380.0f, 0.0f}, ButtonKind::Default, ShopKey);

    const Engine::Vector2 tileSize{200.0f, 96.0f};
    Engine::RectTransform* team = Kit::Rect("Team", root, {1100.0f, tileSize.y}, {0.0f, 0.0f});
    team->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    team->SetAnchoredPosition({0.0f, buttonHeight + 2.0f * space.large + tileSize.y * 0.5f});
    for (int i = 0; i < TeamPositions; ++i) {
        const float x = (static_cast<float>(i) - (TeamPositions - 1) * 0.5f) * (tileSize.x + space.medium);
        Engine::Image* card = Kit::Card(("Position" + std::to_string(i + 1)).c_str(), team, tileSize, {x, 0.0f});
        card->GetGameObject()->AddComponent<VL::MetaSystem::MetaContext>();
        auto* tile = card->GetGameObject()->AddComponent<MetaCarTileView>();
        tile->m_NameText = Kit::Label("Name", card->GetTransform(), {tileSize.x - 16.0f, 40.0f}, {0.0f, 16.0f}, TextStyle::Body);
        tile->m_LevelText =
            Kit::Label("Level", card->GetTransform(), {tileSize.x - 16.0f, 30.0f}, {0.0f, -24.0f}, TextStyle::Small);
        hub->m_ActiveTeamViews.emplace_back(tile);
    }
    return hub;
}

void HubShowroomCar::OnEnable() {
    Engine::GameObject* object = Engine::GameObject::Find(MetaShowroom::ObjectName);
    MetaShowroom* room = object ? object->GetComponent<MetaShowroom>() : nullptr;
    if (!room) return;
    const std::vector<MetaCar*> team = CanvasScreenHub::LastTeam();
    room->ShowCar(team.empty() ? nullptr : team.front());
}
