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

using UiBlocks::Button;
using UiBlocks::Label;
using UiBlocks::Panel;
using UiBlocks::Rect;
using UiBlocks::WindowObject;

const Engine::Color PanelColor(0.12f, 0.14f, 0.18f, 1.0f);
const Engine::Color HintColor(0.75f, 0.78f, 0.85f, 1.0f);
const Engine::Color ButtonColor(0.95f, 0.62f, 0.15f, 1.0f);
const Engine::Color QuitColor(0.75f, 0.22f, 0.2f, 1.0f);

}  // namespace

VL::WindowSystem::Window* BattleWindowTemplates::BuildWinWindow() {
    Engine::GameObject* object = WindowObject("GameplayWinWindow");
    // The interface kit's panel and cards, as the meta game's windows have them.
    Engine::RectTransform* base = Kit::Panel("Base", object->GetTransform(), {760.0f, 680.0f}, {0.0f, 0.0f});
    Engine::Transform* panel = base;
    Engine::RichTextLabel* title = Label("Title", panel, {600.0f, 90.0f}, {0.0f, 280.0f}, 64.0f, VictoryKey);

    auto* window = object->AddComponent<GameplayWinWindow>();
    window->m_BaseElement = base->GetGameObject();
    window->m_TextElement = title->GetGameObject();
    // Each star pops in over its empty slot, a star of the unlit colour, so that a star not
    // earned still shows its place.
    KitPictures::EnsureAll();
    for (int i = 0; i < 3; ++i) {
        const float x = static_cast<float>(i - 1) * 130.0f;
        const float y = i == 1 ? 175.0f : 150.0f;
        Kit::Icon("StarSlot", panel, KitPictures::Star, 120.0f, {x, y}, Theme::Colors().starEmpty);
        window->m_Stars.emplace_back(Kit::Icon("Star", panel, KitPictures::Star, 120.0f, {x, y}, Theme::Colors().starFull));
    }
    Engine::Image* expBlock = Kit::Card("ExpReward", panel, {300.0f, 90.0f}, {-165.0f, 30.0f});
    Label("Caption", expBlock->GetTransform(), {280.0f, 30.0f}, {0.0f, 22.0f}, 24.0f, ExperienceKey);
    window->m_ExpRewardElement = expBlock->GetGameObject();
    window->m_ExpRewardText = Label("Amount", expBlock->GetTransform(), {280.0f, 44.0f}, {0.0f, -14.0f}, 38.0f, "");
    Engine::Image* goldBlock = Kit::Card("GoldReward", panel, {300.0f, 90.0f}, {165.0f, 30.0f});
    Label("Caption", goldBlock->GetTransform(), {280.0f, 30.0f}, {0.0f, 22.0f}, 24.0f, GoldKey);
    window->m_GoldRewardElement = goldBlock->GetGameObject();
    window->m_GoldRewardText = Label("Amount", goldBlock->GetTransform(), {280.0f, 44.0f}, {0.0f, -14.0f}, 38.0f, "");
    // The cards' row; the card view and the slide panel come with the meta game's views.
    window->m_CardContainer = Rect("Cards", panel, {700.0f, 220.0f}, {0.0f, -185.0f})
                                  ->AddComponent<VL::MetaSystem::MetaContainer>();
    // The window has no buttons: a tap anywhere goes on.
    Label(TapHintName, panel, {600.0f, 40.0f}, {0.0f, -308.0f}, 26.0f, TapToContinueKey)->SetColor(HintColor);
    return window;
}

VL::WindowSystem::Window* BattleWindowTemplates::BuildLoseWindow() {
    Engine::GameObject* object = WindowObject("GameplayLoseWindow");
    Engine::Image* base = Panel("Base", object->GetTransform(), {700.0f, 520.0f}, {0.0f, 0.0f}, PanelColor);
    Engine::Transform* panel = base->GetTransform();
    Label("Title", panel, {600.0f, 90.0f}, {0.0f, 190.0f}, 64.0f, DefeatKey);
    // The message breaks into lines inside the panel's margins.
    Label("Info", panel, {640.0f, 120.0f}, {0.0f, 50.0f}, 28.0f, DefeatInfoKey);
    auto* window = object->AddComponent<GameplayLoseWindow>();
    window->m_BaseElement = base->GetGameObject();
    window->m_PlayAgainButton = Button("PlayAgain", panel, {-165.0f, -160.0f}, PlayAgainKey, ButtonColor);
    window->m_UpgradeUnitsButton = Button("UpgradeUnits", panel, {165.0f, -160.0f}, UpgradeUnitsKey, ButtonColor);
    return window;
}

VL::WindowSystem::Window* BattleWindowTemplates::BuildPauseWindow() {
    Engine::GameObject* object = WindowObject("PauseGameplayWindow");
    Engine::Image* base = Panel("Base", object->GetTransform(), {520.0f, 560.0f}, {0.0f, 0.0f}, PanelColor);
    Engine::Transform* panel = base->GetTransform();
    Label("Title", panel, {440.0f, 90.0f}, {0.0f, 200.0f}, 60.0f, PausedKey);
    auto* window = object->AddComponent<PauseGameplayWindow>();
    window->continueButton = Button("Continue", panel, {0.0f, 70.0f}, ContinueKey, ButtonColor);
    window->settingsButton = Button("Settings", panel, {0.0f, -40.0f}, SettingsKey, ButtonColor);
    window->quitButton = Button("Quit", panel, {0.0f, -150.0f}, QuitKey, QuitColor);
    return window;
}
