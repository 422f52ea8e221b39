/*
 * Boots a complete headless game in a temporary directory and checks the battle panel and the
 * screen around it as a new player finds them. One test follows the panel from the offered stage
 * to the arena; the other checks the current screen, the header bar and the back key's question.
 * Both drive time by hand in steps of a sixtieth of a second, so fades and windows advance only
 * when the test steps.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/RichTextLabel.h"
#include "game/progression/MetaStage.h"
#include "framework/utils/InputManager.h"
#include "framework/window_system/WindowManager.h"
#include "game/meta_ui/CanvasScreenHUD.h"
#include "game/meta_ui/CanvasScreenManager.h"
#include "game/meta_ui/QuestionWindow.h"
#include "game/scenes/MetaBattlePanel.h"
#include "harness/HeadlessGame.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

// The meta scene of a new game over the shipped data.
class MetaBattlePanelTest : public testing::Test {
protected:
    // The order of these members matters: the game takes its path from the directory, and since
    // members are destroyed in reverse, the game goes before the directory and the log capture.
    TestSupport::LogCapture quiet;
    TestSupport::TempDir data;
    HeadlessGame game{data.Path()};

    MetaBattlePanel* Panel() {
        // Null when the active scenes hold no panel, so callers assert on the result before using
        // it.
        auto panels = game.Runtime().FindObjectsOfType<MetaBattlePanel>();
        return panels.empty() ? nullptr : panels.front();
    }
};

TEST_F(MetaBattlePanelTest, ANewGameOffersTheFirstStageWithTheStartingTeamAndFightsItOnce) {
    ASSERT_TRUE(game.Runner().Boot());
    MetaBattlePanel* panel = Panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->Current(), nullptr);
    EXPECT_EQ(panel->Current()->metaID(), "Stage_Outskirts1");
    EXPECT_EQ(panel->m_title->Text(), "Outskirts 1");
    EXPECT_EQ(panel->m_stars->Text(), "Best: 0 of 3 stars");
    EXPECT_EQ(panel->m_team->Text(), "Team: Ironstride, Tanking, VoduZired");
    // One step forward and then five back: with a single stage open, neither a small move nor an
    // overshoot may change the selection.
    panel->Move(1);
    panel->Move(-5);
    EXPECT_EQ(panel->Current()->metaID(), "Stage_Outskirts1") << "the only open stage";

    EXPECT_TRUE(panel->Fight());
    EXPECT_FALSE(panel->Fight()) << "a second tap starts nothing";
    // The fight only requests the scene, so frames are stepped until the arena is active, for at
    // most 600 frames or 10 seconds of game time.
    for (int i = 0; i < 600 && Engine::SceneManager::GetActiveScene()->Name() != "Arena"; ++i) game.Runtime().Step(1.0f / 60.0f);
    EXPECT_EQ(Engine::SceneManager::GetActiveScene()->Name(), "Arena");
}

TEST_F(MetaBattlePanelTest, TheMetaSceneOpensOnThePanelsScreenUnderTheHeaderBar) {
    ASSERT_TRUE(game.Runner().Boot());
    // Time for the opening fade to finish; the checks below expect the screen fully shown and the
    // fade object inactive.
    game.Runtime().StepSeconds(1.0f, 1.0f / 60.0f);
    ASSERT_TRUE(CanvasScreenManager::Initialized());
    CanvasScreenManager* screens = CanvasScreenManager::Instance();
    EXPECT_TRUE(screens->IsScreenCurrent<MetaBattleScreen>());
    EXPECT_TRUE(screens->IsScreenCurrent(CanvasScreenManager::ScreenRole::Hub));
    EXPECT_EQ(screens->Current()->state(), VL::ScreenSystem::Screen::State::Shown);
    auto* hud = dynamic_cast<CanvasScreenHUD*>(screens->HUD());
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->LeftMode(), CanvasScreenHUD::LeftPanelMode::Profile);
    EXPECT_TRUE(hud->m_LeftPanel->Visible());
    EXPECT_FALSE(screens->m_FadeGroup->GetGameObject()->ActiveSelf()) << "the opening fade has ended";
    ASSERT_NE(Panel(), nullptr);

    // On the only screen the back key asks whether to quit; the negative answer stays.
    EXPECT_TRUE(VL::Utils::InputManager::Instance()->InvokeCancelHandler());
    // The question window needs some frames to open before it can be looked up.
    game.Runtime().StepSeconds(0.5f, 1.0f / 60.0f);
    auto* question = VL::WindowSystem::WindowManager::Instance()->GetOpenWindow<QuestionWindow>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->m_QuestionText->Text(), "Do you want to leave the game?");
    question->OnNegativeClick();
    game.Runtime().StepSeconds(0.5f, 1.0f / 60.0f);
    // Checked after another half second, so a quit requested while the window closes would be
    // caught too.
    EXPECT_FALSE(game.Runtime().QuitRequested());
    EXPECT_TRUE(screens->IsScreenCurrent<MetaBattleScreen>());
}

}  // namespace
