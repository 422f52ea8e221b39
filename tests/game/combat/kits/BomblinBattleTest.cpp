#include <gtest/gtest.h>

#include <set>

#include "engine/core/GameObject.h"
#include "game/battle/MatchManager.h"
#include "game/combat/kits/AbilityBomblinSpecial.h"
#include "game/combat/kits/CarTemplateLibrary.h"
#include "game/combat/kits/CarWeaponsBomblin.h"
#include "game/effects/StalwartParticleSystem.h"
#include "tests/game/support/BattleFixture.h"

namespace {

using ArenaTest::BattleFixture;

class BomblinBattleTest : public BattleFixture, public ::testing::WithParamInterface<bool> {
protected:
    CarToSpawn BomblinRecord(float startEnergy) {
        CarToSpawn record;
        record.template_ = CarTemplateLibrary::CarTemplate("Bomblin");
        record.startEnergy = startEnergy;
        return record;
    }
    // Every idle instance of the pool taken out at once: as many distinct objects as it listed.
    template <class T>
    void ExpectNoDuplicate(VL::Utils::PooledObject* templateObject, const char* what) {
        ASSERT_NE(nullptr, templateObject) << what;
        const std::size_t idle = PoolCount(templateObject);
        std::set<T*> seen;
        for (std::size_t i = 0; i < idle; ++i) seen.insert(templateObject->template GetPooledInstance<T>());
        EXPECT_EQ(idle, seen.size()) << what;
    }
    int Count(const std::string& prefix) const {
        int n = 0;
        for (const std::string& e : trace.Entries()) n += e.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
};

// Two Bomblins against two Bomblins, every special cast by the automatic casters; one car of
// each side starts with full energy, so both sides' raids can be in the air at the same time. With the
// parameter, the enemies' casts run without preparation (the shipped setting).
TEST_P(BomblinBattleTest, TwoBomblinsAgainstTwoFightToTheEndWithTheirRaids) {
    settings.allyAutoAbilityUsage = true;
    settings.enemyAutoAbilityUsage = true;
    settings.ignoreSkillPreparationForEnemies = GetParam();
    // The weapons start once the hub is ready (an empty one here: no progression data).
    meta.initialized = true;
    lineUp = {BomblinRecord(0.0f), BomblinRecord(0.0f)};
    WaveSetup wave;
    wave.records = {BomblinRecord(100.0f), BomblinRecord(0.0f)};
    BuildBattle(2, {wave});
    match->SetAutoPlay(true);
    // The line-up's cars take the battle's start energy; charge the first ally once it fights.
    ASSERT_TRUE(RunUntilReleased());
    ASSERT_FALSE(match->AllyCars().empty());
    match->AllyCars().front()->SetEnergy(100.0f);

    ASSERT_TRUE(RunToEnd(180.0f));
    // The raids still out when the match ended come home, and nobody is left off the field.
    EXPECT_TRUE(RunUntil([this] { return StuckCars().empty(); }, 20.0f)) << ::testing::PrintToString(StuckCars());
    StepSeconds(2.0f);
    EXPECT_EQ(1u, results.size());
    EXPECT_TRUE(StuckCars().empty()) << ::testing::PrintToString(StuckCars());
    for (bool allies : {true, false})
        for (Car* car : allies ? match->AllyCars() : match->EnemyCars())
            if (car && car->IsAlive())
                for (ICarAbility* a : car->InstantiatedSkills())
                    if (auto* raid = dynamic_cast<AbilityBomblinSpecial*>(a)) {
                        EXPECT_FALSE(raid->IsRaidRunning()) << car->ToString();
                        EXPECT_EQ(nullptr, raid->Plane()) << car->ToString();
                    }
    // Specials were cast: raid bombs hurt cars (the special's damage is Special).
    EXPECT_GT(Count("text SpecialDamage Ally_"), 0);
    EXPECT_GT(Count("text SpecialDamage Enemy_"), 0);
    EXPECT_GT(Count("text PhysicalDamage"), 0);

    auto* weapons = CarTemplateLibrary::CarTemplate("Bomblin")->GetCar()->GetGameObject()->GetComponent<CarWeaponsBomblin>();
    ASSERT_NE(nullptr, weapons);
    BombProjectile* bomb = weapons->m_bombProjectileTemplate.Get();
    ExpectNoDuplicate<BombProjectile>(bomb, "bomb");
    ExpectNoDuplicate<StalwartParticleSystem>(bomb->m_primaryBombExplosion.Get(), "primary blast");
    ExpectNoDuplicate<StalwartParticleSystem>(bomb->m_secondaryBombExplosion.Get(), "secondary blast");
    auto* special =
        CarTemplateLibrary::AbilityTemplate("AbilityBomblinSpecial")->GetComponent<AbilityBomblinSpecial>();
    ASSERT_NE(nullptr, special);
    ExpectNoDuplicate<DelayedDestroy>(special->m_planeShadowTemplate.Get(), "plane");
    ExpectNoDuplicate<RocketRaidBomb>(special->m_bombTemplate.Get(), "raid bomb");
    ExpectNoDuplicate<StalwartParticleSystem>(special->m_bombTemplate->m_explosionFX.Get(), "raid blast");
}

INSTANTIATE_TEST_SUITE_P(EnemyPreparation, BomblinBattleTest, ::testing::Bool(),
                         [](const auto& testCase) { return testCase.param ? "Skipped" : "Played"; });

}  // namespace
