/*
 * Checks effects that follow shadow zones and the time scale. The fader counts the shadow zones it
 * is in and moves a colour on its own material copies towards the shaded or the plain value. The
 * material manager writes a value derived from the time scale into materials while a transition
 * runs, and the particle helpers make up for time that a slowed or stopped clock withholds. Each
 * test sets the state, steps fixed frames and reads the material or the simulated time.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/effects/BattleQueries.h"
#include "game/effects/MaterialFader.h"
#include "game/effects/TimeScaleParticles.h"
#include "tests/game/effects/EffectsTestSupport.h"

namespace {

using EffectsTests::EffectsTest;

// A power of two is exact in binary, so summed frames do not drift: 32 of them make precisely half
// a second.
constexpr float kDt = 1.0f / 64.0f;

class MaterialFaderTest : public EffectsTest {
protected:
    // The time scale is global and several tests change it, so normal speed is restored after
    // each.
    void TearDown() override { Engine::Time::SetTimeScale(1.0f); }
    // Makes a trigger partner whose tag alone decides whether the fader counts it.
    Engine::Collider* Zone(const char* tag) {
        Engine::GameObject* z = Engine::GameObject::Create("Zone");
        z->SetTag(tag);
        return z->AddComponent<Engine::BoxCollider>();
    }
};

TEST_F(MaterialFaderTest, OverlappingShadowZonesShadeOnceAndTheLastExitFadesBack) {
    Engine::Material* shared = Engine::Material::Create("Car");
    shared->SetColor("_FakeShadow", Engine::Color::White());
    auto* renderer = RendererWith("Car", {shared});
    auto* fader = renderer->GetGameObject()->AddComponent<MaterialFader>();
    ASSERT_EQ(1u, fader->FadedMaterials().size());
    Engine::Material* own = fader->FadedMaterials()[0];
    ASSERT_NE(shared, own);
    Engine::Collider* a = Zone("Shadow");
    Engine::Collider* b = Zone("Shadow");
    // A zone with another tag must not be counted, or the later exits would not bring the counter
    // back to 0.
    fader->OnTriggerEnter(Zone("Untagged"));
    EXPECT_EQ(0, fader->ShadowCounter());
    fader->OnTriggerEnter(a);
    StepSeconds(0.5f, kDt);
    // Shading goes from 1.0 to 0.5 in one second, so half a second gives 0.75. The tolerance of
    // 0.02 leaves room for a frame or two, each worth about 0.008.
    EXPECT_NEAR(0.75f, own->GetColor("_FakeShadow").r, 0.02f);
    fader->OnTriggerEnter(b);
    StepSeconds(0.6f, kDt);
    // Entering the second zone neither restarts nor deepens the shade: after 1.1 seconds in all it
    // rests at 0.5, not at 0.25.
    EXPECT_NEAR(0.5f, own->GetColor("_FakeShadow").r, 1e-5f);
    fader->OnTriggerExit(a);
    // One zone is still around the car, so it stays shaded for longer than a whole fade would
    // take.
    StepSeconds(1.1f, kDt);
    EXPECT_NEAR(0.5f, own->GetColor("_FakeShadow").r, 1e-5f);
    fader->OnTriggerExit(b);
    StepSeconds(1.1f, kDt);
    EXPECT_NEAR(1.0f, own->GetColor("_FakeShadow").r, 1e-5f);
    EXPECT_NEAR(1.0f, shared->GetColor("_FakeShadow").r, 1e-5f);
}

TEST_F(MaterialFaderTest, TimeScaleMaterialsFollowTheTransitionAndOneFrameMore) {
    bool transitioning = false;
    // The lambda reads the local by reference, so flipping the flag changes the answer without
    // setting the query again.
    BattleQueries::IsTimeScaleTransitioning = [&transitioning] { return transitioning; };
    Engine::Material* shader = Engine::Material::Create("Water");
    shader->SetFloat("_TimeScale", 1.0f);
    Engine::Material* other = Engine::Material::Create("Plain");
    auto* manager = Engine::GameObject::Create("Materials")->AddComponent<MaterialManager>();
    manager->m_materialsToUpdate = {shader, other};
    Step(kDt);
    transitioning = true;
    Engine::Time::SetTimeScale(0.25f);
    Step(kDt);
    // The material gets the reciprocal of the scale, 1 / 0.25 = 4. The other material lacks the
    // property and must not be given it.
    EXPECT_FLOAT_EQ(4.0f, shader->GetFloat("_TimeScale"));
    EXPECT_FALSE(other->HasProperty("_TimeScale"));
    transitioning = false;
    // The transition has ended, but one more frame is still written. A scale of 0 has no
    // reciprocal, so 0 is expected.
    Engine::Time::SetTimeScale(0.0f);
    Step(kDt);
    EXPECT_FLOAT_EQ(0.0f, shader->GetFloat("_TimeScale"));
    // If this frame were still written, the value would be 1 / 0.5 = 2.
    Engine::Time::SetTimeScale(0.5f);
    Step(kDt);
    EXPECT_FLOAT_EQ(0.0f, shader->GetFloat("_TimeScale"));  // one frame after, no longer written
    Engine::Object::DestroyImmediate(manager->GetGameObject());
    // Destroying the manager puts the value for normal speed back into the material.
    EXPECT_FLOAT_EQ(1.0f, shader->GetFloat("_TimeScale"));
}

TEST_F(MaterialFaderTest, TimeScaleHelpersAddWhatTheTimeScaleTookAway) {
    Engine::GameObject* go = Engine::GameObject::Create("Sparks");
    auto* ps = go->AddComponent<Engine::ParticleSystem>();
    go->AddComponent<TimescaleIndependantParticles>();
    Engine::GameObject* paused = Engine::GameObject::Create("Snow");
    auto* ps2 = paused->AddComponent<Engine::ParticleSystem>();
    paused->AddComponent<UnscaledTimeParticleSystem>();
    Step(kDt);
    // Time scale, seconds one system advances in half a real second, then the other.
    const std::tuple<float, double, double> cases[] = {{1.0f, 0.5, 0.5}, {0.95f, 0.475, 0.475}, {0.5f, 0.5, 0.25}, {0.0f, 0.5, 0.5}};
    for (const auto& [scale, independant, unscaled] : cases) {
        SCOPED_TRACE(scale);
        Engine::Time::SetTimeScale(scale);
        // One frame runs under the new scale before measuring starts, so the previous case does
        // not leak into the difference.
        Step(kDt);
        const double a = ps->TotalSimulatedTime(), b = ps2->TotalSimulatedTime();
        StepFrames(32, kDt);
        EXPECT_NEAR(independant, ps->TotalSimulatedTime() - a, 1e-3);
        EXPECT_NEAR(unscaled, ps2->TotalSimulatedTime() - b, 1e-3);
    }
}

TEST_F(MaterialFaderTest, AManagedSystemSwitchesItsClock) {
    auto* ps = Engine::GameObject::Create("Smoke")->AddComponent<Engine::ParticleSystem>();
    auto* managed = ps->GetGameObject()->AddComponent<TimescaleManagedParticleSystem>();
    managed->SetTimescaleUnscaled();
    EXPECT_TRUE(ps->UseUnscaledTime());
    EXPECT_TRUE(managed->IsUsingUnscaledTime());
    managed->SetTimescaleScaled();
    EXPECT_FALSE(ps->UseUnscaledTime());
    // Without a particle system there is no clock to switch, so the request is ignored and the
    // answer stays false.
    auto* none = Engine::GameObject::Create("Empty")->AddComponent<TimescaleManagedParticleSystem>();
    none->SetTimescaleUnscaled();
    EXPECT_FALSE(none->IsUsingUnscaledTime());
}

}  // namespace
