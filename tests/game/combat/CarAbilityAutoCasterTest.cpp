/*
 * Checks when a car casts its special ability by itself. Reaching full energy starts a delay of
 * 0.75 s; after it the caster looks at the side's setting, auto-play for allies, the match's
 * permission to use skills and whether an opponent is worth hitting. Tests put casters on both
 * sides, change energy or flags, and step until the activation turns up in the trace. The settings
 * are changed before the arena is built.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/core/GameObject.h"
#include "game/battle/CarContainer.h"
#include "game/combat/CarAbilityAutoCaster.h"
#include "game/combat/kits/CarKit.h"
#include "game/combat/kits/CarTemplateLibrary.h"
#include "tests/game/support/CombatFixture.h"

namespace {

using CombatTest::CombatFixture;

// 1/64 is exact in binary, so adding it up brings no rounding error: 0.75 s is exactly 48 frames.
constexpr float kDt = 1.0f / 64.0f;

class AutoCasterTest : public CombatFixture {
protected:
    void SetUp() override {
        settings.enemyAutoAbilityUsage = true;
        settings.allyAutoAbilityUsage = true;
    }
    // The skill is named after the side, so the trace tells an ally's cast from an enemy's. The
    // two frames let the car and its new caster start up before the test sets any energy.
    Car* PlaceCaster(bool ally, int position) {
        CombatCar combatCar;
        combatCar.setup.ally = ally;
        combatCar.setup.lanePosition = position;
        combatCar.setup.abilities = {MakeSpecial(ally ? "AllySkill" : "EnemySkill", {})};
        Car* car = PlaceCombatCar(combatCar);
        car->GetGameObject()->AddComponent<CarAbilityAutoCaster>();
        StepFrames(2, kDt);
        return car;
    }
    int Casts(const std::string& skill) {
        return static_cast<int>(std::count(trace.Entries().begin(), trace.Entries().end(), skill + " activate"));
    }
    // Steps until the cast or the limit; the seconds it took, or -1.
    float SecondsUntilCast(const std::string& skill, float limit) {
        // Counting first leaves earlier casts out, so a test can wait for a second cast of the
        // same skill.
        const int before = Casts(skill);
        for (float t = 0.0f; t <= limit; t += kDt) {
            if (Casts(skill) > before) return t;
            Step(kDt);
        }
        return -1.0f;
    }
};

// The ally stands there as a target, and its energy is emptied so that the enemy's is the last to
// fill. The tolerance is one frame plus a little for rounding.
TEST_F(AutoCasterTest, AnEnemyCastsThreeQuartersOfASecondAfterTheLastFullEnergy) {
    BuildCombatArena();
    PlaceCaster(true, 0)->SetEnergy(0.0f);
    Car* enemy = PlaceCaster(false, 2);
    enemy->SetEnergy(100.0f);
    EXPECT_NEAR(0.75f, SecondsUntilCast("EnemySkill", 2.0f), 1.01f * kDt);
    EXPECT_FLOAT_EQ(0.0f, enemy->Energy());
}

// The ally fills up 0.5 s after the enemy and restarts the shared delay, so the enemy casts 0.75 s
// after that, about 1.25 s after its own energy was full.
TEST_F(AutoCasterTest, AnyCarReachingFullEnergyPostponesEveryCaster) {
    BuildCombatArena();
    Car* ally = PlaceCaster(true, 0);
    Car* enemy = PlaceCaster(false, 2);
    enemy->SetEnergy(100.0f);
    StepSeconds(0.5f, kDt);
    ally->SetEnergy(100.0f);  // auto-play is off: the ally itself never casts
    EXPECT_NEAR(0.75f, SecondsUntilCast("EnemySkill", 2.0f), 1.01f * kDt);
    EXPECT_EQ(0, Casts("AllySkill"));
}

// One opponent cannot be targeted and the other has exactly a tenth of its hit points, which is
// still too few. At 0.11 it counts, so the limit itself is excluded.
TEST_F(AutoCasterTest, NoCastWhileEveryOpponentIsUntargetableOrAtATenthOfItsHitPoints) {
    BuildCombatArena();
    Car* a = PlaceCaster(true, 0);
    Car* b = PlaceCaster(true, 4);
    Car* enemy = PlaceCaster(false, 2);
    a->SetIsTargetable(false);
    b->SetHitPoints(b->HitPointsMax() * 0.1f);
    enemy->SetEnergy(100.0f);
    EXPECT_LT(SecondsUntilCast("EnemySkill", 3.0f), 0.0f);
    b->SetHitPoints(b->HitPointsMax() * 0.11f);
    EXPECT_NEAR(0.0f, SecondsUntilCast("EnemySkill", 1.0f), 1.01f * kDt);  // the delay has long passed
}

// The first two seconds without auto-play do not count towards the delay. If they did, the cast
// would follow at once when auto-play is switched on.
TEST_F(AutoCasterTest, AlliesCastOnlyWithAutoPlayAndTheDelayStartsWhenItIsSwitchedOn) {
    BuildCombatArena();
    Car* ally = PlaceCaster(true, 0);
    PlaceCaster(false, 2);
    ally->SetEnergy(100.0f);
    EXPECT_LT(SecondsUntilCast("AllySkill", 2.0f), 0.0f);
    match.autoPlay = true;
    // An ally prepares: the chain ends a frame after the cast.
    EXPECT_NEAR(0.75f + kDt, SecondsUntilCast("AllySkill", 2.0f), 1.01f * kDt);
}

// Two seconds of forbidden skills are longer than the delay, yet the full 0.75 s must pass again
// afterwards. The same two seconds under a stun do count, so the cast comes in the first frame
// after it.
TEST_F(AutoCasterTest, ForbiddenSkillsRestartTheDelayButAStunDoesNot) {
    BuildCombatArena();
    PlaceCaster(true, 0);
    Car* enemy = PlaceCaster(false, 2);
    enemy->SetEnergy(100.0f);
    match.canUseSkills = false;
    StepSeconds(2.0f, kDt);
    match.canUseSkills = true;
    EXPECT_NEAR(0.75f, SecondsUntilCast("EnemySkill", 2.0f), 1.01f * kDt);

    enemy->SetEnergy(100.0f);
    enemy->SetStatus(CarStatus::STUNNED);
    StepSeconds(2.0f, kDt);
    EXPECT_EQ(1, Casts("EnemySkill"));
    enemy->RemoveStatus(CarStatus::STUNNED);
    Step(kDt);
    EXPECT_EQ(2, Casts("EnemySkill"));  // the time ran on while stunned
}

TEST_F(AutoCasterTest, EnemyCastingSwitchedOffNeverCasts) {
    settings.enemyAutoAbilityUsage = false;
    BuildCombatArena();
    PlaceCaster(true, 0);
    Car* enemy = PlaceCaster(false, 2);
    enemy->SetEnergy(100.0f);
    EXPECT_LT(SecondsUntilCast("EnemySkill", 2.0f), 0.0f);
}

// The common car body brings the caster: every kit's car has exactly one, on its scripts.
TEST_F(AutoCasterTest, EveryKitsCarTemplateHoldsOneCaster) {
    BuildCombatArena();
    for (const CarKit& kit : AllCarKits()) {
        SCOPED_TRACE(kit.carTemplate);
        CarContainer* container = CarTemplateLibrary::CarTemplate(kit.carTemplate);
        ASSERT_NE(nullptr, container);
        const auto casters = container->GetGameObject()->GetComponentsInChildren<CarAbilityAutoCaster>(true);
        ASSERT_EQ(1u, casters.size());
        EXPECT_EQ(container->GetCar()->GetGameObject(), casters.front()->GetGameObject());
    }
}

}  // namespace
