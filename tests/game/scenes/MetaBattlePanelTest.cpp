#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/RichTextLabel.h"
#include "game/progression/MetaStage.h"
#include "game/scenes/MetaBattlePanel.h"
#include "harness/HeadlessGame.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

// The meta scene of a new game over the shipped data.
class MetaBattlePanelTest : public testing::Test {
protected:
    TestSupport::LogCapture quiet;
    TestSupport::TempDir data;
    HeadlessGame game{data.Path()};

    MetaBattlePanel* Panel() {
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
    panel->Move(1);
    panel->Move(-5);
    EXPECT_EQ(panel->Current()->metaID(), "Stage_Outskirts1") << "the only open stage";

    EXPECT_TRUE(panel->Fight());
    EXPECT_FALSE(panel->Fight()) << "a second tap starts nothing";
    for (int i = 0; i < 600 && Engine::SceneManager::GetActiveScene()->Name() != "Arena"; ++i) game.Runtime().Step(1.0f / 60.0f);
    EXPECT_EQ(Engine::SceneManager::GetActiveScene()->Name(), "Arena");
}

}  // namespace
