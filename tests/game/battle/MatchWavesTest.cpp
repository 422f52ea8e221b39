/*
 * Plays battles frame by frame and checks the order of a match's events, its waits and the one
 * result it hands over. A typical test calls BuildBattle to set up allies and waves,
 * RunUntilReleased to step until the cars may fight, and KillAll to end a side; the outcome lands
 * in results some time later. Reading the trace or the warning log also empties it, so each read
 * marks where the next one starts. The last tests stop at BuildMatch and call car lookup and the
 * arena context's transfer directly, with no wave running.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Canvas.h"
#include "framework/utils/Rand.h"
#include "game/battle/CameraManager.h"
#include "game/battle/CarMovement.h"
#include "game/shell/NamedObject.h"
#include "game/shell/SceneLoader.h"
#include "tests/game/support/BattleFixture.h"

namespace {

using namespace ArenaTest;
using Trace = std::vector<std::string>;

// The director's own events, without the cars' and weapons' lines.
Trace Events(TestSupport::Recorder& trace) {
    // Take hands over what was recorded since the last call, so each result holds only newer
    // events. The lines filtered out here are gone as well: a test that needs the cars' lines has
    // to call Take itself, as the cooldown test does.
    Trace out;
    for (const std::string& line : trace.Take())
        if (line == "pre-spawn" || line == "spawned" || line == "allies" || line == "cleared" || line == "ended")
            out.push_back(line);
    return out;
}

class MatchWavesTest : public BattleFixture {};

// Waves of 2, 1 and 1 enemies meet three allies. One ally dies during the first wave, and that
// loss must still be counted in the result two waves later.
TEST_F(MatchWavesTest, ThreeWavesWonHandTheLastIndexAndTheAlliesLostOnce) {
    BuildBattle(3, {{2}, {1, ApproachDirection::Front}, {1}});
    ASSERT_TRUE(RunUntilReleased());
    EXPECT_EQ(Events(trace), (Trace{"allies", "pre-spawn", "spawned"}));
    EXPECT_EQ(match->AllyCarsCount(), 3);
    EXPECT_EQ(match->EnemyCarsCount(), 2);
    EXPECT_TRUE(match->CanUseSkills());
    match->AllyCars()[0]->Die();
    // false kills the enemies, true the allies. The test steps no frame of its own before the next
    // checks, so the clearing has to be reported by the time KillAll returns.
    KillAll(false);
    EXPECT_EQ(Events(trace), Trace{"cleared"});
    EXPECT_TRUE(match->IsBetweenWaves());
    ASSERT_TRUE(RunUntilReleased());
    EXPECT_EQ(match->CurrentWaveNumber(), 2);
    EXPECT_EQ(match->CurrentWaveApproach(), ApproachDirection::Front);
    KillAll(false);
    ASSERT_TRUE(RunUntilReleased());
    EXPECT_EQ(match->CurrentWaveNumber(), 3);
    KillAll(false);
    EXPECT_TRUE(results.empty()) << "the hand-off waits for the end sequence";
    ASSERT_TRUE(RunUntil([this] { return !results.empty(); }, 5.0f));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].win);
    // The index counts from zero: wave number 3 is handed over as 2.
    EXPECT_EQ(results[0].wave, 2);
    EXPECT_EQ(results[0].alliesDied, 1);
    // The survivors stand still; a later death changes nothing.
    for (Car* car : match->AllyCars()) {
        EXPECT_FALSE(car->CanMove());
        EXPECT_FALSE(car->CanAttack());
    }
    // The match is already decided, so losing the winners must not bring a second result; 3 s give
    // a late one time to appear.
    KillAll(true);
    StepSeconds(3.0f);
    EXPECT_EQ(results.size(), 1u);
    // Waves two and three since the last read. A wave with a successor closes with cleared, while
    // the last one closes with ended and no cleared before it. The allies' event does not come
    // again.
    EXPECT_EQ(Events(trace), (Trace{"pre-spawn", "spawned", "cleared", "pre-spawn", "spawned", "ended"}));
}

// The line-up and each wave join the list of all cars as a whole, once they have spawned: the
// list is sorted once for them, not again for every car created.
TEST_F(MatchWavesTest, EachSpawnJoinsTheListOfAllCarsOnceItIsWhole) {
    BuildBattle(3, {{4}, {2}});
    std::vector<std::size_t> seen;
    // Notes the length of the list at the moment each car is created. Cars joining one by one
    // would give 0, 1, 2 for the allies; joining as a group gives 0, 0, 0 and then 3 for each of
    // the four enemies.
    EventDispatcher::Instance()->OnCarCreated.Add([&](Car*) { seen.push_back(match->AllCars().size()); });
    ASSERT_TRUE(RunUntilReleased());
    EXPECT_EQ(seen, (std::vector<std::size_t>{0, 0, 0, 3, 3, 3, 3}));
    std::vector<int> ids;
    for (const Car* car : match->AllCars()) ids.push_back(car->CarID());
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    KillAll(false);
    // The four dead enemies have left the list by the next spawn, so both new cars see just the 3
    // allies, and the list ends at 5.
    seen.clear();
    ASSERT_TRUE(RunUntilReleased());
    EXPECT_EQ(seen, (std::vector<std::size_t>{3, 3}));
    EXPECT_EQ(match->AllCars().size(), 5u);
}

// The first wave is won and the second lost. The result names the wave being fought, index 1, and
// counts both allies.
TEST_F(MatchWavesTest, LosingOnTheSecondWaveHandsThatIndexAndEveryAllyLost) {
    BuildBattle(2, {{1}, {2}});
    ASSERT_TRUE(RunUntilReleased());
    KillAll(false);
    ASSERT_TRUE(RunUntilReleased());
    KillAll(true);
    ASSERT_TRUE(RunUntil([this] { return !results.empty(); }, 5.0f));
    // Two more seconds give a second result the chance to show itself before the count is checked.
    StepSeconds(2.0f);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].win);
    EXPECT_EQ(results[0].wave, 1);
    EXPECT_EQ(results[0].alliesDied, 2);
}

// Both sides lose their last car with no frame stepped in between. The enemy's death comes first
// and settles the match as a win, so the ally's death after it must not add a losing result.
TEST_F(MatchWavesTest, BothLastCarsInOneFrameGiveOneResult) {
    BuildBattle(1, {{1}});
    ASSERT_TRUE(RunUntilReleased());
    Car* ally = match->AllyCars()[0];
    Car* enemy = match->EnemyCars()[0];
    enemy->Die();
    ally->Die();
    StepSeconds(3.0f);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].win);
}

TEST_F(MatchWavesTest, OnlySpawnedAlliesCountAsLost) {
    // Five slots: one empty, one without a template; three cars take the field.
    lineUp = {Record("A"), std::nullopt, CarToSpawn{}, Record("B"), Record("C")};
    // lineUp has to be filled before this call. An empty optional is a slot without a record, a
    // default CarToSpawn a record without a template; neither yields a car, so the losses are
    // counted against 3 and not 5.
    BuildBattle(0, {{1}});
    ASSERT_TRUE(RunUntilReleased());
    EXPECT_EQ(match->AlliesSpawned(), 3);
    KillAll(true);
    ASSERT_TRUE(RunUntil([this] { return !results.empty(); }, 5.0f));
    EXPECT_EQ(results[0].alliesDied, 3);
}

TEST_F(MatchWavesTest, AWaveThatSpawnsNothingDecidesAtOnce) {
    // With no enemy to fight, the match ends as won while HasMatchStarted is still false. No
    // release can be waited for here, hence the wait for HasMatchEnded.
    BuildBattle(1, {{0}});
    ASSERT_TRUE(RunUntil([this] { return match->HasMatchEnded(); }, 5.0f));
    EXPECT_FALSE(match->HasMatchStarted());
    ASSERT_TRUE(RunUntil([this] { return !results.empty(); }, 5.0f));
    EXPECT_TRUE(results[0].win);
    EXPECT_EQ(results[0].wave, 0);
    EXPECT_EQ(results[0].alliesDied, 0);
}

TEST_F(MatchWavesTest, TheEndFadesTheInterfaceOnRealTimeOrAtOnceWhenSkipping) {
    Engine::GameObject* hud = Engine::GameObject::Create("HUD");
    {
        // The name is set while activation is deferred, so the component already carries it when
        // the block closes and it becomes active.
        Engine::DeferActivation defer;
        hud->AddComponent<NamedObject>()->globalName = MatchManager::InterfaceObjectName;
    }
    Engine::GameObject* bars = Engine::GameObject::Create("Bars");
    {
        Engine::DeferActivation defer;
        bars->AddComponent<NamedObject>()->globalName = MatchManager::BarContainerName;
    }
    BuildBattle(1, {{1}});
    ASSERT_TRUE(RunUntilReleased());
    KillAll(false);
    // StepSeconds counts real time: at half speed the 1.05 s below are about 0.525 s of battle
    // time, just past the 0.5 s wait.
    Engine::Time::SetTimeScale(0.5f);
    // 0.5 s of battle time (1 s real at half speed) and a frame, then 1.5 s of real time.
    StepSeconds(1.05f);
    EXPECT_FALSE(bars->ActiveSelf());
    // The test adds no CanvasGroup itself, so finding one shows that the end sequence put it on
    // the interface object it looked up by name.
    auto* group = hud->GetComponent<Engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(group->BlocksRaycasts());
    EXPECT_TRUE(group->IgnoreParentGroups());
    // About 0.75 s of the 1.5 s fade have now passed, which is half, hence an alpha near 0.5. The
    // tolerance takes up the frames before the fade began.
    StepSeconds(0.75f);
    EXPECT_NEAR(group->Alpha(), 0.5f, 0.05f);
    EXPECT_TRUE(results.empty());
    // 0.75 s and 0.8 s make 1.55 s, just past the fade's 1.5 s. The result arrives with the end of
    // the fade, not during it.
    StepSeconds(0.8f);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
    EXPECT_EQ(results.size(), 1u);
    Engine::Time::SetTimeScale(1.0f);
}

TEST_F(MatchWavesTest, SkippingWaitsHandsTheResultOneFrameAfterTheEnd) {
    BuildBattle(1, {{1}, {1}});
    ASSERT_TRUE(RunUntilReleased());
    // The flag has to be up before the match is ended, because it decides whether the end sequence
    // waits.
    match->SetSkipWaitsFlag(true);
    match->SkipMatch(true);
    EXPECT_TRUE(results.empty());
    Step();
    ASSERT_EQ(results.size(), 1u);
    // The first of two waves was being fought, yet the result carries the last index, 1.
    EXPECT_EQ(results[0].wave, 1);
    // The flag serves one skip: it is down again once the result is out.
    EXPECT_FALSE(match->SkipWaitsFlag());
}

TEST_F(MatchWavesTest, TheFirstWaveWaitsOnRealTimeAndLaterOnesAddBattleTime) {
    Engine::Time::SetTimeScale(0.5f);
    BuildBattle(1, {{1}, {1}});
    const float start = Engine::Time::UnscaledTime();
    // A negative value means that no pre-spawn has been seen. The listener overwrites it with the
    // real time of each such event.
    float preSpawn = -1.0f;
    bus->OnPreWaveSpawn.Add([&preSpawn] { preSpawn = Engine::Time::UnscaledTime(); });
    ASSERT_TRUE(RunUntil([&] { return preSpawn >= 0.0f; }));
    // A frame for the loader, a frame each side of the allies' event, then 1 s of real time,
    // which half speed does not stretch.
    EXPECT_GE(preSpawn - start, 1.0f);
    EXPECT_LE(preSpawn - start, 1.0f + 5 * kFrame);
    ASSERT_TRUE(RunUntilReleased());
    // Set back before the kill, otherwise the next RunUntil would end at once on the first wave's
    // time.
    preSpawn = -1.0f;
    KillAll(false);
    const float cleared = Engine::Time::UnscaledTime();
    ASSERT_TRUE(RunUntil([&] { return preSpawn >= 0.0f; }));
    // 1 s of battle time at half speed, then 0.5 s of real time.
    EXPECT_GE(preSpawn - cleared, 2.5f - kFrame);
    EXPECT_LE(preSpawn - cleared, 2.5f + 5 * kFrame);
    Engine::Time::SetTimeScale(1.0f);
}

TEST_F(MatchWavesTest, ReleaseDrawsEachCarsCooldownInIdOrderFromTheSeed) {
    BuildBattle(2, {{2}});
    // Seeded after the battle is built, so that draws made while building do not shift the
    // sequence.
    VL::Utils::Rand::SetSeed(777);
    ASSERT_TRUE(RunUntilReleased());
    Trace releases;
    // rfind with position 0 tests for a prefix. "release " has 8 characters, so looking for a
    // space from index 8 finds the end of the car's name, and whatever follows it is cut off.
    for (const std::string& line : trace.Take())
        if (line.rfind("release ", 0) == 0) releases.push_back(line.substr(0, line.find(' ', 8)));
    EXPECT_EQ(releases, (Trace{"release Ally_0_Ally", "release Ally_1_Ally", "release Enemy_2_Foe", "release Enemy_3_Foe"}));
    // Four consecutive draws of the seeded source, in that order (the cars' own start-up may
    // draw before them).
    std::vector<float> cooldowns;
    // AllCars is ordered by id, as the releases were, so the cooldowns are collected in the order
    // they were drawn.
    for (Car* car : match->AllCars()) {
        auto* weapons = car->GetGameObject()->GetComponent<FakeWaveWeapons>();
        cooldowns.push_back(weapons->cooldown);
        EXPECT_TRUE(weapons->reset);
        EXPECT_TRUE(car->CanAttack());
        EXPECT_TRUE(car->CanMove());
        EXPECT_GE(weapons->cooldown, 0.25f);
        EXPECT_LE(weapons->cooldown, 1.0f);
    }
    // The same seed replays the same numbers. Finding the four cooldowns as one unbroken run among
    // 400 draws shows their order, and that nothing else drew between them.
    VL::Utils::Rand::SetSeed(777);
    std::vector<float> draws;
    for (int i = 0; i < 400; ++i) draws.push_back(VL::Utils::Rand::UniformRange(0.25f, 1.0f));
    EXPECT_NE(std::search(draws.begin(), draws.end(), cooldowns.begin(), cooldowns.end()), draws.end());
}

TEST_F(MatchWavesTest, AnAllyHeldUntargetableDelaysTheNextWaveOnlyForAWhile) {
    BuildBattle(1, {{1}, {1}});
    ASSERT_TRUE(RunUntilReleased());
    match->AllyCars()[0]->SetIsTargetable(false);
    KillAll(false);
    // Drops the warnings so far, so that the last check sees only what the wait itself logs.
    log.Warnings();
    bool spawned = false;
    bus->OnPreWaveSpawn.Add([&spawned] { spawned = true; });
    // One second short of the limit the wave is still held back. It must then come within 3 s, so
    // at most 2 s past the limit.
    StepSeconds(MatchManager::WaveWaitLimit - 1.0f);
    EXPECT_FALSE(spawned);
    ASSERT_TRUE(RunUntil([&] { return spawned; }, 3.0f));
    EXPECT_EQ(log.Warnings(), Trace{"Wave 2 starts although Ally_0_Ally is still untargetable or casting."});
}

TEST_F(MatchWavesTest, ACastingAllyIsWaitedForUntilItsCastEnds) {
    BuildBattle(1, {{1}, {1}});
    ASSERT_TRUE(RunUntilReleased());
    Car* ally = match->AllyCars()[0];
    ally->SetIsCastingSkill(true);
    KillAll(false);
    bool spawned = false;
    bus->OnPreWaveSpawn.Add([&spawned] { spawned = true; });
    // At full speed the usual gap is about 1.5 s (1 s of battle time and 0.5 s of real time), so
    // after 3 s only the cast can be holding the wave.
    StepSeconds(3.0f);
    EXPECT_FALSE(spawned);
    ally->SetIsCastingSkill(false);
    ASSERT_TRUE(RunUntil([&] { return spawned; }, 1.0f));
    // The wait ended with the cast and not by its limit, so nothing is logged.
    EXPECT_TRUE(log.Warnings().empty());
}

TEST_F(MatchWavesTest, ACarThatCannotReachItsPlaceDelaysTheReleaseOnlyForAWhile) {
    BuildBattle(1, {{1}});
    // Stops as soon as the enemies exist, before the release, so the pause catches them on the way
    // to their places.
    ASSERT_TRUE(RunUntil([this] { return match->EnemyCarsCount() > 0; }));
    // A soft pause stops every car's driving; the battle's time goes on.
    match->Pause(false, false, false);
    log.Warnings();
    StepSeconds(MatchManager::WaveWaitLimit - 1.0f);
    EXPECT_TRUE(match->IsBetweenWaves());
    ASSERT_TRUE(RunUntilReleased(3.0f));
    const Trace warnings = log.Warnings();
    // One warning is expected, but which car it names is left open, so only the text after the
    // name is compared.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("has not reached its place."), std::string::npos) << warnings[0];
}

// Where the enemies start: beyond the visible edge on the side they come from.
class MatchPlacementTest : public BattleFixture, public ::testing::WithParamInterface<ApproachDirection> {};

TEST_P(MatchPlacementTest, EnemiesStartOutsideTheVisibleArea) {
    const ApproachDirection approach = GetParam();
    BuildBattle(2, {{3, approach}}, true);
    // High enough that the enemies' anchors lie in view: the wave is pushed out of it.
    rig->GetTransform()->SetPosition({0.0f, 200.0f, 0.0f});
    ASSERT_TRUE(RunUntil([this] { return match->EnemyCarsCount() > 0; }));
    // The visible area is measured along z: a Front wave comes in over its upper end, a Back wave
    // over its lower end.
    const Engine::Vector3 edge = approach == ApproachDirection::Front ? cameras->GetRightMaxVisiblePoint() : cameras->GetLeftMinVisiblePoint();
    // Starts far outside the field on the side where the first car's value replaces it.
    float nearest = approach == ApproachDirection::Front ? 1e9f : -1e9f;
    for (Car* car : match->EnemyCars()) {
        const Engine::Bounds b = car->Container()->Collider()->GetBounds();
        // The face turned towards the field counts: the lower z for Front, the upper for Back.
        // With the nearest of these faces on the edge, the other cars lie at the edge or beyond
        // it.
        nearest = approach == ApproachDirection::Front ? std::min(nearest, b.Min().z) : std::max(nearest, b.Max().z);
        EXPECT_FALSE(car->CanMove());
    }
    EXPECT_NEAR(nearest, edge.z, 1e-3f) << "the nearest enemy starts just at the edge";
}

INSTANTIATE_TEST_SUITE_P(Approaches, MatchPlacementTest, ::testing::Values(ApproachDirection::Back, ApproachDirection::Front));

TEST_F(MatchWavesTest, ABackWaveStartsItsSidesALaneOffsetApart) {
    BuildBattle(1, {{2}});
    ASSERT_TRUE(RunUntil([this] { return match->EnemyCarsCount() > 0; }));
    // Lane positions up to 5 start seven lane lengths below their anchor on z, higher ones seven
    // above it, which moves the two sides 14 lane lengths apart on top of the distance between
    // their anchors.
    const float moveBy = lanes->LaneLength() * 7.0f;
    for (Car* car : match->EnemyCars()) {
        auto* movement = dynamic_cast<CarMovement*>(car->Movement());
        ASSERT_NE(movement, nullptr);
        const float offset = movement->PositionWorld().z - movement->GetAnchorPosition().z;
        EXPECT_NEAR(offset, movement->LanePosition() <= 5 ? -moveBy : moveBy, 1e-3f) << movement->LanePosition();
    }
}

TEST_F(MatchWavesTest, CarPatternsAreCaseInsensitiveExpressionsWithStarsForAnyRun) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    // The pattern may match anywhere in the name unless ^ or $ ties it down. A star stands for any
    // run of characters: as a plain regex star, "enemy*scout" would only repeat the y and could
    // not cross "_12_". An expression that does not parse, such as "(12" or "[", matches nothing
    // instead of throwing, and an empty one matches every name.
    const Case cases[] = {
        {"Enemy_12_Scout", "enemy_*", true},     {"Enemy_12_Scout", "12_sc", true},
        {"Enemy_12_Scout", "*_scout", true},     {"Enemy_12_Scout", "ally_*", false},
        {"Enemy_12_Scout", "enemy*scout", true}, {"Enemy_12_Scout", "scout*enemy", false},
        {"Enemy_12_Scout", "(12)", true},        {"Enemy_12_Scout", "(12", false},
        {"Enemy_12_Scout", "[", false},          {"Enemy_12_Scout", "e.emy", true},
        {"Enemy_12_Scout", "^scout", false},     {"Enemy_12_Scout", "SCOUT$", true},
        {"Enemy_12_Scout", "", true},            {"Enemy_12_Scout", "*", true},
    };
    for (const Case& c : cases) EXPECT_EQ(MatchManager::NameMatches(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
    BuildMatch(1);
    // Both cars share the record name, so the side and the id in the full name tell them apart.
    // "scout" fits both, and the ally, spawned first, is the one returned.
    Car* ally = Spawn(true, "Scout");
    Car* enemy = Spawn(false, "Scout");
    EXPECT_EQ(match->FindCar("ENEMY_*"), enemy);
    EXPECT_EQ(match->FindCar("scout"), ally);
    EXPECT_EQ(match->FindCar("(["), nullptr);
    EXPECT_EQ(match->FindCar("Enemy_" + std::to_string(enemy->CarID()) + "_*"), enemy);
}

// The line-up and waves from an arena context.
class FakeCarData : public IMetaCarData {
public:
    CarContainer* templ = nullptr;
    int level = 1, stars = 1, tier = 1;
    CarContainer* Template() const override { return templ; }
    int32_t StarLevel() const override { return stars; }
    int32_t CarLevel() const override { return level; }
    int32_t Tier() const override { return tier; }
    CarLane Lane() const override { return CarLane::Front; }
    int32_t Priority() const override { return 0; }
    int32_t Range() const override { return 1; }
    // The cars of this data are never spawned in the test, so null stats are enough.
    std::shared_ptr<MetaCarStats> CalculateStats(std::optional<int32_t>, std::optional<int32_t>, std::optional<int32_t>,
                                                 bool, const PartItemList*) const override {
        return nullptr;
    }
};

class FakeStageData : public IMetaStageData {
public:
    std::vector<std::optional<ArenaWaveData>> waves;
    std::vector<std::optional<ArenaWaveData>> Waves() const override { return waves; }
};

TEST_F(MatchWavesTest, TheContextGivesAtMostFiveAlliesAndTheStagesWaves) {
    BuildMatch(2);
    // Sized up front because the context keeps pointers to the elements; a vector that grew later
    // could move them.
    std::vector<FakeCarData> cars(7);
    ArenaContext context;
    for (int i = 0; i < 7; ++i) {
        cars[i].templ = Record("Car" + std::to_string(i)).template_.Get();
        cars[i].level = 10 + i;
        cars[i].stars = 2;
        cars[i].tier = 3;
        context.selectedTeam.push_back(&cars[i]);
    }
    // A hole in the middle of the team: it must stay an empty slot instead of pulling the later
    // cars forward.
    context.selectedTeam[2] = nullptr;
    FakeStageData stage;
    ArenaWaveData wave;
    wave.approach = ApproachDirection::Front;
    wave.damageMultiplier = 2.0f;
    wave.healthMultiplier = 1.5f;
    wave.armResMultiplier = 0.5f;
    // Level, stars, tier and start energy come from the wave's entry and not from the car's own
    // data: 4 must win over the 10 that cars[0] reports.
    wave.enemies = {{&cars[0], 4, 5, 6, 20.0f}, {nullptr, 1, 1, 1, 0.0f}};
    stage.waves = {wave, std::nullopt, ArenaWaveData{}};
    context.selectedStage = &stage;

    match->ApplyArenaContext(context);
    ASSERT_EQ(match->m_allyCarsToSpawn.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        if (i == 2) {
            EXPECT_FALSE(match->m_allyCarsToSpawn[i]);
            continue;
        }
        ASSERT_TRUE(match->m_allyCarsToSpawn[i]);
        const CarToSpawn& r = *match->m_allyCarsToSpawn[i];
        EXPECT_EQ(r.template_.Get(), cars[i].templ);
        // The record points to the car data itself, so that data has to outlive the record.
        EXPECT_EQ(r.metaCar, &cars[i]);
        EXPECT_EQ(r.carLevel, 10 + i);
        EXPECT_EQ(r.starLevel, 2);
        EXPECT_EQ(r.tierLevel, 3);
        EXPECT_EQ(r.startEnergy, 0.0f);
    }
    ASSERT_EQ(match->NumberOfWaves(), 2) << "the missing wave is left out";
    const CarWave& first = *match->m_enemyWaves[0];
    EXPECT_EQ(first.m_approachDirection, ApproachDirection::Front);
    EXPECT_EQ(first.m_waveDamageMultiplier, 2.0f);
    EXPECT_EQ(first.m_waveHealthMultiplier, 1.5f);
    EXPECT_EQ(first.m_waveArmorResMultiplier, 0.5f);
    ASSERT_EQ(first.m_cars.size(), 2u);
    EXPECT_EQ(first.m_cars[0]->template_.Get(), cars[0].templ);
    EXPECT_EQ(first.m_cars[0]->carLevel, 4);
    EXPECT_EQ(first.m_cars[0]->starLevel, 5);
    EXPECT_EQ(first.m_cars[0]->tierLevel, 6);
    EXPECT_EQ(first.m_cars[0]->startEnergy, 20.0f);
    // An enemy entry without a car still becomes a record, only without a template, unlike the
    // ally slot above, which has no record at all.
    EXPECT_FALSE(first.m_cars[1]->template_);

    // A stage without waves keeps the scene's.
    FakeStageData empty;
    context.selectedStage = &empty;
    // An empty team changes nothing either: the five slots of the first call stay.
    context.selectedTeam.clear();
    match->ApplyArenaContext(context);
    EXPECT_EQ(match->NumberOfWaves(), 2);
    EXPECT_EQ(match->m_allyCarsToSpawn.size(), 5u);
}

TEST_F(MatchWavesTest, WithoutAnArenaContextTheScenesOwnRecordsStay) {
    BuildMatch(2);
    // A loader exists but holds no arena context, so the transfer ends with one warning and the 2
    // waves from BuildMatch remain.
    Engine::GameObject::Create("SceneLoader")->AddComponent<SceneLoader>();
    Step();
    log.Warnings();
    match->ApplyDataFromMeta();
    EXPECT_EQ(log.Warnings(), Trace{"Could not get arena context to apply meta data."});
    EXPECT_EQ(match->NumberOfWaves(), 2);
}

}  // namespace
