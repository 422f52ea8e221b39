#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/render/AssetStore.h"
#include "game/progression/MetaStage.h"
#include "harness/HeadlessGame.h"
#include "harness/MetaPlaythrough.h"
#include "harness/TestPlayer.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

// Fights started and finished through the screens in one process, one loop each (hub, map,
// stage, team, fight, result, rewards, hub): after the first loops have built what is built
// once, no loop leaves more live engine objects, routines or render assets than the loop
// before, and the allocator holds no more than a little more than after those first loops.
// AL_META_SOAK_FIGHTS sets the number of fights (a short run by default; the long soak is
// AL_META_SOAK_FIGHTS=200 in the sanitizer build).
constexpr int kDefaultFights = 4;
constexpr int kWarmUpLoops = 2;
// What one loop may leave in the allocator beyond the first loops' level (caches of texts and
// layouts settle in steps); a fight's arena left behind weighs far more.
constexpr std::size_t kAllocatorSlackBytes = 2u * 1024u * 1024u;

struct Counts {
    std::size_t objects = 0;
    std::size_t routines = 0;
    std::size_t assets = 0;
    std::size_t allocated = 0;
};

Counts Measure(const Engine::Runtime& runtime) {
    Counts counts;
    counts.objects = Engine::ObjectTable::LiveCount();
    counts.routines = runtime.RoutineCount();
    counts.assets = Engine::AssetStore::Current().AssetCount();
    counts.allocated = mallinfo2().uordblks;
    return counts;
}

int Fights() {
    const char* text = std::getenv("AL_META_SOAK_FIGHTS");
    const int fights = text ? std::atoi(text) : kDefaultFights;
    return fights > kWarmUpLoops ? fights : kWarmUpLoops + 1;
}

TEST(MetaSoakTest, FightAfterFightThroughTheScreensLeavesNothingBehind) {
    TestSupport::LogCapture quiet;
    TestSupport::TempDir data;
    HeadlessGame game(data.Path());
    ASSERT_TRUE(game.Runner().Boot());
    TestPlayer player(game.Runtime());
    player.frameSeconds = 1.0f / 30.0f;
    MetaPlaythrough play(player);
    const std::vector<MetaStage*> stages = StageRunner::Stages("Normal");
    ASSERT_GE(stages.size(), 2u);
    const int fights = Fights();
    Counts previous;
    Counts settled;
    for (int loop = 0; loop < fights; ++loop) {
        SCOPED_TRACE("fight " + std::to_string(loop + 1) + " of " + std::to_string(fights));
        // The first two stages by turns: won by the starting team.
        const MetaPlaythrough::Fight fight = play.PlayStage(*stages[static_cast<std::size_t>(loop % 2)]);
        ASSERT_EQ(fight.error, "");
        ASSERT_TRUE(fight.played);
        ASSERT_TRUE(play.GoToHub()) << player.lastError;
        player.Step(60);
        const Counts now = Measure(game.Runtime());
        if (loop + 1 == kWarmUpLoops) settled = now;
        if (loop >= kWarmUpLoops) {
            EXPECT_LE(now.objects, previous.objects) << "live engine objects grew";
            EXPECT_LE(now.routines, previous.routines) << "running routines grew";
            EXPECT_LE(now.assets, previous.assets) << "render assets grew";
            EXPECT_LE(now.allocated, settled.allocated + kAllocatorSlackBytes) << "the allocator's bytes grew";
        }
        previous = now;
        if (testing::Test::HasFailure()) break;
    }
}

}  // namespace
