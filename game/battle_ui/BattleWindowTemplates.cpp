/*
 * Builds the battle's win, loss and pause windows in code. Each function makes a window object,
 * lays a kit panel with its labels, cards and buttons on it, adds the window component and stores
 * in its fields the elements that component is to work with. Plain captions and titles are not
 * stored, since nothing here needs them again. The positions are offsets within the parent, so the
 * numbers of neighbouring elements depend on one another and on the panel's size.
 */
#include "game/battle_ui/BattleWindowTemplates.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/locale_system/LocaleText.h"
#include "framework/meta_system/MetaContainer.h"
#include "game/battle_ui/GameplayLoseWindow.h"
#include "game/battle_ui/GameplayWinWindow.h"
#include "game/battle_ui/PauseGameplayWindow.h"
#include "game/shell/UiBlocks.h"
#include "game/ui_kit/Kit.h"
#include "game/ui_kit/KitPictures.h"
#include "game/ui_kit/Theme.h"

namespace {

using UiBlocks::Label;
using UiBlocks::Rect;
using UiBlocks::WindowObject;

const Engine::Color HintColor(0.75f, 0.78f, 0.85f, 1.0f);

}  // namespace

// The panel takes its width from the card row: 820 plus 60 is 880, which leaves 30 units free on
// each side of the cards. A wider row therefore widens the window by itself, while the stars and
// reward blocks keep their fixed places.
VL::WindowSystem::Window* BattleWindowTemplates::BuildWinWindow() {
    Engine::GameObject* object = WindowObject("GameplayWinWindow");
    // The interface kit's panel and cards, as the meta game's windows have them.
    Engine::RectTransform* base = Kit::Panel("Base", object->GetTransform(), {CardRowWidth + 60.0f, 680.0f}, {0.0f, 0.0f});
    Engine::Transform* panel = base;
    Engine::RichTextLabel* title = Kit::Label("Title", panel, {600.0f, 90.0f}, {0.0f, 280.0f}, Kit::TextStyle::Title, VictoryKey);

    // The component sits on the window object, and m_BaseElement is the panel below it, so the
    // panel can be handled apart from the window itself.
    auto* window = object->AddComponent<GameplayWinWindow>();
    window->m_BaseElement = base->GetGameObject();
    window->m_TextElement = title->GetGameObject();
    // Each star pops in over its empty slot, a star of the unlit colour, so that a star not
    // earned still shows its place.
    KitPictures::EnsureAll();
    for (int i = 0; i < 3; ++i) {
        // The three places are -130, 0 and 130. With pictures 120 wide, 10 units stay free between
        // neighbours. The middle star stands 25 units higher than the outer two.
        const float x = static_cast<float>(i - 1) * 130.0f;
        const float y = i == 1 ? 175.0f : 150.0f;
        Kit::Icon("StarSlot", panel, KitPictures::Star, 120.0f, {x, y}, Theme::Colors().starEmpty);
        // Only the lit star goes into m_Stars, the slot does not. The loop runs from left to
        // right, so index 0 is the left star and index 2 the right one.
        window->m_Stars.emplace_back(Kit::Icon("Star", panel, KitPictures::Star, 120.0f, {x, y}, Theme::Colors().starFull));
    }
    // The two reward blocks are 300 wide and centred at -165 and 165. They cover -315 to -15 and
    // 15 to 315, which leaves a gap of 30.
    Engine::Image* expBlock = Kit::Card("ExpReward", panel, {300.0f, 90.0f}, {-165.0f, 30.0f});
    Label("Caption", expBlock->GetTransform(), {280.0f, 30.0f}, {0.0f, 22.0f}, 24.0f, ExperienceKey);
    window->m_ExpRewardElement = expBlock->GetGameObject();
    // The amount starts empty and is kept in a field, because the number is known only once a
    // fight has ended. The caption above it is fixed.
    window->m_ExpRewardText = Label("Amount", expBlock->GetTransform(), {280.0f, 46.0f}, {0.0f, -15.0f}, 38.0f, "");
    Engine::Image* goldBlock = Kit::Card("GoldReward", panel, {300.0f, 90.0f}, {165.0f, 30.0f});
    Label("Caption", goldBlock->GetTransform(), {280.0f, 30.0f}, {0.0f, 22.0f}, 24.0f, GoldKey);
    window->m_GoldRewardElement = goldBlock->GetGameObject();
    window->m_GoldRewardText = Label("Amount", goldBlock->GetTransform(), {280.0f, 46.0f}, {0.0f, -15.0f}, 38.0f, "");
    // The cards' row; the card view and the slide panel come with the meta game's views.
    window->m_CardContainer = Rect("Cards", panel, {CardRowWidth, 220.0f}, {0.0f, -185.0f})
                                  ->AddComponent<VL::MetaSystem::MetaContainer>();
    // The window has no buttons: a tap anywhere goes on.
    Label(TapHintName, panel, {600.0f, 40.0f}, {0.0f, -308.0f}, 26.0f, TapToContinueKey)->SetColor(HintColor);
    return window;
}

VL::WindowSystem::Window* BattleWindowTemplates::BuildLoseWindow() {
    Engine::GameObject* object = WindowObject("GameplayLoseWindow");
    // The interface kit's panel, card and buttons, as the win window has them.
    Engine::RectTransform* base = Kit::Panel("Base", object->GetTransform(), {720.0f, 520.0f}, {0.0f, 0.0f});
    Engine::Transform* panel = base;
    Kit::Label("Title", panel, {600.0f, 90.0f}, {0.0f, 185.0f}, Kit::TextStyle::Title, DefeatKey);
    // The message breaks into lines inside the card's margins.
    Engine::Image* info = Kit::Card("Info", panel, {640.0f, 150.0f}, {0.0f, 35.0f});
    // The text box is 40 narrower and 20 lower than its card, which gives margins of 20 at the
    // sides and 10 above and below.
    Label("Text", info->GetTransform(), {600.0f, 130.0f}, {0.0f, 0.0f}, 28.0f, DefeatInfoKey);
    auto* window = object->AddComponent<GameplayLoseWindow>();
    window->m_BaseElement = base->GetGameObject();
    const Engine::Vector2 buttonSize{300.0f, Theme::Sizes().buttonHeight};
    // The row has the height of the buttons. They are 300 wide at -165 and 165, so their outer
    // edges lie at 315, just inside the row's half width of 320.
    Engine::RectTransform* buttons = Kit::Rect("Buttons", panel, {640.0f, buttonSize.y}, {0.0f, -150.0f});
    window->m_PlayAgainButton =
        Kit::Button("PlayAgain", buttons, buttonSize, {-165.0f, 0.0f}, Theme::ButtonKind::Desired, PlayAgainKey);
    window->m_UpgradeUnitsButton =
        Kit::Button("UpgradeUnits", buttons, buttonSize, {165.0f, 0.0f}, Theme::ButtonKind::Default, UpgradeUnitsKey);
    return window;
}

VL::WindowSystem::Window* BattleWindowTemplates::BuildPauseWindow() {
    Engine::GameObject* object = WindowObject("PauseGameplayWindow");
    Engine::RectTransform* base = Kit::Panel("Base", object->GetTransform(), {520.0f, 540.0f}, {0.0f, 0.0f});
    Engine::Transform* panel = base;
    Kit::Label("Title", panel, {440.0f, 90.0f}, {0.0f, 190.0f}, Kit::TextStyle::Title, PausedKey);
    auto* window = object->AddComponent<PauseGameplayWindow>();
    // The three buttons below stand at 65, -45 and -155, a step of 110. The theme's button height
    // has to stay under that step, or neighbours overlap.
    const Engine::Vector2 buttonSize{320.0f, Theme::Sizes().buttonHeight};
    window->continueButton = Kit::Button("Continue", panel, buttonSize, {0.0f, 65.0f}, Theme::ButtonKind::Desired, ContinueKey);
    window->settingsButton = Kit::Button("Settings", panel, buttonSize, {0.0f, -45.0f}, Theme::ButtonKind::Default, SettingsKey);
    // Quitting gives the fight up: the button that loses something.
    window->quitButton = Kit::Button("Quit", panel, buttonSize, {0.0f, -155.0f}, Theme::ButtonKind::Warning, QuitKey);
    return window;
}
