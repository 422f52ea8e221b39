/*
 * Builds the header bar's object tree in code: a full-screen canvas root, four sliding panels
 * along its top edge, and the buttons, labels and counter places inside them. Each part is stored
 * in its CanvasScreenHUD handle as it is made, and the run-time code works through those handles.
 * Positions are derived from the shared constants, and the resources panel's place depends on the
 * right panel's width, so that width is worked out first. Panels are built in their shown places;
 * CanvasScreenHUD hides them when it prepares them.
 */
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/utils/Development.h"
#include "game/meta_ui/BackButton.h"
#include "game/meta_ui/CanvasScreenHUD.h"
#include "game/ui_kit/Icons.h"
#include "game/ui_kit/Kit.h"

namespace {

// The strip has to cover the panels' top gap and a button: panels hang 8 below the edge (half of
// Margin), so a button of 84 spans 8 to 92, within 104.
constexpr float BarHeight = 104.0f;
constexpr float ButtonSize = 84.0f;
constexpr float Margin = 16.0f;
constexpr float CounterWidth = 160.0f;
constexpr float DescriptionWidth = 340.0f;
// How far a panel slides up to leave the screen.
constexpr float SlideDistance = 180.0f;

// A panel anchored at `anchor` of the top edge (0 left, 0.5 centre, 1 right), its pivot there.
SlidePanel* Panel(const char* name, Engine::Transform* parent, float anchor, Engine::Vector2 size, float x) {
    Engine::RectTransform* rect = Engine::RectTransform::Create(name, parent);
    rect->SetAnchors({anchor, 1.0f}, {anchor, 1.0f});
    rect->SetPivot({anchor, 1.0f});
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition({x, -Margin * 0.5f});
    auto* panel = rect->GetGameObject()->AddComponent<SlidePanel>();
    // The x is the same as in the shown place, so the panel moves straight up. With the pivot on
    // its top edge, a panel 84 high ends with its bottom 180 - 84 = 96 above the screen's edge.
    panel->m_HidePosition = {x, SlideDistance};
    return panel;
}

Engine::Button* IconButton(const char* name, Engine::Transform* parent, Engine::Vector2 position, const char* icon) {
    Engine::Button* button = Kit::Button(name, parent, {ButtonSize, ButtonSize}, position, Theme::ButtonKind::Default);
    Kit::Icon("Icon", button->GetTransform(), icon, ButtonSize * 0.55f, {0.0f, 3.0f});
    return button;
}

// A counter's place: a card with the currency's icon; the count is drawn by the view put there.
Engine::RectTransform* CounterPlace(const char* name, Engine::Transform* parent, const char* icon, Engine::Color tint) {
    Engine::Image* card = Kit::Card(name, parent, {CounterWidth, 60.0f}, {0.0f, 0.0f});
    // Positions count from the card's centre: -80 + 30 = -50 puts the icon's centre 30 in from the
    // left edge, with a gap of 8 beside the icon, which is 44 wide.
    Kit::Icon("Icon", card->GetTransform(), icon, 44.0f, {-CounterWidth * 0.5f + 30.0f, 0.0f}, tint);
    return Engine::RectTransform::Of(card->GetGameObject());
}

}  // namespace

CanvasScreenHUD* CanvasScreenHUD::BuildTemplate() {
    Engine::GameObject* object = Engine::GameObject::CreateTemplate("CanvasScreenHUD");
    auto* root = object->AddComponent<Engine::RectTransform>();
    // Anchors on opposite corners with a zero size delta make the root fill its parent at any
    // size.
    root->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    root->SetSizeDelta({0.0f, 0.0f});
    object->AddComponent<Engine::Canvas>();
    object->AddComponent<Engine::GraphicRaycaster>();
    auto* hud = object->AddComponent<CanvasScreenHUD>();
    const Theme::Palette& colors = Theme::Colors();

    // The back panel: the bar's strip across the whole top edge.
    {
        Engine::RectTransform* strip = Engine::RectTransform::Create("BackPanel", root);
        strip->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
        strip->SetPivot({0.5f, 1.0f});
        // The anchors span the full width, so 0 adds nothing to it; only the height is a fixed
        // size.
        strip->SetSizeDelta({0.0f, BarHeight});
        strip->SetAnchoredPosition({0.0f, 0.0f});
        auto* image = strip->GetGameObject()->AddComponent<Engine::Image>();
        Engine::Color shade = colors.panel;
        shade.a = 0.85f;
        image->SetColor(shade);
        // The strip is only a backdrop, so taps on its empty parts are not caught by it.
        image->SetRaycastTarget(false);
        auto* panel = strip->GetGameObject()->AddComponent<SlidePanel>();
        panel->m_HidePosition = {0.0f, SlideDistance};
        hud->m_BackPanel = panel;
    }

    // The left panel: the badge, or the back button with the header and description.
    {
        SlidePanel* panel = Panel("LeftPanel", root, 0.0f, {520.0f, ButtonSize}, Margin);
        Engine::Transform* left = panel->GetTransform();
        // The panel is 520 wide, so its left edge is at -260 from the centre. A badge 300 wide at
        // -110 spans -260 to 40, flush with that edge.
        Engine::Image* badge = Kit::Card("Profile", left, {300.0f, ButtonSize}, {-110.0f, 0.0f});
        Kit::Icon("Avatar", badge->GetTransform(), Icons::Star, 60.0f, {-110.0f, 0.0f}, colors.starFull);
        auto* badgeButton = Kit::AddButton(badge->GetGameObject());
        hud->m_Profile = Engine::RectTransform::Of(badge->GetGameObject());
        hud->m_ProfileButton = badgeButton;
        // Shares the badge's left edge, since AdjustLeft shows at most one of the two. Its centre
        // is at -260 + 42 = -218.
        Engine::Button* back = IconButton("Back", left, {-260.0f + ButtonSize * 0.5f, 0.0f}, Icons::Back);
        back->GetGameObject()->AddComponent<BackButton>()->m_button = back;
        hud->m_ButtonBack = back;
        // Starts one margin to the right of the back button: the centre is -260 + 84 + 16 + 170 =
        // 10, so the block spans -160 to 180.
        Engine::RectTransform* description = Kit::Rect("Description", left, {DescriptionWidth, ButtonSize},
                                                       {-260.0f + ButtonSize + Margin + DescriptionWidth * 0.5f, 0.0f});
        hud->m_Description = description;
        hud->m_DescriptionHeader =
            Kit::Label("Header", description, {DescriptionWidth, 48.0f}, {0.0f, 16.0f}, Kit::TextStyle::Heading);
        hud->m_DescriptionText = Kit::Label("Text", description, {DescriptionWidth, 30.0f}, {0.0f, -24.0f}, Kit::TextStyle::Small);
        hud->m_LeftPanel = panel;
    }

    // The right panel: hub and settings from the right edge inwards, and in a development run
    // the cheats button inside them.
    const int rightButtons = VL::Utils::Development::developmentMode() ? 3 : 2;
    // The gaps lie only between buttons, hence one margin is taken off: two buttons give 2 * 100 -
    // 16 = 184, three give 284.
    const float rightPanelWidth = static_cast<float>(rightButtons) * (ButtonSize + Margin) - Margin;
    {
        SlidePanel* panel = Panel("RightPanel", root, 1.0f, {rightPanelWidth, ButtonSize}, -Margin);
        Engine::Transform* right = panel->GetTransform();
        const float step = ButtonSize + Margin;
        // Centre of the rightmost button. With two buttons the hub is at 50 and settings at -50;
        // with three they are at 100 and 0, and cheats is at -100. PackRight takes these places as
        // its slots, so they must stay evenly spaced.
        const float hub = (rightPanelWidth - ButtonSize) * 0.5f;
        hud->m_ButtonSettings = IconButton("Settings", right, {hub - step, 0.0f}, Icons::Settings);
        hud->m_ButtonHub = IconButton("Hub", right, {hub, 0.0f}, Icons::Hub);
        // Otherwise the handle stays empty, and Start and PackRight skip the button.
        if (rightButtons == 3) hud->m_ButtonCheats = IconButton("Cheats", right, {hub - 2.0f * step, 0.0f}, Icons::Cheats);
        hud->m_RightPanel = panel;
    }

    // The resources panel: the counters shown, in a row ending beside the right panel.
    {
        // Wide enough for all four counters and three half-margin gaps: 640 + 24 = 664. With two
        // right buttons the x is -(32 + 184) = -216; the right panel covers -200 to -16, which
        // leaves a gap of 16 between them.
        SlidePanel* panel = Panel("ResourcesPanel", root, 1.0f, {4.0f * CounterWidth + 3.0f * Margin * 0.5f, ButtonSize},
                                  -(2.0f * Margin + rightPanelWidth));
        Engine::Transform* row = panel->GetTransform();
        // Must sit on the panel's own object, where PackRight looks for it to change the padding.
        auto* layout = row->GetGameObject()->AddComponent<Engine::HorizontalLayoutGroup>();
        layout->SetSpacing(Margin * 0.5f);
        // Cards gather at the right end, so hiding some leaves the free space on the left, away
        // from the buttons.
        layout->SetChildAlignment(Engine::TextAnchor::MiddleRight);
        // The cards keep the size CounterPlace gave them, 160 by 60; the group only positions
        // them.
        layout->SetChildControlWidth(false);
        layout->SetChildControlHeight(false);
        layout->SetChildForceExpandWidth(false);
        layout->SetChildForceExpandHeight(false);
        // The order of creation is the order in the row, from left to right.
        hud->m_ResGold = CounterPlace("Gold", row, Icons::Gold, colors.gold);
        hud->m_ResGems = CounterPlace("Gems", row, Icons::Gems, colors.gem);
        hud->m_ResKeys = CounterPlace("Keys", row, Icons::Keys, colors.key);
        // The time to the next key, just under the keys card.
        Engine::RectTransform* timer = Engine::RectTransform::Create("KeyTimer", hud->m_ResKeys.Get());
        // Anchored to the card's bottom edge with the pivot on its own top edge, so it hangs 2
        // below the card.
        timer->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
        timer->SetPivot({0.5f, 1.0f});
        timer->SetSizeDelta({CounterWidth, 22.0f});
        timer->SetAnchoredPosition({0.0f, -2.0f});
        hud->m_KeyTimer = timer;
        hud->m_ResBoost = CounterPlace("Boost", row, Icons::Boost, colors.boost);
        hud->m_ResourcesPanel = panel;
    }
    return hud;
}
