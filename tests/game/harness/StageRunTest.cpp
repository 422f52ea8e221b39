#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/HeadlessGame.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

// A whole stage of the shipped campaign from a fresh save, played by the game's own scenes.
StageRunner::Result PlayFresh(const std::string& stage, uint32_t seed) {
    TestSupport::TempDir data;
    HeadlessGame game(data.Path());
    if (!game.Runner().Boot()) {
        StageRunner::Result failed;
        failed.error = "the game did not reach the meta scene";
        return failed;
    }
    return game.Runner().Play(stage, seed, {}, true);
}

TEST(StageRunTest, TheSameSaveStageAndSeedGiveTheSameBattleFrameForFrame) {
    TestSupport::LogCapture quiet;
    const StageRunner::Result first = PlayFresh("Stage_Outskirts1", 7);
    ASSERT_EQ(first.error, "");
    ASSERT_TRUE(first.finished) << "the stage came to a result";
    EXPECT_GT(first.allies, 0);
    EXPECT_GT(first.enemies, 0);
    const StageRunner::Result second = PlayFresh("Stage_Outskirts1", 7);
    ASSERT_TRUE(second.finished);
    EXPECT_EQ(first.frames, second.frames);
    ASSERT_EQ(first.digest.size(), second.digest.size());
    for (std::size_t i = 0; i < first.digest.size(); ++i) ASSERT_EQ(first.digest[i], second.digest[i]) << "line " << i;
}

}  // namespace
