/*
 * Covers the car's own state (status flags, energy, healing, death, ids, lane queries), the
 * abilities it gets from progression data, and the cars a wave spawns. Tests place cars through
 * the arena fixture and compare the trace, a list of text entries left by the arena's fakes and
 * events. Trace.Take returns the entries and empties the list, so a call whose result is dropped
 * serves to discard what the setup left behind. Exact trace comparisons therefore check order as
 * well as the absence of further entries.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "game/battle/CarCalculations.h"
#include "game/battle/CarWave.h"
#include "tests/game/support/ArenaFixture.h"

namespace {

using ArenaTest::ArenaFixture;

class CarTest : public ArenaFixture {
protected:
    void SetUp() override { BuildArena(); }
    Car* Ally(int lane = 0) {
        CarSetup s;
        s.lanePosition = lane;
        return PlaceCar(s);
    }
    Car* Enemy(int lane = 6) {
        CarSetup s;
        s.ally = false;
        s.model = "Raider";
        s.lanePosition = lane;
        return PlaceCar(s);
    }
};

TEST_F(CarTest, StatusChangesReturnWhetherTheFlagsWereSetAndRaiseOnlyOnChange) {
    Car* car = Ally();
    std::vector<CarStatus> seen;
    car->OnStatusChanged.Add([&](CarStatus old) { seen.push_back(old); });
    trace.Take();
    // The return value tells whether the flags were already set, not whether the call worked: the
    // first stun gives false and the repeated one true.
    EXPECT_FALSE(car->SetStatus(CarStatus::STUNNED));
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"weapons Ally_0_Tank cancel true"}));
    EXPECT_TRUE(car->SetStatus(CarStatus::STUNNED));
    EXPECT_TRUE(trace.Take().empty());
    // Only one of the two flags is set already, so the answer is false and the call counts as a
    // change.
    EXPECT_FALSE(car->SetStatus(CarStatus::STUNNED | CarStatus::CHARMED));
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"weapons Ally_0_Tank cancel true"}));
    EXPECT_FALSE(car->RemoveStatus(CarStatus::ROOTED));
    EXPECT_TRUE(car->RemoveStatus(CarStatus::STUNNED));
    // Five calls give three events, each carrying the status before the change. The repeated stun
    // and the removal of a flag that was not set raise nothing.
    EXPECT_EQ(seen, (std::vector<CarStatus>{CarStatus::NONE, CarStatus::STUNNED,
                                            CarStatus::STUNNED | CarStatus::CHARMED}));
    car->SetIsTargetable(false);
    EXPECT_FALSE(car->IsValidTarget());
    car->SetISHUDHidden(true);
    // The trace was last emptied before the two removals, so this also shows that neither they nor
    // the targetable flag leave an entry.
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"hud Ally_0_Tank refresh"}));
}

TEST_F(CarTest, EnergyIsCappedRaisesFullOnceAndHasNoFloor) {
    Car* car = Ally();
    trace.Take();
    struct Step {
        float set;
        float stored;
        bool full;
    } steps[] = {{150, 100, true}, {100, 100, false}, {-5, -5, false}, {99, 99, false}, {100, 100, true}};
    for (const Step& s : steps) {
        car->SetEnergy(s.set);
        EXPECT_FLOAT_EQ(car->Energy(), s.stored) << s.set;
        EXPECT_EQ(trace.Take(), s.full ? std::vector<std::string>{"full Ally_0_Tank"} : std::vector<std::string>{}) << s.set;
    }
    car->SetEnergyNormalized(2.0f);
    EXPECT_FLOAT_EQ(car->Energy(), 100.0f);
}

TEST_F(CarTest, InfiniteEnergyReadsFullAfterEverySetButRaisesOnlyOnTheStepToFull) {
    settingsManager->Data()->infiniteEnergy = true;
    Car* car = Ally();
    car->SetEnergy(0.0f);
    // Drops whatever the set above raised, so the empty trace below speaks for the gain from the
    // hit alone.
    trace.Take();
    car->GainEnergyFromHit(nullptr);
    EXPECT_FLOAT_EQ(car->Energy(), 100.0f);
    EXPECT_TRUE(trace.Take().empty());
}

TEST_F(CarTest, HealShowsTheRequestedAmountAndAlwaysRaisesHealthChanged) {
    Car* car = Ally();
    struct Case {
        float hp;
        float heal;
        float after;
        // The maximum is 15. Healing 5 by 50 stops at 15 yet shows 50, while a negative or NaN
        // amount shows 0 and leaves the health alone. The health event comes in all three cases.
        std::string text;
    } cases[] = {{10, -3, 10, "text Heal Ally_0_Tank 0"},
                 {5, 50, 15, "text Heal Ally_0_Tank 50"},
                 {5, std::numeric_limits<float>::quiet_NaN(), 5, "text Heal Ally_0_Tank 0"}};
    for (const Case& c : cases) {
        car->SetHitPoints(c.hp);
        trace.Take();
        EXPECT_TRUE(car->Heal(nullptr, c.heal));
        EXPECT_FLOAT_EQ(car->HitPoints(), c.after);
        EXPECT_EQ(trace.Take(), (std::vector<std::string>{c.text, "health Ally_0_Tank"}));
    }
    car->Die();
    EXPECT_FALSE(car->Heal(nullptr, 5));
}

TEST_F(CarTest, DeathPlaysTheExplosionRaisesDestroyedOnceAndDeactivatesTheRoot) {
    Car* car = Ally();
    int changes = 0;
    car->OnStatusChanged.Add([&](CarStatus) { ++changes; });
    Step();
    GameSettingsData* s = settingsManager->Data();
    s->carExplosionSFX = "Boom";
    bool activeAtDestroyed = false;
    // Samples the root while the event is being raised, which proves that the root is switched off
    // only after the listeners have run.
    bus->OnCarDestroyed.Add([&](Car* c) { activeAtDestroyed = c->Container()->GetGameObject()->ActiveSelf(); });
    trace.Take();
    car->Die();
    // The second call must add nothing to the trace and no further status change.
    car->Die();
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"play Boom", "destroyed Ally_0_Tank", "detach Boom"}));
    EXPECT_TRUE(activeAtDestroyed);
    EXPECT_FALSE(car->Container()->GetGameObject()->ActiveSelf());
    EXPECT_EQ(changes, 1);
    // Death leaves the attack and move permissions as they were, so code that needs a living car
    // has to test for death itself.
    EXPECT_TRUE(car->IsDead() && car->CanAttack() && car->CanMove());
    EXPECT_FALSE(car->IsValidTarget());
}

TEST_F(CarTest, AZeroHealthCarStartsWithTheSmallestPositiveMaximum) {
    CarSetup s;
    s.stats = MetaCarStatsValue();
    Car* car = PlaceCar(s);
    // For float, min() is the smallest positive normal value, not the most negative one. A maximum
    // above zero keeps the normalised health at 1, where 0 / 0 would give NaN.
    EXPECT_EQ(car->HitPointsMax(), std::numeric_limits<float>::min());
    EXPECT_EQ(car->HitPoints(), std::numeric_limits<float>::min());
    EXPECT_FLOAT_EQ(car->HitPointsNormalized(), 1.0f);
}

TEST_F(CarTest, IdsGrowAcrossBothSidesAndRestartAfterUnload) {
    Car* a = Ally();
    Car* e = Enemy();
    EXPECT_EQ(a->CarID(), 0);
    EXPECT_EQ(e->CarID(), 1);
    EXPECT_EQ(e->ToString(), "Enemy_1_Raider");
    EXPECT_EQ(e->GetGameObject()->Name(), "Scripts_Enemy_1_Raider");
    // One car's unload call restarts the numbering, so the next ally gets 0 again although the
    // first car still exists.
    a->OnSceneUnloading();
    EXPECT_EQ(Ally()->CarID(), 0);
}

TEST_F(CarTest, LaneQueriesCompareLaneIndexesAndSides) {
    Car* a = Ally(5);   // lane 2, right
    Car* b = Ally(2);   // lane 1, left
    Car* c = Ally(4);   // lane 2, left
    EXPECT_TRUE(a->IsInFrontOf(b));
    EXPECT_TRUE(b->IsBehind(a));
    EXPECT_TRUE(a->IsInFrontOfByOneLane(b));
    EXPECT_TRUE(b->IsBehindByOneLane(a));
    EXPECT_TRUE(a->IsNeighborOf(c));
    EXPECT_FALSE(a->IsNeighborOf(12));
    EXPECT_TRUE(b->IsOnTheSameSideAs(c));
    // Counted in lanes, not positions: lane 2 against lane 1 gives 1, though the positions are 5
    // and 2. Without a car to measure to, the result is INT_MAX.
    EXPECT_EQ(a->DistanceTo(b), 1);
    EXPECT_EQ(a->DistanceTo(nullptr), INT_MAX);
    EXPECT_TRUE(a->InRangeOf(b));
    EXPECT_TRUE(a->EnemiesAreInFront());
}

// Adds a stub progression car of tier 2 and two ability records that unlock at tiers 1 and 3, so
// exactly one is open to an ally. The record levels 4 and 5 differ from the car level 7, which
// lets a test see where an ability took its level from.
class AbilityTest : public CarTest {
protected:
    struct MetaCarStub : IMetaCarData {
        int tier = 2;
        CarContainer* Template() const override { return nullptr; }
        int32_t StarLevel() const override { return 1; }
        int32_t CarLevel() const override { return 7; }
        int32_t Tier() const override { return tier; }
        CarLane Lane() const override { return CarLane::Back; }
        int32_t Priority() const override { return 3; }
        int32_t Range() const override { return 2; }
        std::shared_ptr<MetaCarStats> CalculateStats(std::optional<int32_t> l, std::optional<int32_t>, std::optional<int32_t>,
                                                     bool, const PartItemList*) const override {
            auto s = std::make_shared<MetaCarStats>();
            s->SetLevel(l.value_or(1));
            s->SetMod(50);
            MetaCarStatsValue v(CarStat::Health, 40.0f);
            v.Armor = 100.0f;
            s->SetBaseStats(v);
            return s;
        }
    } metaCar;
    MetaAbilityData tier1, tier3;
    void SetUp() override {
        CarTest::SetUp();
        director.useMeta = true;
        meta.initialized = true;
        tier1.owner = tier3.owner = &metaCar;
        tier1.template_ = MakeAbilityTemplate("one");
        tier3.template_ = MakeAbilityTemplate("three");
        tier1.unlocksAtTier = 1;
        tier3.unlocksAtTier = 3;
        tier1.level = 4;
        tier3.level = 5;
        meta.abilities = {&tier1, &tier3};
    }
};

TEST_F(AbilityTest, AnAllyGetsTheAbilitiesOfItsTierAnEnemyAllAtItsCarLevel) {
    CarSetup s;
    s.metaCar = &metaCar;
    s.level = 7;
    Car* ally = PlaceCar(s);
    ASSERT_EQ(ally->InstantiatedSkills().size(), 1u);
    auto* one = dynamic_cast<ArenaTest::FakeAbility*>(ally->InstantiatedSkills()[0]);
    EXPECT_EQ(one->label, "one");
    EXPECT_EQ(one->level, 4);
    EXPECT_EQ(one->car, ally);
    ASSERT_TRUE(one->meta);
    // The ability holds a record object of its own, not the one in the progression data.
    EXPECT_NE(one->meta.get(), &tier1);
    EXPECT_FLOAT_EQ(ally->HitPointsMax(), 40.0f);
    EXPECT_EQ(ally->Range(), 2);

    s.ally = false;
    Car* enemy = PlaceCar(s);
    ASSERT_EQ(enemy->InstantiatedSkills().size(), 2u);
    // An enemy ignores both the unlock tier and the record levels: the two abilities come at 7
    // instead of 4 and 5.
    for (ICarAbility* a : enemy->InstantiatedSkills()) EXPECT_EQ(dynamic_cast<ArenaTest::FakeAbility*>(a)->level, 7);
}

TEST_F(AbilityTest, TwoRecordsSharingATemplateGiveOneInstanceBoundToTheFirst) {
    tier3.template_ = tier1.template_;
    // Both records must be unlocked for the tier 2 car, or the tier check alone would leave one
    // ability and the shared template would prove nothing.
    tier3.unlocksAtTier = 1;
    CarSetup s;
    s.metaCar = &metaCar;
    Car* car = PlaceCar(s);
    ASSERT_EQ(car->InstantiatedSkills().size(), 1u);
    EXPECT_EQ(dynamic_cast<ArenaTest::FakeAbility*>(car->InstantiatedSkills()[0])->level, 4);
}

TEST_F(AbilityTest, InterruptAndForcedFinishReachTheAbilitiesInOrder) {
    director.useMeta = false;
    CarSetup s;
    s.triggers = {"Attack"};
    s.abilities = {MakeAbilityTemplate("a", true), Engine::Handle<Engine::GameObject>(), MakeAbilityTemplate("b")};
    Car* car = PlaceCar(s);
    ASSERT_EQ(car->InstantiatedSkills().size(), 3u);
    // An empty template keeps its slot as null, so the indexes match the setup list and loops over
    // the skills have to expect null.
    EXPECT_EQ(car->InstantiatedSkills()[1], nullptr);
    EXPECT_TRUE(car->IsPreparing());
    trace.Take();
    car->ForceSkillPreparationFinish();
    car->Animation()->OnAnimationFinish("Prepare");
    EXPECT_TRUE(car->Animation()->FinishedAnimations().empty());
    EXPECT_TRUE(car->TryToInterrupt());
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"a finish", "weapons Ally_0_Tank cancel true", "a interrupt", "b interrupt"}));
    // One ability that refuses makes the whole attempt fail. The empty trace shows that the
    // weapons and the first ability were left alone too, so nothing is interrupted before the
    // refusal is known.
    dynamic_cast<ArenaTest::FakeAbility*>(car->InstantiatedSkills()[2])->canInterrupt = false;
    EXPECT_FALSE(car->TryToInterrupt());
    EXPECT_TRUE(trace.Take().empty());
}

TEST_F(AbilityTest, TheWavesArmourAndResistanceMultiplierIsLeftOut) {
    CarWave wave;
    wave.m_waveArmorResMultiplier = 3.0f;
    CarSetup s;
    s.ally = false;
    CarToSpawn record;
    record.template_ = MakeCarTemplate(s);
    record.metaCar = &metaCar;
    wave.m_cars = {record};
    ASSERT_EQ(wave.SpawnWave(), 1);
    Car* enemy = director.enemies.back();
    // The armour stays at the stub's 100 and does not become 300, despite the wave's multiplier of
    // 3.
    EXPECT_FLOAT_EQ(enemy->MetaStats()->BaseStats().Armor, 100.0f);
    EXPECT_FLOAT_EQ(enemy->MetaStats()->BaseStats().Resistance, 0.0f);
    EXPECT_EQ(enemy->GetCarLane(), CarLane::Back);
    EXPECT_EQ(enemy->CarLanePriority(), 3);
}

TEST_F(CarTest, SpawnWaveAppliesItsMultipliersToItsOwnFreshCars) {
    struct Case {
        float d, h;
        float damage, health, hitPoints;
    } cases[] = {{0, 0, 1, 1, 15}, {2, 1.5f, 2, 1.5f, 22.5f}, {-1, std::nanf(""), 1, 1, 15}};
    for (const Case& c : cases) {
        CarWave wave;
        wave.m_waveDamageMultiplier = c.d;
        wave.m_waveHealthMultiplier = c.h;
        CarSetup s;
        s.ally = false;
        CarToSpawn record;
        record.template_ = MakeCarTemplate(s);
        // Four entries but two cars: a record without a template and an empty entry are passed
        // over and not counted.
        wave.m_cars = {record, CarToSpawn{}, std::nullopt, record};
        EXPECT_EQ(wave.SpawnWave(), 2);
        EXPECT_TRUE(wave.WasSpawned());
        Car* car = director.enemies.back();
        EXPECT_FALSE(car->CanAttack() || car->CanMove());
        EXPECT_FLOAT_EQ(car->DamageMultiplier(), c.damage);
        EXPECT_FLOAT_EQ(car->HealthMultiplier(), c.health);
        EXPECT_FLOAT_EQ(car->HitPoints(), c.hitPoints);
        Step();
        EXPECT_FLOAT_EQ(car->HitPointsMax(), c.hitPoints) << "the start routine keeps the wave's health";
    }
}

}  // namespace
