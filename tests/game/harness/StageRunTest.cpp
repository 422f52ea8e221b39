#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/progression/MetaCar.h"
#include "harness/HeadlessGame.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

// A whole stage of the shipped campaign from a fresh save, played by the game's own scenes with
// the saved line-up at `level`.
StageRunner::Result PlayFresh(const std::string& stage, uint32_t seed, int level) {
    TestSupport::TempDir data;
    HeadlessGame game(data.Path());
    if (!game.Runner().Boot()) {
        StageRunner::Result failed;
        failed.error = "the game did not reach the meta scene";
        return failed;
    }
    std::vector<MetaCar*> team = StageRunner::LineUp();
    for (MetaCar* car : team) car->SetCarLevel(level);
    return game.Runner().Play(stage, seed, team, true);
}

TEST(StageRunTest, TheSameSaveStageAndSeedGiveTheSameBattleFrameForFrame) {
    TestSupport::LogCapture quiet;
    struct Case {
        const char* stage;
        uint32_t seed;
        int level;
    };
    // In the third stage the enemy Bomblin's rocket raid drops its bombs on the slots in
    // shuffled order: the shuffles too must repeat from the seed. Which raids a different order
    // changes varies, so the stage is played with a few seeds and levels.
    const Case cases[] = {
        {"Stage_Outskirts1", 7, 1},
        {"Stage_Outskirts3", 2, 2},
        {"Stage_Outskirts3", 4, 2},
        {"Stage_Outskirts3", 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        const StageRunner::Result first = PlayFresh(c.stage, c.seed, c.level);
        ASSERT_EQ(first.error, "");
        ASSERT_TRUE(first.finished) << "the stage came to a result";
        EXPECT_GT(first.allies, 0);
        EXPECT_GT(first.enemies, 0);
        const StageRunner::Result second = PlayFresh(c.stage, c.seed, c.level);
        ASSERT_TRUE(second.finished);
        EXPECT_EQ(first.frames, second.frames);
        ASSERT_EQ(first.digest.size(), second.digest.size());
        for (std::size_t i = 0; i < first.digest.size(); ++i)
            ASSERT_EQ(first.digest[i], second.digest[i]) << "line " << i;
    }
}

}  // namespace
