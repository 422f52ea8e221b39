#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/AssetStore.h"
#include "framework/utils/ObjectPool.h"
#include "framework/utils/PooledObject.h"
#include "game/progression/MetaStage.h"
#include "harness/HeadlessGame.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

// Seeded battles of the shipped campaign, one shard of them per test so that the shards run in
// parallel: every battle ends within its time limit, and no pool ever lists one idle object twice
// (which would hand one projectile to two users). Crashes and leaks are the sanitizers' to find.
constexpr int kShards = 10;
constexpr int kBattlesPerShard = 20;

std::vector<std::string> PoolsWithDuplicates(Engine::Runtime& runtime) {
    std::vector<std::string> found;
    for (VL::Utils::ObjectPool* pool : runtime.FindObjectsOfType<VL::Utils::ObjectPool>(true)) {
        std::set<const VL::Utils::PooledObject*> seen;
        for (const auto& idle : pool->IdleObjects())
            if (const VL::Utils::PooledObject* object = idle.Get(); object && !seen.insert(object).second)
                found.push_back(pool->GetGameObject()->Name());
    }
    return found;
}

class SoakTest : public testing::TestWithParam<int> {};

TEST_P(SoakTest, SeededBattlesAllEndAndNoPoolHoldsADuplicate) {
    TestSupport::LogCapture quiet;
    TestSupport::TempDir data;
    HeadlessGame game(data.Path());
    ASSERT_TRUE(game.Runner().Boot());
    std::vector<MetaStage*> stages = StageRunner::Stages("Normal");
    for (MetaStage* hard : StageRunner::Stages("Hard")) stages.push_back(hard);
    ASSERT_FALSE(stages.empty());
    std::vector<std::string> duplicates;
    game.Runner().eachBattleSecond = [&] {
        for (const std::string& pool : PoolsWithDuplicates(game.Runtime())) duplicates.push_back(pool);
    };
    game.Runner().frameSeconds = 1.0f / 30.0f;
    for (int i = 0; i < kBattlesPerShard; ++i) {
        const int battle = GetParam() * kBattlesPerShard + i;
        MetaStage* stage = stages[static_cast<std::size_t>(battle * 7) % stages.size()];
        const StageRunner::Result r = game.Runner().Play(stage->metaID(), static_cast<uint32_t>(1000 + battle));
        ASSERT_EQ(r.error, "") << stage->metaID();
        EXPECT_TRUE(r.finished) << "battle " << battle << " on " << stage->metaID() << " did not end within its time limit";
        EXPECT_GT(r.allies, 0) << stage->metaID();
        EXPECT_GT(r.enemies, 0) << stage->metaID();
    }
    EXPECT_EQ(duplicates, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Shards, SoakTest, testing::Range(0, kShards));

// Every arena load builds its road and its battle's pieces again: what it builds must go with
// it (or be built once and reused), or an evening of battles fills the memory. After a first
// round of battles has built what is built once, more battles on the same stages leave the
// number of render assets as it was.
TEST(BattleMemoryTest, MoreBattlesLeaveNoRenderAssetBehind) {
    TestSupport::LogCapture quiet;
    TestSupport::TempDir data;
    HeadlessGame game(data.Path());
    ASSERT_TRUE(game.Runner().Boot());
    game.Runner().frameSeconds = 1.0f / 30.0f;
    const std::vector<std::string> stages = {"Stage_Outskirts1", "Stage_Outskirts2"};
    uint32_t seed = 1;
    const auto round = [&] {
        for (const std::string& stage : stages) {
            const StageRunner::Result r = game.Runner().Play(stage, seed++);
            ASSERT_EQ(r.error, "") << stage;
            ASSERT_TRUE(r.finished) << stage;
        }
    };
    round();
    round();
    const std::size_t settled = Engine::AssetStore::Current().AssetCount();
    for (int i = 0; i < 3; ++i) round();
    EXPECT_EQ(Engine::AssetStore::Current().AssetCount(), settled);
}

}  // namespace
