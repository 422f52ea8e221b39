/*
 * Checks how particle effects and projectiles are pooled, timed and faded together with the car
 * that owns them. A test builds a template, draws an instance from that template's pool, then
 * activates it or gives it an owner and steps the frame loop. Results are read back from the
 * template's pool count, from the particle system's clock, or from the CarMaterialManager on the
 * owning car. The time scale is global state shared by the tests, so it has to be put back to 1
 * after a change.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/combat/ArcProjectile.h"
#include "game/combat/Bullet.h"
#include "game/effects/CarMaterialManager.h"
#include "game/effects/StalwartParticleSystem.h"
#include "tests/game/support/CombatFixture.h"

namespace {

using CombatTest::CombatFixture;

// A power of two, so adding it up in a float is exact here: 64 steps make 1.0 with no rounding
// error, and the waits can be compared with a tolerance of about one frame.
constexpr float kDt = 1.0f / 64.0f;

// The stencil reference of 1 is the unfaded value that the owner test reads back. Under a faded
// car the override material shows 0 instead, so a starting value of 0 would hide the difference.
Engine::Material* FadeMaterial(const std::string& name, int queue = 3000) {
    Engine::Material* m = Engine::Material::Create(name, "Particles");
    m->SetFloat(StencilReferenceProperty, 1.0f);
    m->SetRenderQueue(queue);
    return m;
}

class PooledEffectsTest : public CombatFixture {
protected:
    void SetUp() override { BuildCombatArena(); }
    // Runs after a failed ASSERT too, so a test that ends early while time is frozen does not pass
    // its time scale on to the next one.
    void TearDown() override { Engine::Time::SetTimeScale(1.0f); }
    // An effect template with a particle system and a mesh renderer with a fadeable material.
    StalwartParticleSystem* EffectTemplate(const std::string& name) {
        Engine::GameObject* t = Engine::GameObject::CreateTemplate(name);
        t->AddComponent<Engine::ParticleSystem>();
        // The renderer sits on a child object, and it is the one entry that the owner test expects
        // in FadeChildren().
        Engine::GameObject* mesh = Engine::GameObject::Create("Mesh", t->GetTransform());
        mesh->AddComponent<Engine::MeshRenderer>()->SetSharedMaterials({FadeMaterial(name + "Mat", 2000)});
        return t->AddComponent<StalwartParticleSystem>();
    }
    // A car whose own object carries a material manager and whose model has one renderer.
    Car* FadingCar(bool ally, int position) {
        CombatCar combatCar;
        combatCar.setup.ally = ally;
        combatCar.setup.lanePosition = position;
        // The callback adds one renderer and one particle system under the container's second
        // child, which it takes to be the model, and then the manager on the car's own object. The
        // manager counts of 1 and 1 asserted later depend on exactly these two parts.
        combatCar.customize = [](CarContainer* container) {
            Engine::Transform* model = container->GetTransform()->GetChild(1);
            Engine::GameObject* body = Engine::GameObject::Create("Body", model);
            body->AddComponent<Engine::MeshRenderer>()->SetSharedMaterials({FadeMaterial("Paint", 2000)});
            Engine::GameObject::Create("Smoke", model)->AddComponent<Engine::ParticleSystem>();
            container->GetCar()->GetGameObject()->AddComponent<CarMaterialManager>();
        };
        Car* car = PlaceCombatCar(combatCar);
        // One frame runs before the car is handed out, so tests see the manager after its first
        // update.
        Step();
        return car;
    }
    // Seconds until the effect is back in its pool, or -1 within the limit.
    float SecondsUntilPooled(StalwartParticleSystem* t, float limit) {
        // The pool is checked before the step, so an effect that is already back gives 0. The sum
        // counts stepped time, not scaled time: at time scale 0.5 a one-second delay reads as 2.
        for (float s = 0.0f; s <= limit; s += kDt) {
            if (PoolCount(t) > 0) return s;
            Step(kDt);
        }
        // A negative result cannot be mistaken for a time, so callers test just its sign.
        return -1.0f;
    }
};

TEST_F(PooledEffectsTest, AnActivatedEffectReturnsAfterItsDelayOnItsClock) {
    struct Case {
        const char* name;
        bool realTime;
        float timeScale;
        float expected;
    };
    // The expected time is the one-second delay divided by the speed of the clock in use: 1 / 0.5
    // = 2 at half speed. A scaled clock at 0 makes no progress, which the table writes as -1.
    const Case cases[] = {
        {"scaled", false, 1.0f, 1.0f},
        {"scaled while frozen", false, 0.0f, -1.0f},
        {"real time while frozen", true, 0.0f, 1.0f},
        {"scaled at half speed", false, 0.5f, 2.0f},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new template for each case gives it an empty pool. With a shared one, the effect
        // returned by the case before could end the wait at once.
        StalwartParticleSystem* t = EffectTemplate("Fx" + std::to_string(n++));
        // The flag is set on the template before the instance is drawn, and the instance is
        // expected to follow it.
        t->m_particlesUnscaledTimescale = c.realTime;
        Engine::Time::SetTimeScale(c.timeScale);
        auto* fx = t->GetPooledInstance<StalwartParticleSystem>(nullptr);
        ASSERT_NE(nullptr, fx);
        EXPECT_TRUE(fx->MainParticleSystem()->IsPlaying());
        fx->Activate();
        // The limit of 3 seconds lies above the longest expected wait of 2, so running into it
        // means the effect did not come back. The tolerance below is one frame plus a little for
        // rounding.
        const float at = SecondsUntilPooled(t, 3.0f);
        if (c.expected < 0.0f)
            EXPECT_LT(at, 0.0f);
        else
            EXPECT_NEAR(c.expected, at, 1.01f * kDt);
        Engine::Time::SetTimeScale(1.0f);
    }
}

TEST_F(PooledEffectsTest, StopEmittingWaitsTwiceAndASecondActivateRestartsTheWait) {
    StalwartParticleSystem* t = EffectTemplate("Emitting");
    t->m_stopBehaviour = Engine::ParticleSystemStopBehavior::StopEmitting;
    auto* fx = t->GetPooledInstance<StalwartParticleSystem>(nullptr);
    fx->Activate();
    // Steps one frame past the first wait. By then emission has stopped, but the effect stays out
    // of the pool so that living particles can finish during a second wait.
    StepSeconds(1.0f + kDt, kDt);
    EXPECT_FALSE(fx->MainParticleSystem()->IsEmitting());
    EXPECT_EQ(0u, PoolCount(t));
    // One frame of the second wait has already passed, so 1 - 1/64, about 0.984 seconds, is left.
    EXPECT_NEAR(1.0f - kDt, SecondsUntilPooled(t, 2.0f), 1.01f * kDt);

    StalwartParticleSystem* t2 = EffectTemplate("Twice");
    auto* fx2 = t2->GetPooledInstance<StalwartParticleSystem>(nullptr);
    fx2->Activate();
    StepSeconds(0.5f, kDt);
    // The second call comes halfway through the first wait. If that wait still counted, the effect
    // would be back after 0.5 seconds instead of the full second expected here.
    fx2->Activate();
    EXPECT_NEAR(1.0f, SecondsUntilPooled(t2, 2.0f), 1.01f * kDt);
}

TEST_F(PooledEffectsTest, ARealTimeEffectCatchesUpOnlyBelowItsThreshold) {
    StalwartParticleSystem* t = EffectTemplate("CatchUp");
    t->m_particlesUnscaledTimescale = true;
    auto* fx = t->GetPooledInstance<StalwartParticleSystem>(nullptr);
    Engine::ParticleSystem* ps = fx->MainParticleSystem();
    // The two low scales enclose the threshold: at 0.25 the particles still run at real speed, at
    // 0.3 they follow the scaled clock. Over 32 frames, half a real second, that is 0.5 against
    // 0.15 simulated seconds.
    const std::pair<float, double> cases[] = {{0.25f, 1.0}, {0.3f, 0.3}, {1.0f, 1.0}};
    for (const auto& [scale, perRealSecond] : cases) {
        SCOPED_TRACE(scale);
        Engine::Time::SetTimeScale(scale);
        // A frame at the new scale passes before the starting time is read, so the change itself
        // is left out of the measurement.
        Step(kDt);
        const double before = ps->TotalSimulatedTime();
        StepFrames(32, kDt);
        EXPECT_NEAR(perRealSecond * 0.5, ps->TotalSimulatedTime() - before, 1e-3);
    }
}

TEST_F(PooledEffectsTest, AnEffectWithoutParticlesIsStillReturned) {
    Engine::GameObject* t = Engine::GameObject::CreateTemplate("Bare");
    auto* bare = t->AddComponent<StalwartParticleSystem>();
    auto* fx = bare->GetPooledInstance<StalwartParticleSystem>(nullptr);
    EXPECT_EQ(nullptr, fx->MainParticleSystem());
    fx->Activate();
    EXPECT_NEAR(1.0f, SecondsUntilPooled(bare, 2.0f), 1.01f * kDt);
    fx = bare->GetPooledInstance<StalwartParticleSystem>(nullptr);
    // With no delay the return happens inside Activate(): the pool count is read without a step in
    // between.
    fx->m_disableDelayTime = 0.0f;
    fx->Activate();
    EXPECT_EQ(1u, PoolCount(bare));
}

TEST_F(PooledEffectsTest, AnEffectForAFadedCarIsFadedFromItsFirstFrameAndFollowsItsOwner) {
    Car* faded = FadingCar(true, 0);
    Car* lit = FadingCar(false, 2);
    CarMaterialManager* fadedManager = CarMaterialManager::Of(faded);
    ASSERT_NE(nullptr, fadedManager);
    // The time-scale manager finds it in the car's container.
    EXPECT_EQ(static_cast<ICarMaterialFade*>(fadedManager),
              faded->Container()->GetGameObject()->GetComponentInChildren<ICarMaterialFade>(true));
    EXPECT_EQ(1u, fadedManager->PersistentFadeableCount());
    EXPECT_EQ(1u, fadedManager->TimeManagedCount());
    // The car is faded before the effect is drawn. The effect therefore has to take over the
    // present state when it gets its owner, as no later SetFade call on this car would tell it.
    fadedManager->SetFade(true);
    StalwartParticleSystem* t = EffectTemplate("Owned");
    auto* fx = t->GetPooledInstance<StalwartParticleSystem>(faded);
    ASSERT_EQ(1u, fx->FadeChildren().size());
    FadeableRenderer* part = fx->FadeChildren()[0].Get();
    // Read without a step, so the state must be set before the first frame is drawn. The optional
    // tells a part that was never given a state from one that is unfaded.
    EXPECT_EQ(std::optional<bool>(true), part->FadeState());
    EXPECT_EQ(0, part->OverrideMaterials()[0]->GetInt(StencilReferenceProperty));
    EXPECT_TRUE(fadedManager->HasTempFadeable(fx));
    // Changing the owner has to move the registration from one manager to the other. If the old
    // entry stayed, both cars would drive the same materials.
    fx->SetOwner(lit);
    EXPECT_FALSE(fadedManager->HasTempFadeable(fx));
    EXPECT_TRUE(CarMaterialManager::Of(lit)->HasTempFadeable(fx));
    CarMaterialManager::Of(lit)->SetFade(false);
    EXPECT_EQ(1, part->OverrideMaterials()[0]->GetInt(StencilReferenceProperty));
}

TEST_F(PooledEffectsTest, ADestroyedEffectLeavesItsOwnerAndItsPool) {
    Car* car = FadingCar(true, 0);
    StalwartParticleSystem* t = EffectTemplate("Doomed");
    auto* fx = t->GetPooledInstance<StalwartParticleSystem>(car);
    // Going back to the pool does not end the registration: the owner still counts the effect.
    // Destroying it is what must clear both the pool entry and the owner's entry.
    fx->ReturnToPool();
    ASSERT_EQ(1u, PoolCount(t));
    EXPECT_EQ(1u, CarMaterialManager::Of(car)->TempFadeableCount());
    Engine::Object::Destroy(fx->GetGameObject());
    Step();
    EXPECT_EQ(0u, PoolCount(t));
    EXPECT_EQ(0u, CarMaterialManager::Of(car)->TempFadeableCount());
    // A stale pool entry would be handed out here as a destroyed object, so the draw must give a
    // live and active one.
    auto* fresh = t->GetPooledInstance<StalwartParticleSystem>(car);
    ASSERT_NE(nullptr, fresh);
    EXPECT_TRUE(fresh->GetGameObject()->ActiveInHierarchy());
}

TEST_F(PooledEffectsTest, FadeableProjectilesFadeWithTheirOwnerUntilDestroyed) {
    Car* faded = FadingCar(true, 0);
    Car* other = FadingCar(false, 2);
    CarMaterialManager::Of(faded)->SetFade(true);
    Engine::GameObject* rockTemplate = Engine::GameObject::CreateTemplate("Rock");
    Engine::GameObject::Create("Mesh", rockTemplate->GetTransform())
        ->AddComponent<Engine::MeshRenderer>()
        ->SetSharedMaterials({FadeMaterial("Stone")});
    auto* rock = rockTemplate->AddComponent<FadeableArcProjectile>()->GetPooledInstance<FadeableArcProjectile>();
    // The owner is already faded, so the rock's part has to take the state within this call.
    rock->SetOwner(faded);
    ASSERT_EQ(1u, rock->Parts().Children().size());
    EXPECT_EQ(std::optional<bool>(true), rock->Parts().Children()[0]->FadeState());
    rock->SetOwner(other);
    EXPECT_FALSE(CarMaterialManager::Of(faded)->HasTempFadeable(rock));
    EXPECT_TRUE(CarMaterialManager::Of(other)->HasTempFadeable(rock));
    rock->Destroy();
    Step();
    EXPECT_EQ(0u, CarMaterialManager::Of(other)->TempFadeableCount());

    Engine::GameObject* shotTemplate = Engine::GameObject::CreateTemplate("Shot");
    auto* shot = shotTemplate->AddComponent<Bullet>()->GetPooledInstance<Bullet>();
    // The shot gets its owner from the first argument, not from SetOwner. Its template is given no
    // renderer here, so being registered does not depend on having parts to fade.
    shot->Initialize(faded, other, {}, {});
    EXPECT_TRUE(CarMaterialManager::Of(faded)->HasTempFadeable(shot));
}

TEST_F(PooledEffectsTest, ACompletePauseHoldsThePreparingCarsRealTimeParticles) {
    Car* car = FadingCar(true, 0);
    CarMaterialManager* m = CarMaterialManager::Of(car);
    Engine::ParticleSystem* smoke = car->Model()->Find("Smoke")->GetGameObject()->GetComponent<Engine::ParticleSystem>();
    m->SetTimeScale(true);
    EXPECT_TRUE(smoke->UseUnscaledTime());
    // Pause() reports whether it changed something: a pause that is not complete gives false, the
    // first complete one true, and a repeat false again.
    EXPECT_FALSE(m->Pause(false));
    EXPECT_TRUE(m->Pause(true));
    EXPECT_FALSE(m->Pause(true));
    EXPECT_FALSE(smoke->UseUnscaledTime());
    // Unpausing brings back the real-time setting from before the pause, so the manager has to
    // remember it while the particles are held on the scaled clock.
    m->Unpause();
    EXPECT_TRUE(smoke->UseUnscaledTime());
    m->SetTimeScale(false);
    EXPECT_FALSE(smoke->UseUnscaledTime());
}

}  // namespace
