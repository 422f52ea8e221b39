/*
 * Lays out the development run's cheat screen: a panel, an empty grid over it and one hidden
 * button to copy. Build hands these to the CanvasScreenCheats component together with the
 * resources and amounts its cheats use, and returns that component; Open asks the screen manager
 * to show the screen.
 */
#include "game/scenes/CheatsScreenTemplate.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/utils/Development.h"
#include "game/dev_tools/CanvasScreenCheats.h"
#include "game/meta_ui/CanvasScreenHUDConfig.h"
#include "game/meta_ui/MetaScreenObject.h"
#include "game/meta_ui/CanvasScreenManager.h"
#include "game/progression/MetaResource.h"
#include "game/ui_kit/Kit.h"

namespace {

constexpr Engine::Vector2 kCell{290.0f, 52.0f};
constexpr Engine::Vector2 kGap{12.0f, 8.0f};
// Between the header bar (104 high) and the bottom edge of the 720-high layout.
constexpr float kTop = 360.0f - 104.0f - 8.0f;
// Heights count from the layout's centre, so the board runs from 248 down to -344: 592 high, with
// its middle at -48.
constexpr float kBottom = -360.0f + 16.0f;

}  // namespace

CanvasScreen* CheatsScreenTemplate::Build() {
    if (!VL::Utils::Development::developmentMode()) return nullptr;
    Engine::GameObject* object = MetaScreenTemplateParts::ScreenObject(
        "CanvasScreenCheats", CanvasScreenHUDConfig::LeftPanelMode::BackWithDescription,
        CanvasScreenHUDConfig::RightPanelMode::BackToHub,
        CanvasScreenHUDModes::ResourcesPanelMode::Gems | CanvasScreenHUDModes::ResourcesPanelMode::Gold);
    auto* config = object->GetComponent<CanvasScreenHUDConfig>();
    config->m_Header.SetKey(HeaderKey);
    config->m_Description.SetKey(DescriptionKey);
    auto* screen = object->AddComponent<CanvasScreenCheats>();
    Engine::Transform* root = object->GetTransform();

    // Four cells of 290 and three gaps of 12 make 1196; the grid must be at least this wide to
    // hold its fixed columns.
    const float width = Columns * kCell.x + (Columns - 1) * kGap.x;
    const float height = kTop - kBottom;
    const float y = (kTop + kBottom) * 0.5f;
    Kit::Panel("Board", root, {width + 40.0f, height}, {0.0f, y});
    // The grid is 568 high and a row takes 52 plus a gap of 8, so nine rows, or 36 buttons, fit on
    // the board.
    Engine::RectTransform* grid = Kit::Rect("Cheats", root, {width, height - 24.0f}, {0.0f, y});
    auto* layout = grid->GetGameObject()->AddComponent<Engine::GridLayoutGroup>();
    layout->SetCellSize(kCell);
    layout->SetSpacing(kGap);
    layout->SetConstraint(Engine::GridLayoutGroup::Constraint::FixedColumnCount);
    layout->SetConstraintCount(Columns);
    screen->m_Root = grid->GetTransform();

    // Kept inactive beside the grid; each cheat is a copy of it.
    Engine::Button* button = Kit::Button("Cheat", root, kCell, {0.0f, 0.0f}, Theme::ButtonKind::Default, ButtonKey);
    // Set on the template so that the copies take the smaller size with them.
    if (auto* label = button->GetGameObject()->GetComponentInChildren<Engine::RichTextLabel>(true))
        // The longest names keep clear of the button's edges at every window size.
        label->SetFontSize(Kit::FontSizeOf(Kit::TextStyle::Small) * 0.9f);
    button->GetGameObject()->SetActive(false);
    // The template is a child of the root and not of the grid, so it never takes up a cell.
    screen->m_Template = button->GetGameObject();

    // A resource the loaded data lacks comes back null and is left out.
    for (MetaResource* resource : {MetaResource::gold(), MetaResource::gems()})
        if (resource) screen->m_Resources.emplace_back(resource);
    // These amounts are not paired with the resources by position; the negative one is for taking
    // away.
    screen->m_ResourceCounts = {1000, 100, -100};
    return screen;
}

// Does nothing while there is no screen manager.
void CheatsScreenTemplate::Open() {
    if (CanvasScreenManager::Initialized()) CanvasScreenManager::Instance()->SwitchScreen(CanvasScreenManager::ScreenRole::Cheats);
}
