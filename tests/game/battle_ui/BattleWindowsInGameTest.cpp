/*
 * Runs the battle's pause, win and loss windows inside the booted game instead of on their own.
 * The fixture copies the shipped assets to a temporary folder, adds a chapter, a stage and a car
 * there, and boots from that copy. A test then starts a fight, ends it through MetaFight::Finish,
 * fetches the window this opens and drives it by hand, checking the scene, the gold and the
 * fight's record afterwards. The definitions have to be written before the boot, and time moves
 * only when a test steps it. A separate test at the end reads the locale tables straight from the
 * source tree.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/io/DataFolder.h"
#include "framework/window_system/WindowManager.h"
#include "game/battle_ui/BattleWindowTemplates.h"
#include "game/battle_ui/GameplayLoseWindow.h"
#include "game/battle_ui/GameplayWinWindow.h"
#include "game/battle_ui/PauseGameplayWindow.h"
#include "game/battle_ui/ResultWindowHooks.h"
#include "game/meta_ui/CanvasScreenManager.h"
#include "game/meta_ui/CarInfoWindow.h"
#include "game/meta_ui/CarPromotedWindow.h"
#include "game/meta_ui/CarTokenWindow.h"
#include "game/meta_ui/ChangeNameWindow.h"
#include "game/meta_ui/ChooseAvatarWindow.h"
#include "game/meta_ui/PartItemWindow.h"
#include "game/meta_ui/PlayerInfoWindow.h"
#include "game/meta_ui/PlayerLevelUpWindow.h"
#include "game/meta_ui/RewardCollectWindow.h"
#include "game/meta_ui/SettingsWindow.h"
#include "game/progression/MetaAnalytics.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaFight.h"
#include "game/progression/MetaResource.h"
#include "game/progression/MetaStage.h"
#include "game/scenes/WindowTemplates.h"
#include "game/tutorial/DialogueWindow.h"
#include "game/tutorial/TutorialTapSkillWindow.h"
#include "support/FakeDevice.h"
#include "support/SourceTree.h"
#include "support/TempDir.h"
#include "../scenes/ShellTestSupport.h"

namespace BattleUiTests {
namespace {

using VL::MetaSystem::Meta;
using VL::WindowSystem::WindowManager;

// The game over its shipped assets plus one stage and one car.
class BattleWindowsInGameTest : public ShellTests::ShellTest {
protected:
    // The copy has to come before SetAssetsPath, because AssetsPath() must still name the shipped
    // folder when it is read. From then on the game reads the copy, so the definitions written
    // below never touch the source tree.
    void SetUp() override {
        ShellTest::SetUp();
        std::filesystem::copy(Engine::DataFolder::AssetsPath(), assets.Path(), std::filesystem::copy_options::recursive);
        Engine::DataFolder::SetAssetsPath(assets.Path());
        WriteMeta("Chapter_Forest", "MetaLocation", {{"order", 1}});
        WriteMeta("Stage_Forest1", "MetaStage", {{"chapter", "Chapter_Forest"}, {"stageNumber", 1}, {"goldReward", 50}});
        WriteMeta("Car_Scout", "MetaCar", {{"firstStarLevel", 1}});
    }
    // The shell goes down first, while the assets are still in place. The hooks, the well-known
    // resources and the assets path are reached through static calls and would outlive this test,
    // so each is reset for the next one.
    void TearDown() override {
        ShellTest::TearDown();
        IFightHooks::Install(nullptr);
        MetaResource::ClearWellKnown();
        Engine::DataFolder::SetAssetsPath({});
    }
    // Writes one definition file whose name is also the name the object is looked up by. The
    // stream is a temporary, so the file is flushed and closed at the end of the statement. It
    // does not create folders: Resources/Meta must already be there from the copy in SetUp.
    void WriteMeta(const std::string& name, const std::string& cls, const nlohmann::json& fields) {
        std::ofstream(assets.Path() / "Resources" / "Meta" / (name + ".json"))
            << nlohmann::json{{"class", cls}, {"fields", fields}}.dump();
    }
    // Both lookups need a booted game. The cast gives null when the object found is of another
    // class, which would point to a wrong "class" entry in the written file.
    MetaStage* Stage() { return dynamic_cast<MetaStage*>(Meta::Instance()->FindObject("Stage_Forest1")); }
    MetaCar* Scout() { return dynamic_cast<MetaCar*>(Meta::Instance()->FindObject("Car_Scout")); }
    // Boots into the meta scene and starts a fight in the arena.
    void StartFight() {
        // The scenes must be registered before Boot can reach them, and each change of scene needs
        // a Settle before the active scene is checked. A failing ASSERT leaves only this helper,
        // not the test that called it.
        RegisterScenes();
        Boot();
        Settle();
        ASSERT_EQ(ActiveScene(), "Meta");
        MetaFight::Instance()->Run(Stage(), {Scout()}, true);
        Settle();
        ASSERT_EQ(ActiveScene(), "Arena");
    }

    // Being a member, the folder lasts until the fixture is destroyed, which is after TearDown has
    // pointed the game away from it.
    TestSupport::TempDir assets;
    TestSupport::FakeDevice device;
};

TEST_F(BattleWindowsInGameTest, TheGameRegistersTheBattleWindowsAndInstallsTheResultWindows) {
    const std::vector<VL::WindowSystem::Window*> templates = WindowTemplates::Build();
    // The size is asserted first because the lines below index the first five entries. Their order
    // is part of what is tested, while the windows after them are only counted by type.
    ASSERT_GE(templates.size(), 5u);
    EXPECT_NE(dynamic_cast<GameplayWinWindow*>(templates[0]), nullptr);
    EXPECT_NE(dynamic_cast<GameplayLoseWindow*>(templates[1]), nullptr);
    EXPECT_NE(dynamic_cast<PauseGameplayWindow*>(templates[2]), nullptr);
    EXPECT_NE(dynamic_cast<DialogueWindow*>(templates[3]), nullptr);
    EXPECT_NE(dynamic_cast<TutorialTapSkillWindow*>(templates[4]), nullptr);
    // The pause window's settings button opens the settings window, which is registered too.
    if (auto* pause = dynamic_cast<PauseGameplayWindow*>(templates[2])) EXPECT_NE(pause->settingsWindow, nullptr);
    // Compares the exact dynamic type, so a window of a derived class would not be counted, as it
    // would be with dynamic_cast. A result of 1 therefore rules out both a missing and a doubled
    // registration.
    const auto registered = [&templates](const std::type_info& type) {
        return std::count_if(templates.begin(), templates.end(),
                             [&type](VL::WindowSystem::Window* window) { return typeid(*window) == type; });
    };
    EXPECT_EQ(registered(typeid(SettingsWindow)), 1);
    EXPECT_EQ(registered(typeid(PlayerInfoWindow)), 1);
    EXPECT_EQ(registered(typeid(ChangeNameWindow)), 1);
    EXPECT_EQ(registered(typeid(ChooseAvatarWindow)), 1);
    EXPECT_EQ(registered(typeid(PlayerLevelUpWindow)), 1);
    EXPECT_EQ(registered(typeid(CarPromotedWindow)), 1);
    EXPECT_EQ(registered(typeid(PartItemWindow)), 1);
    EXPECT_EQ(registered(typeid(CarTokenWindow)), 1);
    EXPECT_EQ(registered(typeid(CarInfoWindow)), 1);
    EXPECT_EQ(registered(typeid(RewardCollectWindow)), 1);
    // These templates were built by the test itself, so it removes them before the game boots.
    for (VL::WindowSystem::Window* window : templates) Engine::Object::DestroyImmediate(window->GetGameObject());
    StartFight();
    // The analytics figures come first and hand the window calls on to the result windows.
    auto* analytics = dynamic_cast<MetaAnalytics*>(&IFightHooks::Current());
    ASSERT_NE(analytics, nullptr);
    // With the analytics object gone, Current() has to fall back to the hooks beneath it. That
    // makes visible that the result windows were installed under the analytics and not replaced by
    // them.
    Engine::Object::DestroyImmediate(analytics);
    EXPECT_EQ(&IFightHooks::Current(), &ResultWindowHooks::Shared());
}

TEST_F(BattleWindowsInGameTest, ALostFightOpensTheLossWindowAndItsChoiceReachesTheMetaScene) {
    StartFight();
    MetaFight* fight = MetaFight::Instance();
    // No frame is stepped between Finish and the lookup, so the window has to open within the call
    // itself.
    fight->Finish(false, 1, 1);
    auto* window = WindowManager::Instance()->GetOpenWindow<GameplayLoseWindow>();
    ASSERT_NE(window, nullptr);
    StepSeconds(2.0f);
    EXPECT_EQ(ActiveScene(), "Arena") << "the window is up";
    // Invoke runs the button's listeners directly, with no pointer event or hit test. The half
    // second and the Settle after it give the window and the scene change time to finish.
    window->m_UpgradeUnitsButton->OnClick().Invoke();
    StepSeconds(0.5f);
    Settle();
    EXPECT_EQ(ActiveScene(), "Meta");
    // The meta scene opens where the choice leads, the collection over the hub, and clears the
    // lost fight's record.
    ASSERT_TRUE(CanvasScreenManager::Initialized());
    CanvasScreenManager* screens = CanvasScreenManager::Instance();
    EXPECT_TRUE(screens->IsScreenCurrent(CanvasScreenManager::ScreenRole::Collection));
    ASSERT_EQ(screens->Stack().size(), 2u);
    EXPECT_EQ(screens->Stack().front().Get(), screens->GetScreen(CanvasScreenManager::ScreenRole::Hub));
    EXPECT_EQ(fight->CurrentState(), MetaFight::State::Empty);
}

TEST_F(BattleWindowsInGameTest, AWonFightGrantsOnceThroughTheWinWindow) {
    StartFight();
    MetaFight* fight = MetaFight::Instance();
    // The balance before the fight is kept because the account need not start at zero. Only the
    // difference matters: the stage written in SetUp has a goldReward of 50.
    const int32_t goldBefore = MetaResource::gold()->count();
    fight->Finish(true, 0, 0);
    auto* window = WindowManager::Instance()->GetOpenWindow<GameplayWinWindow>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(MetaResource::gold()->count(), goldBefore + 50) << "granted as the window opened";
    EXPECT_EQ(window->m_GoldRewardText->Text(), "+50");
    // Two taps, three frames apart, take the player out of the window. The balance is compared
    // again at the end and must still be 50 above the start, so neither the taps nor the return to
    // the meta scene may pay the reward a second time.
    window->OnFadeClicked();
    StepFrames(3);
    window->OnFadeClicked();
    StepSeconds(0.5f);
    Settle();
    EXPECT_EQ(ActiveScene(), "Meta");
    EXPECT_EQ(MetaResource::gold()->count(), goldBefore + 50);
    EXPECT_EQ(fight->UserAction(), MetaFight::Action::None);
}

// The windows' texts, in both shipped locale tables.
TEST(BattleWindowTexts, EveryKeyHasItsEnglishTextInBothTables) {
    const std::map<std::string, std::string> expected{
        {BattleWindowTemplates::VictoryKey, "Victory!"},
        {BattleWindowTemplates::ExperienceKey, "Experience"},
        {BattleWindowTemplates::GoldKey, "Gold"},
        {BattleWindowTemplates::DefeatKey, "Defeat"},
        {BattleWindowTemplates::DefeatInfoKey, "Your team was beaten.\nUpgrade your units or try the stage again."},
        {BattleWindowTemplates::TapToContinueKey, "Tap anywhere to continue"},
        {BattleWindowTemplates::PlayAgainKey, "Play again"},
        {BattleWindowTemplates::UpgradeUnitsKey, "Upgrade units"},
        {BattleWindowTemplates::PausedKey, "Paused"},
        {BattleWindowTemplates::ContinueKey, "Continue"},
        {BattleWindowTemplates::SettingsKey, "Settings"},
        {BattleWindowTemplates::QuitKey, "Quit"},
    };
    for (const char* table : {"en", "dev"}) {
        std::ifstream file(TestSupport::SourceTree() / "assets" / "Resources" / "Locales" / (std::string(table) + ".json"));
        const nlohmann::json json = nlohmann::json::parse(file);
        // Only the expected keys are collected, so other entries in the table do not matter.
        // Comparing whole maps catches a missing key as well as a changed text, and shows both at
        // once. If a key appears twice, the later entry counts.
        std::map<std::string, std::string> found;
        for (const auto& entry : json.at("entries")) {
            const std::string key = entry.at("key");
            if (expected.count(key)) found[key] = entry.at("value");
        }
        EXPECT_EQ(found, expected) << table;
    }
}

}  // namespace
}  // namespace BattleUiTests
