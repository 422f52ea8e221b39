/*
 * Drives the healer's heal special and laser weapon on cars placed in an arena, and then in a
 * whole battle. The fixture builds each healer from small templates, and the tests inject the
 * animation events that make the special heal and the weapon shoot, then step the clock in fixed
 * frames between them. Results are read from hit points, the trace, the error log and the pools of
 * effects. Timing matters throughout: two events too close together count as one, so the tests
 * wait between the events they want to count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "game/combat/kits/CarTemplateLibrary.h"
#include "game/combat/kits/CarWeaponsVoduZired.h"
#include "game/progression/MetaAbility.h"
#include "support/LogCapture.h"
#include "tests/game/support/ReradaduvuvKitSupport.h"

namespace {

using Engine::Vector3;

// A power of two, 2^-6, so a sum of frame times is exact in floating point and the tests of short
// time gaps do not drift.
constexpr float kDt = 1.0f / 64.0f;

// The effect templates are fixture members made once per test, so all healers of a test draw from
// the same pools and a pool count covers them together.
class VoduZiredKitTest : public KitTest::KitFixture {
protected:
    // A healer with the laser and the special; `waves` is the special's heal-wave count.
    Car* PlaceHealer(int waveCount = 5, bool alsoHealsSelf = true, float hitPoints = 1000.0f) {
        // The counter gives each template its own name, as one test places two healers in the same
        // arena.
        Engine::GameObject* t = Engine::GameObject::CreateTemplate("Heal" + std::to_string(++m_made));
        auto* special = t->AddComponent<AbilityVoduZiredSpecial>();
        special->m_skillName = "Heal";
        special->m_healWaveCount = waveCount;
        special->m_alsoHealsSelf = alsoHealsSelf;
        special->m_healTargetFX = healedFX ? healedFX : (healedFX = KitContent::Effect("Healed", 0.5f, false));
        CombatCar healer;
        // The component under test is added by hand in the customize callback below.
        healer.weapons = false;
        healer.range = 6;
        healer.hitPoints = hitPoints;
        healer.setup.abilities = {Engine::Handle<Engine::GameObject>(t)};
        healer.setup.triggers = {"Interrupt", "AttackBasic", "AttackSpecial"};
        healer.customize = [this](CarContainer* container) {
            // The model is taken by position, as the container's second child, so the emitter
            // follows the model and a change in the order of children would move it elsewhere.
            Engine::Transform* model = container->GetTransform()->GetChild(1);
            Engine::GameObject* emitter = Engine::GameObject::Create("Emitter", model);
            emitter->GetTransform()->SetLocalPosition({0.0f, 0.5f, 0.0f});
            auto* w = container->GetCar()->GetGameObject()->AddComponent<CarWeaponsVoduZired>();
            w->m_attackSourceTransform = emitter->GetTransform();
            w->m_shootSFX = Sample("laser");
            // The hit effect is made together with the laser template, so this one test covers
            // both.
            if (!laserTemplate) {
                Engine::GameObject* l = Engine::GameObject::CreateTemplate("Laser");
                Engine::GameObject::Create("Line", l->GetTransform())->AddComponent<Engine::LineRenderer>();
                laserTemplate = l->AddComponent<LaserFX>();
                hitFX = KitContent::Effect("LaserHit", 0.2f, false);
            }
            w->m_laserFX = laserTemplate;
            w->m_attackHitFX = hitFX;
        };
        Car* car = PlaceCombatCar(healer);
        StartWeapons(car);
        // Two frames pass before the caller gets the car, so a test does not send events to a car
        // in its very first frame.
        StepFrames(2, kDt);
        return car;
    }
    Car* PlaceMate(float hitPoints = 1000.0f) { return PlaceCombatCar(true, 2, hitPoints); }
    // Enemies start at 100 hit points, so the laser tests read one hit as 99 and two as 98.
    Car* PlaceEnemy(Vector3 at) {
        Car* e = PlaceCombatCar(false, 4, 100.0f);
        e->Container()->GetTransform()->SetPosition(at);
        return e;
    }
    // The cast gives null for a car with another weapon, and callers use the result unchecked, so
    // pass a car made by PlaceHealer.
    static CarWeaponsVoduZired* Weapons(Car* car) { return dynamic_cast<CarWeaponsVoduZired*>(car->Weapons()); }
    static AbilityVoduZiredSpecial* Special(Car* car) {
        return dynamic_cast<AbilityVoduZiredSpecial*>(car->InstantiatedSkills().at(0));
    }
    // Gives the special a record: parameter 1 of `share`, the caster's physical damage `stat`.
    void GiveRecord(Car* caster, float share, float stat) {
        // The ability data keeps a pointer to this fixture member and not a copy, so a second call
        // also changes what data given out earlier reads.
        record.param1 = share;
        auto data = std::make_shared<MetaAbilityData>();
        data->abilityType = MetaAbilityType::Special;
        data->abilityDamageType = MetaAbilityDamageType::Physical;
        data->record = &record;
        Special(caster)->SetMetaAbility(data);
        MetaCarStatsValue value;
        value.PhysDmg = stat;
        auto stats = std::make_shared<MetaCarStats>();
        stats->SetLevel(1);
        stats->SetBaseStats(value);
        // The maximum is read before the stats go in and written back after them, so the stats
        // cannot move the ceiling that the expected hit points stay below.
        const float max = caster->HitPointsMax();
        caster->SetMetaStats(stats);
        caster->SetHitPointsMax(max);
    }
    void HealEvent(Car* caster) { InjectAnimationEvent(caster, "Event_NotifySkills", "Heal"); }
    // The order counts: the target is set, the attack begins and notes the current wave, and then
    // the event fires the shot. An event whose attack began in an earlier wave does nothing.
    void Shoot(Car* healer, Car* target) {
        Weapons(healer)->SetCurrentTarget(target);
        Weapons(healer)->AttackTarget();
        InjectAnimationEvent(healer, "Event_NotifyCarWeapons", "Shoot");
    }

    MetaAbility record;
    LaserFX* laserTemplate = nullptr;
    StalwartParticleSystem* hitFX = nullptr;
    StalwartParticleSystem* healedFX = nullptr;
    int m_made = 0;
};

TEST_F(VoduZiredKitTest, FiveHealWavesHealTheWholeShareOfTheCastersDamage) {
    BuildKitArena();
    Car* healer = PlaceHealer();
    Car* mate = PlaceMate();
    GiveRecord(healer, 0.5f, 200.0f);
    healer->SetHitPoints(500.0f);
    mate->SetHitPoints(500.0f);
    // Half of 200 damage is a heal of 100, shared by 5 waves, so 20 each.
    EXPECT_FLOAT_EQ(20.0f, Special(healer)->HealPerWave());
    for (int wave = 1; wave <= 5; ++wave) {
        HealEvent(healer);
        EXPECT_FLOAT_EQ(500.0f + 20.0f * wave, mate->HitPoints()) << wave;
        EXPECT_FLOAT_EQ(500.0f + 20.0f * wave, healer->HitPoints()) << wave;
        // Longer than the tenth of a second that must lie between two heals; with a shorter wait
        // the next event would be ignored.
        StepSeconds(0.15f, kDt);
    }
    // The trace must hold exactly one text for each wave over the mate, with the amount written as
    // a whole number.
    EXPECT_EQ(5, std::count(trace.Entries().begin(), trace.Entries().end(), "text Heal " + mate->ToString() + " 20"));
    // The damage multiplier of the caster's wave scales the heal.
    healer->SetDamageMultiplier(1.5f);
    // 20 a wave times 1.5 is 30.
    EXPECT_FLOAT_EQ(30.0f, Special(healer)->HealPerWave());
    // Without a record the whole heal is 1.
    Special(healer)->SetMetaAbility(nullptr);
    healer->SetDamageMultiplier(1.0f);
    // A heal of 1 over 5 waves is 0.2. The multiplier went back to 1 first, or this would read
    // 0.3.
    EXPECT_FLOAT_EQ(0.2f, Special(healer)->HealPerWave());
}

TEST_F(VoduZiredKitTest, ASecondHealWithinATenthOfASecondOfRealTimeDoesNothing) {
    BuildKitArena();
    Car* healer = PlaceHealer();
    GiveRecord(healer, 0.5f, 200.0f);
    healer->SetHitPoints(500.0f);
    HealEvent(healer);
    StepSeconds(0.05f, kDt);
    HealEvent(healer);
    EXPECT_FLOAT_EQ(520.0f, healer->HitPoints());
    // Now 0.11 s after the first heal but 0.06 s after the ignored event, so this also shows that
    // an ignored event does not restart the wait.
    StepSeconds(0.06f, kDt);
    HealEvent(healer);
    EXPECT_FLOAT_EQ(540.0f, healer->HitPoints());
}

TEST_F(VoduZiredKitTest, OnlyTargetableLivingTeamMatesAreHealed) {
    BuildKitArena();
    Car* healer = PlaceHealer();
    Car* mate = PlaceMate();
    Car* raiding = PlaceMate();
    Car* fallen = PlaceMate();
    Car* enemy = PlaceEnemy({0.0f, 0.0f, 10.0f});
    // All start at 10, far below their maximum, so no heal is hidden by the ceiling. No record is
    // given, so a wave heals 1 / 5 = 0.2.
    for (Car* car : {healer, mate, raiding, fallen, enemy}) car->SetHitPoints(10.0f);
    raiding->SetIsTargetable(false);
    fallen->SetIsDead(true);
    HealEvent(healer);
    for (Car* car : {healer, mate}) EXPECT_FLOAT_EQ(10.2f, car->HitPoints()) << car->ToString();
    for (Car* car : {raiding, fallen, enemy}) EXPECT_FLOAT_EQ(10.0f, car->HitPoints()) << car->ToString();
    // Without itself: only the team-mate.
    Special(healer)->m_alsoHealsSelf = false;
    // Without this wait the second event would be ignored for coming too soon, and the healer's
    // unchanged hit points would prove nothing.
    StepSeconds(0.15f, kDt);
    HealEvent(healer);
    EXPECT_FLOAT_EQ(10.2f, healer->HitPoints());
    EXPECT_FLOAT_EQ(10.4f, mate->HitPoints());
    // One effect on every car healed, each back in its pool after its time.
    StepSeconds(0.6f, kDt);
    // Two effects from the first heal and one from the second. The first two last 0.5 s and are
    // still playing 0.15 s later, so the second heal needs a third instance.
    EXPECT_EQ(3u, PoolCount(healedFX));
}

TEST_F(VoduZiredKitTest, AHealWaveCountBelowOneIsRefusedAndHealsNothing) {
    BuildKitArena();
    Car* enemy = PlaceEnemy({0.0f, 0.0f, 10.0f});
    for (int count : {0, -3}) {
        SCOPED_TRACE(count);
        Car* healer = PlaceHealer(count);
        // Both stats matter for a count of 0: a plain division would give infinity for a heal of
        // 100 and NaN for a heal of 0.
        for (float stat : {200.0f, 0.0f}) {
            GiveRecord(healer, 0.5f, stat);
            healer->SetHitPoints(500.0f);
            HealEvent(healer);
            StepSeconds(0.15f, kDt);
            EXPECT_FLOAT_EQ(500.0f, healer->HitPoints());
            EXPECT_FALSE(std::isnan(healer->HitPoints()));
        }
        ASSERT_FALSE(log.Errors().empty());
        EXPECT_EQ("AbilityVoduZiredSpecial 'Heal': a heal-wave count of " + std::to_string(count) +
                      " is refused; the waves heal nothing",
                  log.Errors().back());
        // The car can still die.
        healer->SetHitPoints(1.0f);
        // Hit points of NaN compare false with any number, so a car that held them could never be
        // found dead; one ordinary hit at 1 hit point rules that out.
        Hit(healer, enemy);
        EXPECT_TRUE(healer->IsDead());
    }
    // Each refusal is reported once.
    EXPECT_EQ(2u, log.Errors().size());
}

TEST_F(VoduZiredKitTest, TheLaserHitsAtOnceAndChoosesAgainAfterEveryShot) {
    BuildKitArena();
    Car* healer = PlaceHealer();
    Car* enemy = PlaceEnemy({0.0f, 0.0f, 10.0f});
    // Cleared first, so that finding it set afterwards shows that the shot itself did it.
    Weapons(healer)->SetForceTargetSwitch(false);
    Shoot(healer, enemy);
    EXPECT_FLOAT_EQ(99.0f, enemy->HitPoints());
    EXPECT_TRUE(Weapons(healer)->ForceTargetSwitch());
    EXPECT_EQ(1, waves.wave);
    EXPECT_EQ(1, Weapons(healer)->ShootWaveNumber());
    // The beam runs from the emitter to the near face of the target's box.
    EXPECT_EQ(0u, PoolCount(laserTemplate));
    StepSeconds(0.3f, kDt);
    EXPECT_EQ(1u, PoolCount(laserTemplate));
    // The pool holds just the one beam that was fired, so this takes it back out with the end
    // points of the shot still in its line.
    LaserFX* beam = laserTemplate->GetPooledInstance<LaserFX>();
    // The target stands at z = 10 and its near face is half a unit closer, which gives 9.5.
    EXPECT_NEAR(9.5f, beam->Line()->GetPosition(1).z, 1e-4f);
    EXPECT_EQ(1u, PoolCount(hitFX));
}

TEST_F(VoduZiredKitTest, ShotsOfAnEarlierWaveTooSoonOrAtAnInvalidTargetDealNothing) {
    BuildKitArena();
    Car* healer = PlaceHealer();
    Car* enemy = PlaceEnemy({0.0f, 0.0f, 10.0f});
    // Two "Shoot" events 0.03 s apart: one shot.
    Shoot(healer, enemy);
    StepSeconds(0.03f, kDt);
    InjectAnimationEvent(healer, "Event_NotifyCarWeapons", "Shoot");
    EXPECT_FLOAT_EQ(99.0f, enemy->HitPoints());
    // This event comes 0.08 s after the shot that counted, and it fires: the needed gap lies
    // between 0.03 and 0.08 s.
    StepSeconds(0.05f, kDt);
    InjectAnimationEvent(healer, "Event_NotifyCarWeapons", "Shoot");
    EXPECT_FLOAT_EQ(98.0f, enemy->HitPoints());
    // The attack began in wave 1; its "Shoot" comes in wave 2.
    StepSeconds(0.1f, kDt);
    // The 0.1 s wait before this rules out the time gap as the cause, so the changed wave alone
    // explains the missing hit.
    Weapons(healer)->AttackTarget();
    waves.wave = 2;
    InjectAnimationEvent(healer, "Event_NotifyCarWeapons", "Shoot");
    EXPECT_FLOAT_EQ(98.0f, enemy->HitPoints());
    // A target that turned untargetable is spared, and the car looks again.
    StepSeconds(0.1f, kDt);
    enemy->SetIsTargetable(false);
    // An invalid target must set this again even though no damage is dealt, so it is cleared
    // before the shot.
    Weapons(healer)->SetForceTargetSwitch(false);
    Shoot(healer, enemy);
    EXPECT_FLOAT_EQ(98.0f, enemy->HitPoints());
    EXPECT_TRUE(Weapons(healer)->ForceTargetSwitch());
}

TEST_F(VoduZiredKitTest, TheLaserFiresOnlyFromIdle) {
    BuildKitArena();
    Car* healer = PlaceHealer();
    Car* enemy = PlaceEnemy({0.0f, 0.0f, 3.0f});
    healer->SetCanAttack(true);
    Weapons(healer)->SetCurrentTarget(enemy);
    Weapons(healer)->SetAttackCooldown(0.0f);
    // The enemy is at 3, within the range of 6, and the cooldown is 0. The attack is allowed here,
    // so the refusal below comes from the casting flag alone.
    EXPECT_TRUE(Weapons(healer)->CanAttack());
    healer->SetIsCastingSkill(true);
    EXPECT_FALSE(Weapons(healer)->CanAttack());
    healer->SetIsCastingSkill(false);
}

TEST_F(VoduZiredKitTest, TheCastCutsTheLaserSoundAndTheClipEndsTheSpecial) {
    BuildKitArena();
    Car* healer = PlaceHealer();
    Weapons(healer)->PlayShootSFX();
    // There has to be a running sound before the cast, or the later "stop laser" entry could not
    // appear.
    ASSERT_EQ(1u, healer->Audio()->InterruptibleHandles().size());
    healer->SetEnergy(100.0f);
    ASSERT_TRUE(Special(healer)->Cast(false));
    EXPECT_NE(trace.Entries().end(), std::find(trace.Entries().begin(), trace.Entries().end(), "stop laser"));
    Special(healer)->AbilityActivation();
    EXPECT_TRUE(Weapons(healer)->IsCastingUlt());
    InjectAnimationEvent(healer, "Event_NotifySkills", "Finish");
    EXPECT_FALSE(Weapons(healer)->IsCastingUlt());
    // Activated a second time to test the other way out: an interrupt must clear the casting flag
    // just as the "Finish" event does.
    Special(healer)->AbilityActivation();
    EXPECT_TRUE(Special(healer)->Interrupt());
    EXPECT_FALSE(Weapons(healer)->IsCastingUlt());
}

// ---------------------------------------------------------------------------------------------
// A battle

class VoduZiredBattleTest : public KitTest::KitBattleFixture {};

TEST_F(VoduZiredBattleTest, TwoVoduZiredsWinAWaveHealingAndLeaveNothingBehind) {
    CastBySelf();
    CarContainer* t = CarTemplateLibrary::CarTemplate("VoduZired");
    ASSERT_NE(nullptr, t);
    // The laser template serves as the key to its pool, which is counted once the battle is over.
    LaserFX* laser = t->GetCar()->GetGameObject()->GetComponent<CarWeaponsVoduZired>()->m_laserFX.Get();
    lineUp = {KitRecord(t), KitRecord(t)};
    WaveSetup wave;
    // The enemy healer enters with 100 hit points next to a plain foe.
    wave.records = {KitRecord(t, 100.0f), Record("Foe")};
    BuildBattle(2, {wave});
    match->SetAutoPlay(true);
    ASSERT_TRUE(RunToEnd(180.0f));
    ASSERT_EQ(1u, results.size());
    EXPECT_TRUE(results[0].win);
    EXPECT_TRUE(StuckCars().empty()) << ::testing::PrintToString(StuckCars());
    EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
    EXPECT_TRUE(log.Warnings().empty()) << ::testing::PrintToString(log.Warnings());
    // Both sides healed: the allies through their chain, the enemy without one.
    for (const char* side : {"text Heal Ally", "text Heal Enemy"})
        EXPECT_TRUE(std::any_of(trace.Entries().begin(), trace.Entries().end(),
                                [side](const std::string& e) { return e.rfind(side, 0) == 0; }))
            << side;
    // Gives beams still showing at the end of the battle time to return before the pool is
    // counted.
    StepSeconds(1.0f);
    const std::size_t idle = PoolCount(laser);
    EXPECT_GE(idle, 1u);
    // If a beam were returned twice, the pool would count more entries than there are different
    // beams.
    EXPECT_EQ(idle, DistinctIdle(laser));
}

}  // namespace
