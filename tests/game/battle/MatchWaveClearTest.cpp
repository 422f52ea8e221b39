#include <algorithm>
#include <string>
#include <vector>

#include "tests/game/support/BattleFixture.h"

// How the director moves from wave to wave when cars die between waves: one wave comes at a
// time, each is fought once and in order, and the result is handed off once, after the last
// wave really ended.
namespace {

using namespace ArenaTest;
using Trace = std::vector<std::string>;

int Count(const Trace& trace, const std::string& line) { return static_cast<int>(std::count(trace.begin(), trace.end(), line)); }

class MatchWaveClearTest : public BattleFixture {
protected:
    // Steps until the current wave is released and records how many enemies it brought.
    void FightWave() {
        ASSERT_TRUE(RunUntilReleased(20.0f)) << "wave " << match->CurrentWaveNumber() + 1 << " never came";
        fought.push_back(match->CurrentWaveNumber());
        brought.push_back(match->EnemyCarsCount());
    }
    Trace Events() {
        for (const std::string& line : trace.Take())
            if (line == "pre-spawn" || line == "spawned" || line == "cleared" || line == "ended") events.push_back(line);
        return events;
    }
    std::vector<int> fought, brought;
    Trace events;
};

struct LateLossCase {
    const char* name;
    int waves;
    // Frames between the clear of the first wave and the ally's death (0: the same frame).
    int framesAfterClear;
};

void PrintTo(const LateLossCase& c, std::ostream* os) { *os << c.name; }

class MatchLateLossTest : public MatchWaveClearTest, public ::testing::WithParamInterface<LateLossCase> {};

// An ally lost after its wave was cleared (a charmed team-mate's shot still in flight, a hit
// from a dead car) while another ally lives: the next wave still comes once, every wave is
// fought in order with its own enemies, and the win is handed off once on the last wave.
TEST_P(MatchLateLossTest, EveryWaveComesOnceAndTheWinIsHandedOffOnce) {
    const LateLossCase& c = GetParam();
    std::vector<WaveSetup> waves;
    for (int w = 0; w < c.waves; ++w) waves.push_back({w + 1});
    BuildBattle(3, waves);
    for (int w = 0; w < c.waves; ++w) {
        FightWave();
        if (HasFatalFailure()) return;
        KillAll(false);
        if (w == 0) {
            for (int f = 0; f < c.framesAfterClear; ++f) Step();
            ASSERT_FALSE(match->HasMatchEnded());
            match->AllyCars()[0]->Die();
        }
    }
    ASSERT_TRUE(RunToEnd(10.0f));
    StepSeconds(5.0f);
    std::vector<int> expectedWaves, expectedEnemies;
    for (int w = 0; w < c.waves; ++w) {
        expectedWaves.push_back(w + 1);
        expectedEnemies.push_back(w + 1);
    }
    EXPECT_EQ(fought, expectedWaves);
    EXPECT_EQ(brought, expectedEnemies);
    const Trace seen = Events();
    EXPECT_EQ(Count(seen, "cleared"), c.waves - 1);
    EXPECT_EQ(Count(seen, "pre-spawn"), c.waves);
    EXPECT_EQ(Count(seen, "ended"), 1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].win);
    EXPECT_EQ(results[0].wave, c.waves - 1);
    EXPECT_EQ(results[0].alliesDied, 1);
}

const LateLossCase kLateLossCases[] = {
    {"TwoWavesSameFrame", 2, 0},
    {"ThreeWavesSameFrame", 3, 0},
    {"ThreeWavesNextFrame", 3, 1},
    {"ThreeWavesWhileTheNextWaveIsOnItsWay", 3, 40},
};

INSTANTIATE_TEST_SUITE_P(Table, MatchLateLossTest, ::testing::ValuesIn(kLateLossCases),
                         [](const auto& p) { return std::string(p.param.name); });

// The last ally lost between waves is a loss at the index of the wave on its way (its routine
// moved the index a frame after the clear), and that wave never arrives.
TEST_F(MatchWaveClearTest, TheLastAllyLostBetweenWavesLosesAndNoWaveComes) {
    BuildBattle(1, {{1}, {1}, {1}});
    FightWave();
    KillAll(false);
    Step();
    match->AllyCars()[0]->Die();
    ASSERT_TRUE(RunToEnd(10.0f));
    StepSeconds(5.0f);
    EXPECT_EQ(Events(), (Trace{"pre-spawn", "spawned", "cleared", "ended"}));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].win);
    EXPECT_EQ(results[0].wave, 1);
    EXPECT_EQ(match->EnemyCarsCount(), 0);
}

struct SkipCase {
    const char* name;
    // When the skip comes after the first wave's clear: "same frame", "next frame", or
    // "arriving" (the second wave's enemies are on the road but not yet released).
    std::string when;
};

void PrintTo(const SkipCase& c, std::ostream* os) { *os << c.name; }

class MatchSkipAfterClearTest : public MatchWaveClearTest, public ::testing::WithParamInterface<SkipCase> {};

// A win skip between waves ends the match on the last wave: the index stays on it and the
// wave on its way does not come (or, already on the road, is not released).
TEST_P(MatchSkipAfterClearTest, TheSkipWinsOnceOnTheLastWave) {
    BuildBattle(2, {{1}, {2}, {1}});
    FightWave();
    KillAll(false);
    const std::string& when = GetParam().when;
    if (when == "next frame") Step();
    if (when == "arriving") ASSERT_TRUE(RunUntil([this] { return match->EnemyCarsCount() > 0; }));
    match->SkipMatch(true);
    ASSERT_TRUE(RunToEnd(10.0f));
    StepSeconds(5.0f);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].win);
    EXPECT_EQ(results[0].wave, 2);
    EXPECT_EQ(match->CurrentWaveNumber(), 3);
    const Trace seen = Events();
    EXPECT_EQ(Count(seen, "ended"), 1);
    EXPECT_EQ(Count(seen, "spawned"), 1) << "no wave is released after the skip";
    EXPECT_EQ(Count(seen, "pre-spawn"), when == "arriving" ? 2 : 1);
    EXPECT_EQ(match->EnemyCarsCount(), 0);
}

const SkipCase kSkipCases[] = {
    {"SameFrame", "same frame"},
    {"NextFrame", "next frame"},
    {"WhileTheNextWaveArrives", "arriving"},
};

INSTANTIATE_TEST_SUITE_P(Table, MatchSkipAfterClearTest, ::testing::ValuesIn(kSkipCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
