/*
 * Plays out a whole fight between one car and three enemies, then looks at the pools the fight has
 * used. The attack hook takes a bullet from the pool of its template and starts it at the current
 * target, and the bullet in turn brings up a hit effect from a second pool. Once the enemies are
 * dead, both pools are drained to show that no object was handed back twice.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "game/combat/Bullet.h"
#include "game/effects/StalwartParticleSystem.h"
#include "tests/game/support/CombatFixture.h"

namespace {

using CombatTest::CombatFixture;

constexpr float kDt = 1.0f / 64.0f;

// The smallest turret-less gun kit: every attack fires one bullet from the car at its target.
class GunWeapons : public CarWeapons {
public:
    GunWeapons() = default;
    // The copy holds only what is listed here: a field added to the class but left out of this
    // list would start at its default in a copy.
    GunWeapons(const GunWeapons& other) : CarWeapons(other), bullet(other.bullet) {}
    Engine::Handle<Bullet> bullet;
    void AttackTarget() override {
        if (Bullet* b = bullet->GetPooledInstance<Bullet>())
            b->Initialize(CarManager(), CurrentTarget(), CarManager()->PositionWorld(), {});
    }
};

class GunKitTest : public CombatFixture {};

// Every idle instance of a pool, taken out: distinct objects, or the pool listed one twice.
template <class T>
std::size_t DistinctIdle(VL::Utils::PooledObject* templateObject, std::size_t count) {
    std::set<T*> seen;
    // This empties the pool, so the caller has to read `count` beforehand. An object listed twice
    // enters the set once: three idle entries with one repeated give 2, not 3.
    for (std::size_t i = 0; i < count; ++i) seen.insert(templateObject->GetPooledInstance<T>());
    return seen.size();
}

TEST_F(GunKitTest, AGunClearsAWaveWithItsBulletsAndEveryPoolStaysSound) {
    BuildCombatArena();
    Engine::GameObject* fxTemplate = Engine::GameObject::CreateTemplate("GunHit");
    fxTemplate->AddComponent<Engine::ParticleSystem>();
    auto* hitFx = fxTemplate->AddComponent<StalwartParticleSystem>();
    hitFx->m_disableDelayTime = 0.1f;
    Engine::GameObject* bulletTemplate = Engine::GameObject::CreateTemplate("GunBullet");
    auto* bullet = bulletTemplate->AddComponent<Bullet>();
    bullet->m_bulletSpeed = 40.0f;
    bullet->m_travelToTargetRoot = true;
    bullet->m_lockYAxis = false;
    bullet->m_fxToSpawnOnHit = hitFx;

    CombatCar gun;
    gun.weapons = false;
    gun.range = 3;
    // The lambda copies the pointer `bullet`, which is a local of the test.
    gun.customize = [bullet](CarContainer* container) {
        auto* w = container->GetCar()->GetGameObject()->AddComponent<GunWeapons>();
        w->bullet = bullet;
        w->m_attackSequence.AttacksPerSequence = 2;
        w->m_attackSequence.TimeBetweenAttacks = 0.1f;
        w->m_attackSequence.TimeBetweenSequences = 0.2f;
    };
    Car* ally = PlaceCombatCar(gun);
    std::vector<Car*> enemies;
    for (int position : {2, 3, 4}) {
        Car* e = PlaceCombatCar(false, position, 3.0f);
        e->SetPositionWorld({static_cast<float>(position), 0.0f, 10.0f});
        enemies.push_back(e);
    }
    StepFrames(5, kDt);
    ally->SetStatus(CarStatus::CAN_ATTACK);
    CarWeapons::Of(ally)->SetAttackCooldown(0.0f);
    StepSeconds(6.0f, kDt);
    for (Car* e : enemies) EXPECT_TRUE(e->IsDead()) << e->ToString();
    EXPECT_EQ(nullptr, CarWeapons::Of(ally)->CurrentTarget());
    // Both counts come before the draining below, and must be at least 1, or comparing 0 with 0
    // would prove nothing.
    const std::size_t bullets = PoolCount(bullet);
    const std::size_t effects = PoolCount(hitFx);
    EXPECT_GE(bullets, 1u);
    EXPECT_GE(effects, 1u);
    EXPECT_EQ(bullets, DistinctIdle<Bullet>(bullet, bullets));
    EXPECT_EQ(effects, DistinctIdle<StalwartParticleSystem>(hitFx, effects));
    // Nine hits in all (three a car), one effect each.
    EXPECT_EQ(9, std::count_if(trace.Entries().begin(), trace.Entries().end(),
                               [](const std::string& e) { return e.rfind("health Enemy", 0) == 0; }));
}

}  // namespace
