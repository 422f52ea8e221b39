/*
 * Tests the match director's lists of cars and the way a match is decided. Spawn files a car under
 * its side, SkipMatch kills the losing side, and the lists are then compared with the cars
 * expected to remain. Dying and being torn down are kept apart: a death is reported as destroyed
 * and can end the match, while destroying a car's container only takes it off the lists. Where
 * events matter, the trace is emptied before the action so that it holds nothing from the setup.
 */
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tests/game/support/MatchFixture.h"

namespace {

using namespace ArenaTest;
using Trace = std::vector<std::string>;

TEST_F(MatchFixture, SpawnedCarIsNamedParkedFarBackAndParentedThenReported) {
    BuildMatch();
    Engine::Transform* cars = Engine::GameObject::Create("Cars")->GetTransform();
    // Set before the first spawn, because a car gets its parent while it is being spawned.
    match->m_carContainer = cars;
    Car* ally = Spawn(true, "Scout");
    Car* enemy = Spawn(false, "Tank");
    // The number in the name counts cars of both sides together, so the first enemy is 1 after
    // ally 0.
    EXPECT_EQ(ally->Container()->GetGameObject()->Name(), "Ally_0_Scout");
    EXPECT_EQ(enemy->Container()->GetGameObject()->Name(), "Enemy_1_Tank");
    EXPECT_EQ(enemy->Container()->GetTransform()->Parent(), cars);
    EXPECT_FLOAT_EQ(enemy->Container()->GetTransform()->Position().z, -10000.0f);
    EXPECT_TRUE(enemy->Container()->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(ally->IsAlly());
    EXPECT_FALSE(enemy->IsAlly());
    EXPECT_EQ(match->AllyCars(), std::vector<Car*>{ally});
    EXPECT_EQ(match->EnemyCars(), std::vector<Car*>{enemy});

    // An empty template gives null and a warning, and leaves the ally count at 1.
    EXPECT_EQ(match->SpawnCar(CarToSpawn{}, true), nullptr);
    EXPECT_EQ(log.Warnings(), Trace{"No car template to spawn."});
    EXPECT_EQ(match->AllyCarsCount(), 1);
}

// The combat parts (weapons, specials, casters) read the match's phase and auto-play from the
// director, and read a destroyed director as no match.
TEST_F(MatchFixture, TheCombatPartsReadTheMatchFromTheDirector) {
    BuildMatch();
    ASSERT_EQ(CombatServices::Match(), match);
    match->SetHasMatchStarted(true);
    match->SetCanUseSkills(true);
    match->SetAutoPlay(true);
    EXPECT_TRUE(CombatServices::HasMatchStarted());
    EXPECT_TRUE(CombatServices::CanUseSkills());
    EXPECT_TRUE(CombatServices::AutoPlay());
    EXPECT_FALSE(CombatServices::IsBetweenWaves());
    Engine::Object::DestroyImmediate(match->GetGameObject());
    // The fixture's pointer would otherwise dangle after the immediate destruction.
    match = nullptr;
    EXPECT_EQ(CombatServices::Match(), nullptr);
    EXPECT_FALSE(CombatServices::HasMatchStarted());
}

// Skipping a match over the director's lists.
class MatchSkipTest : public MatchFixture {
protected:
    void SetUp() override {
        BuildMatch(3);
        RecordMatchEvents();
        // Sides are mixed on purpose of numbering: allies become 0 and 2, enemies 1, 3 and 4, the
        // names expected in the traces. The fixture's own lists keep these pointers after the
        // director has dropped a dead car.
        for (bool ally : {true, false, true, false, false}) (ally ? allies : enemies).push_back(Spawn(ally));
        trace.Take();
    }
    std::vector<Car*> allies, enemies;
};

TEST_F(MatchSkipTest, AllyWinKillsEveryEnemyAndEndsOnceOnTheLastWave) {
    match->SkipMatch(true);
    // Enemies die in spawn order, and the end is reported once, after the last of them.
    EXPECT_EQ(trace.Take(), (Trace{"destroyed Enemy_1_Tank", "destroyed Enemy_3_Tank", "destroyed Enemy_4_Tank", "ended"}));
    EXPECT_TRUE(match->HasMatchEnded());
    EXPECT_TRUE(match->AllyWon());
    // An ally win moves the wave number from 0 to 3, the count given to BuildMatch; an enemy win
    // leaves it at 0.
    EXPECT_EQ(match->CurrentWaveNumber(), 3);
    EXPECT_FALSE(match->CanUseSkills());
    EXPECT_TRUE(match->EnemyCars().empty());
    EXPECT_EQ(match->AllyCarsCountAlive(), 2);
    EXPECT_EQ(match->AllCars(), allies);
}

TEST_F(MatchSkipTest, EnemyWinKillsEveryAllyAtTheCurrentWave) {
    match->SkipMatch(false);
    EXPECT_EQ(trace.Take(), (Trace{"destroyed Ally_0_Tank", "destroyed Ally_2_Tank", "ended"}));
    EXPECT_TRUE(match->HasMatchEnded());
    EXPECT_FALSE(match->AllyWon());
    EXPECT_EQ(match->CurrentWaveNumber(), 0);
    EXPECT_EQ(match->EnemyCarsCountAlive(), 3);
}

TEST_F(MatchSkipTest, ADecidedMatchIsNotEndedAgain) {
    match->SkipMatch(false);
    trace.Take();
    // The second skip still kills the enemies, but the first result stands: no further end is
    // reported and the allies do not become winners.
    match->SkipMatch(true);
    EXPECT_EQ(trace.Take(), (Trace{"destroyed Enemy_1_Tank", "destroyed Enemy_3_Tank", "destroyed Enemy_4_Tank"}));
    EXPECT_FALSE(match->AllyWon());
}

TEST_F(MatchSkipTest, ListsStaySortedAndForgetCarsDestroyedWithoutDying) {
    enemies[1]->Die();
    // AllCars follows spawn order across both sides instead of grouping them: with Enemy_3 dead,
    // cars 0, 1, 2 and 4 remain.
    EXPECT_EQ(match->AllCars(), (std::vector<Car*>{allies[0], enemies[0], allies[1], enemies[2]}));
    // Unlike DestroyImmediate, Destroy takes effect later, so frames are stepped before the lists
    // are read.
    Engine::Object::Destroy(enemies[0]->Container()->GetGameObject());
    Step();
    Step();
    EXPECT_EQ(match->EnemyCars(), std::vector<Car*>{enemies[2]});
    EXPECT_EQ(match->AllCars(), (std::vector<Car*>{allies[0], allies[1], enemies[2]}));
}

}  // namespace

namespace {

// A car torn down without dying (its container destroyed) leaves the director's lists as its
// component goes: a list never hands out a destroyed car.
using ArenaTest::MatchFixture;

TEST_F(MatchFixture, ACarDestroyedWithoutDyingLeavesTheListsAtOnce) {
    BuildMatch(1, false);
    Car* kept = Spawn(true);
    Car* gone = Spawn(true);
    Car* foe = Spawn(false);
    ASSERT_TRUE(kept && gone && foe);
    // No frame is stepped afterwards, so the car must leave the lists during the destruction
    // itself.
    Engine::Object::DestroyImmediate(gone->Container()->GetGameObject());
    EXPECT_EQ(match->AllyCars(), (std::vector<Car*>{kept}));
    EXPECT_EQ(match->EnemyCars(), (std::vector<Car*>{foe}));
    EXPECT_EQ(match->AllCars().size(), 2u);
}

// Such a car is no loss: the last enemy torn down without dying neither clears the wave nor ends
// the match.
TEST_F(MatchFixture, ACarDestroyedWithoutDyingDecidesNothing) {
    BuildMatch(1, false);
    Car* ally = Spawn(true);
    Car* foe = Spawn(false);
    ASSERT_TRUE(ally && foe);
    trace.Take();
    // This is the only enemy, so its list becomes empty just as after a kill; an empty list alone
    // must not count as a win.
    Engine::Object::DestroyImmediate(foe->Container()->GetGameObject());
    EXPECT_TRUE(match->EnemyCars().empty());
    EXPECT_EQ(match->AllCars(), std::vector<Car*>{ally});
    EXPECT_FALSE(match->HasMatchEnded());
    Step();
    EXPECT_TRUE(trace.Take().empty());
}

}  // namespace
