/*
 * Builds the hub as a detached object: a row of three buttons at the bottom edge and a row of team
 * tiles above it, each handed to the hub component through its public fields. No click handler and
 * no car is set during the build, so the layout holds for any team. A second component on the same
 * object links the hub to the showroom: on every enable it looks the room up by name and passes it
 * the front car of the last team.
 */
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
        Resources::Gold | Resources::Gems | Resources::Keys, MetaScreenTemplateParts::PageWorld::Shown);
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
    // These global names are the tutorial's handles on the two buttons. The battle button carries
    // the map button's name and the collection button the vehicle button's, so keep the pairs when
    // moving or renaming buttons.
    hub->m_BattleButton->GetGameObject()->AddComponent<NamedObject>()->globalName = MetaTutorialScript::HubMapButton;
    hub->m_CollectionButton->GetGameObject()->AddComponent<NamedObject>()->globalName = MetaTutorialScript::HubVehicleButton;
    hub->m_ShopButton = Kit::Button("Shop", buttons, {260.0f, buttonHeight}, {380.0f, 0.0f}, ButtonKind::Default, ShopKey);

    // Each place of the team: the car's portrait, as the team page and the collection show it,
    // over its name and level.
    const Engine::Vector2 tileSize{200.0f, 136.0f};
    Engine::RectTransform* team = Kit::Rect("Team", root, {1100.0f, tileSize.y}, {0.0f, 0.0f});
    team->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    // Measured up from the bottom edge: the button row ends at buttonHeight + large, then come a
    // medium gap and half a tile to reach the centre.
    team->SetAnchoredPosition({0.0f, buttonHeight + space.large + space.medium + tileSize.y * 0.5f});
    const float top = tileSize.y * 0.5f;
    for (int i = 0; i < TeamPositions; ++i) {
        // Centres the row whatever the number of places: with five, i = 0..4 gives -2, -1, 0, 1, 2
        // steps of a tile plus its gap, so the third tile sits in the middle.
        const float x = (static_cast<float>(i) - (TeamPositions - 1) * 0.5f) * (tileSize.x + space.medium);
        Engine::Image* card = Kit::Card(("Position" + std::to_string(i + 1)).c_str(), team, tileSize, {x, 0.0f});
        card->GetGameObject()->AddComponent<VL::MetaSystem::MetaContext>();
        auto* tile = card->GetGameObject()->AddComponent<MetaCarTileView>();
        // Kit::Icon takes a single size, so it gets 0 here and the 96 by 72 size is set on the
        // rect just after. The 36 is half that height: 68 - 6 - 36 = 26 leaves 6 units above the
        // portrait.
        tile->m_IconImage = Kit::Icon("Portrait", card->GetTransform(), "", 0.0f, {0.0f, top - 6.0f - 36.0f});
        Engine::RectTransform::Of(tile->m_IconImage->GetGameObject())->SetSizeDelta({96.0f, 72.0f});
        tile->m_NameText = Kit::FitLabel("Name", card->GetTransform(), {tileSize.x - 16.0f, 32.0f}, {0.0f, -top + 50.0f}, TextStyle::Body);
        tile->m_NameText->SetFontSize(Kit::FontSizeOf(TextStyle::Small) + 2.0f);
        tile->m_LevelText =
            Kit::Label("Level", card->GetTransform(), {tileSize.x - 16.0f, 24.0f}, {0.0f, -top + 20.0f}, TextStyle::Small);
        tile->m_LevelText->SetFontSize(Kit::FontSizeOf(TextStyle::Small) - 2.0f);
        // Added from left to right, so a view's index is its place in the team.
        hub->m_ActiveTeamViews.emplace_back(tile);
    }
    return hub;
}

// The template is made outside every scene, so the room is looked up at each enable and not
// stored; without a room nothing happens.
void HubShowroomCar::OnEnable() {
    Engine::GameObject* object = Engine::GameObject::Find(MetaShowroom::ObjectName);
    MetaShowroom* room = object ? object->GetComponent<MetaShowroom>() : nullptr;
    if (!room) return;
    const std::vector<MetaCar*> team = CanvasScreenHub::LastTeam();
    room->ShowCar(team.empty() ? nullptr : team.front());
}
