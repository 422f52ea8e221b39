/*
 * Drives particle systems through a stepped engine clock and checks how emission, playback state
 * and particle motion respond. Tests build their systems with one helper, advance time in
 * tenth-of-a-second steps, then read counts and flags. The expected counts follow from the
 * helper's rate and lifetime: ten births a second, each living one second, settle at about ten
 * live particles. A system counts as playing while it emits or still has live particles, so the
 * end of emission and the full stop are checked at separate moments.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

class ParticleSystemTest : public TestSupport::EngineTest {
protected:
    // A system that plays on creation: 10 particles a second living 1 second each.
    ParticleSystem* Make(const std::string& name, float duration, bool loop, Transform* parent = nullptr) {
        // No Play call is needed, and the settings below are in place before a test first steps
        // the clock. A test that wants a system at rest has to stop it explicitly.
        GameObject* go = GameObject::Create(name, parent);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->SetDuration(duration);
        ps->SetLoop(loop);
        ps->SetStartLifetime(1.0f);
        ps->SetRateOverTime(10.0f);
        return ps;
    }
    static constexpr float kStep = 0.1f;
};

TEST_F(ParticleSystemTest, ADurationEndsEmissionUnlessItLoops) {
    ParticleSystem* once = Make("Once", 2.0f, false);
    ParticleSystem* looping = Make("Loop", 2.0f, true);
    EXPECT_TRUE(once->IsPlaying()) << "plays on awake";
    EXPECT_TRUE(once->IsEmitting());

    // Ten births in one second give about 10 particles. The tolerance of 1 covers the oldest
    // particle, which reaches its one-second lifetime right at this moment.
    StepSeconds(1.0f, kStep);
    EXPECT_NEAR(once->ParticleCount(), 10, 1);
    EXPECT_NEAR(once->PlaybackTime(), 1.0f, 1e-4f);

    // The looping system wraps its playback time at the duration: 2.5 - 2.0 = 0.5. The other one
    // emitted until 2.0 s, so its youngest particles live until about 3.0 s and keep it playing.
    StepSeconds(1.5f, kStep);  // 2.5 s: past the duration
    EXPECT_FALSE(once->IsEmitting());
    EXPECT_TRUE(once->IsPlaying()) << "the last particles still live";
    EXPECT_TRUE(once->IsAlive());
    EXPECT_TRUE(looping->IsEmitting());
    EXPECT_NEAR(looping->PlaybackTime(), 0.5f, 1e-3f) << "a loop starts over";

    StepSeconds(1.0f, kStep);  // 3.5 s: every particle has died
    EXPECT_EQ(once->ParticleCount(), 0);
    EXPECT_FALSE(once->IsPlaying());
    EXPECT_TRUE(once->IsStopped());
    EXPECT_FALSE(once->IsAlive());
    EXPECT_TRUE(looping->IsPlaying());
    EXPECT_NEAR(looping->ParticleCount(), 10, 1);

    // Once a system has run out, Play begins a new run from time 0 rather than continuing from the
    // end of the old one.
    once->Play();
    EXPECT_TRUE(once->IsEmitting()) << "Play after the end starts again";
    EXPECT_FLOAT_EQ(once->PlaybackTime(), 0.0f);
}

TEST_F(ParticleSystemTest, StopEmittingLetsParticlesFinishWhileClearEndsAtOnce) {
    ParticleSystem* soft = Make("Soft", 5.0f, true);
    ParticleSystem* hard = Make("Hard", 5.0f, true);
    // Half a second leaves about five particles, none older than 0.5 s, so both systems have
    // something to lose when they are stopped.
    StepSeconds(0.5f, kStep);
    ASSERT_GT(soft->ParticleCount(), 0);

    soft->Stop(true, ParticleSystemStopBehavior::StopEmitting);
    hard->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(soft->IsEmitting());
    EXPECT_TRUE(soft->IsPlaying());
    EXPECT_EQ(hard->ParticleCount(), 0);
    EXPECT_TRUE(hard->IsStopped());

    const int before = soft->ParticleCount();
    Step(kStep);
    EXPECT_LE(soft->ParticleCount(), before) << "no new particles";
    // Together with the single step above this is 1.1 s since the stop, longer than the one-second
    // lifetime, so even the youngest particle is gone.
    StepSeconds(1.0f, kStep);
    EXPECT_TRUE(soft->IsStopped()) << "stops when the last particle dies";

    soft->Play();
    // Clear removes particles without touching emission. The soft stop above ended with the last
    // particle, whereas here the count falls to zero while the system still emits, so it must not
    // stop.
    soft->Clear();
    EXPECT_TRUE(soft->IsPlaying()) << "clearing a system that emits keeps it playing";
}

TEST_F(ParticleSystemTest, TheClockIsScaledTimeTimesSimulationSpeedOrRealTimeWhenUnscaled) {
    struct Case {
        const char* name;
        bool unscaled;
        float speed;
        float timeScale;
        double expected;  // seconds advanced over one real second
    };
    // Each expected value is the speed times the time scale, or the speed alone when unscaled.
    // Half speed gives 0.5 * 1 = 0.5, and double speed in a frozen game gives 2.0 because the zero
    // scale is ignored.
    const Case cases[] = {
        {"scaled", false, 1.0f, 1.0f, 1.0},
        {"scaled, half speed", false, 0.5f, 1.0f, 0.5},
        {"scaled, slowed game", false, 1.0f, 0.25f, 0.25},
        {"scaled, frozen game", false, 1.0f, 0.0f, 0.0},
        {"unscaled, frozen game", true, 1.0f, 0.0f, 1.0},
        {"unscaled, double speed, frozen game", true, 2.0f, 0.0f, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem* ps = Make(c.name, 10.0f, true);
        ps->SetUseUnscaledTime(c.unscaled);
        ps->SetSimulationSpeed(c.speed);
        Time::SetTimeScale(c.timeScale);
        StepSeconds(1.0f, kStep);
        EXPECT_NEAR(ps->TotalSimulatedTime(), c.expected, 1e-4);
        // Playback time matches the total only because the 10 s duration exceeds the longest
        // advance of 2 s, so no loop wraps it.
        EXPECT_NEAR(ps->PlaybackTime(), static_cast<float>(c.expected), 1e-4f);
        // The shortest non-zero advance, 0.25 s at ten a second, is already enough for a particle
        // to appear. A clock that stands still emits none.
        EXPECT_EQ(ps->ParticleCount() > 0, c.expected > 0.0);
        // The time scale is global, so it goes back to 1 before the next case builds its own
        // system.
        Time::SetTimeScale(1.0f);
        Object::DestroyImmediate(ps->GetGameObject());
    }
}

TEST_F(ParticleSystemTest, PauseFreezesAndChildrenFollowTheirParent) {
    ParticleSystem* parent = Make("Parent", 5.0f, true);
    ParticleSystem* child = Make("Child", 5.0f, true, parent->GetTransform());
    // Three levels show that commands reach all descendants, not just direct children.
    ParticleSystem* grandchild = Make("Grandchild", 5.0f, true, child->GetTransform());
    StepSeconds(0.5f, kStep);

    parent->Pause();
    EXPECT_TRUE(child->IsPaused());
    EXPECT_TRUE(grandchild->IsPaused());
    const float time = child->PlaybackTime();
    StepSeconds(1.0f, kStep);
    EXPECT_FLOAT_EQ(child->PlaybackTime(), time);

    parent->Play(false);
    EXPECT_TRUE(parent->IsPlaying());
    EXPECT_TRUE(child->IsPaused()) << "without children only the system itself resumes";
    parent->Play();
    EXPECT_TRUE(grandchild->IsPlaying());

    parent->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(grandchild->IsStopped());
    EXPECT_FALSE(parent->IsAlive());
    // Emit works on a stopped system and gives the child three live particles. The parent has none
    // of its own, so the two IsAlive calls differ only in whether children are counted.
    child->Emit(3);
    EXPECT_TRUE(parent->IsAlive()) << "alive through a child";
    EXPECT_FALSE(parent->IsAlive(false));
}

TEST_F(ParticleSystemTest, SimulateAdvancesAtOnceAndDeactivationClears) {
    ParticleSystem* ps = Make("Sim", 3.0f, false);
    ps->SetPlayOnAwake(false);
    // Switching off play on awake does not halt a system that has already started, so it is
    // stopped and emptied here to begin from rest.
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    ps->SetBursts({{0.0f, 5}, {2.5f, 7}});

    ps->Simulate(0.5f);
    EXPECT_TRUE(ps->IsPaused()) << "a stopped system is left paused";
    EXPECT_FLOAT_EQ(ps->PlaybackTime(), 0.5f);
    EXPECT_EQ(ps->ParticleCount(), 5 + 5) << "the burst at 0 and half a second of rate";

    // The last argument, false, continues from 0.5 s instead of restarting, which gives 0.5 + 2.25
    // = 2.75. Only particles born after 1.75 s are still alive, so the burst at 0 no longer
    // counts.
    ps->Simulate(2.25f, true, false);
    EXPECT_FLOAT_EQ(ps->PlaybackTime(), 2.75f);
    // Alive now: the burst at 2.5 and the last second of rate.
    EXPECT_EQ(ps->ParticleCount(), 7 + 10);
    StepSeconds(1.0f, kStep);
    EXPECT_FLOAT_EQ(ps->PlaybackTime(), 2.75f) << "paused systems do not tick";

    ps->Play();
    // This moves the clock from 2.75 to about 2.85 s, still short of the 3 s duration, so the
    // system has no reason to end.
    ps->Simulate(0.1f, true, false);
    EXPECT_TRUE(ps->IsPlaying()) << "catching up keeps a playing system playing";

    // A restart with looping off: emission ends at 3 s and the last particle dies by 4 s, long
    // before 100 s.
    ps->Simulate(100.0f);
    EXPECT_EQ(ps->ParticleCount(), 0) << "everything from a long simulation has died";
    EXPECT_FALSE(ps->IsEmitting());

    ps->Play();
    Step(kStep);
    ASSERT_GT(ps->ParticleCount(), 0);
    ps->GetGameObject()->SetActive(false);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_TRUE(ps->IsStopped());
    // The flag has to be set before activation, because activation is what consults it. The
    // deactivation above left the system stopped.
    ps->SetPlayOnAwake(true);
    ps->GetGameObject()->SetActive(true);
    EXPECT_TRUE(ps->IsPlaying()) << "plays again on activation";
}

TEST_F(ParticleSystemTest, EmissionRespectsTheMaximumAndTheEmissionSwitch) {
    ParticleSystem* ps = Make("Max", 5.0f, true);
    ps->SetMaxParticles(4);
    StepSeconds(1.0f, kStep);
    EXPECT_EQ(ps->ParticleCount(), 4);
    // The cap of 4 holds for manual emission as well as for the rate, which alone would have
    // reached about ten.
    ps->Emit(10);
    EXPECT_EQ(ps->ParticleCount(), 4);

    ParticleSystem* off = Make("Off", 5.0f, true);
    off->SetEmissionEnabled(false);
    StepSeconds(1.0f, kStep);
    EXPECT_EQ(off->ParticleCount(), 0);
    EXPECT_TRUE(off->IsPlaying());
}

TEST_F(ParticleSystemTest, ParticlesStartAsTheSettingsSayAndFly) {
    ParticleSystem* ps = Make("Fountain", 5.0f, true);
    // With no rate, Emit is the only source of particles, so index 0 is a known one. The zero cone
    // angle and radius further down remove all spread, which makes the path exactly predictable.
    ps->SetRateOverTime(0.0f);
    ps->SetStartLifetime(2.0f);
    ps->SetStartSpeed(4.0f);
    ps->SetStartSize(0.5f);
    ps->SetStartColor(Color(1, 0.5f, 0, 1));
    ps->SetShapeType(ParticleSystemShapeType::Cone);
    ps->SetShapeAngle(0.0f);
    ps->SetShapeRadius(0.0f);
    ps->SetGravityModifier(1.0f);
    Transform* t = ps->GetTransform();
    t->SetPosition({10, 0, 0});
    t->SetRotation(Quaternion::Euler(0, 90, 0));  // forward is +x
    ps->Emit(2);
    ASSERT_EQ(ps->Particles().size(), 2u);
    const Particle& p = ps->Particles()[0];
    EXPECT_EQ(p.size, 0.5f);
    EXPECT_EQ(p.color, Color(1, 0.5f, 0, 1));
    EXPECT_EQ(p.startLifetime, 2.0f);
    EXPECT_EQ(ps->WorldPosition(p), Vector3(10, 0, 0));

    // Local space: the particles fly along the object's forward and fall under gravity.
    StepSeconds(0.5f, kStep);
    // Speed 4 for 0.5 s covers 2 units, so x is 10 + 2 = 12. The fall must match half g t squared,
    // about 1.226, within 0.001. Simply adding velocity times step at 0.1 s steps would miss that,
    // so the integration has to be exact for constant acceleration.
    const Vector3 local = ps->WorldPosition(ps->Particles()[0]);
    EXPECT_NEAR(local.x, 12.0f, 1e-3f);
    EXPECT_NEAR(local.y, -0.5f * 9.81f * 0.25f, 1e-3f);
    EXPECT_NEAR(ps->Particles()[0].remainingLifetime, 1.5f, 1e-5f);
    // Moving the object carries local particles along...
    t->SetPosition({20, 0, 0});
    EXPECT_NEAR(ps->WorldPosition(ps->Particles()[0]).x, 22.0f, 1e-3f);

    // ...but not world ones: they stay where they were emitted.
    ps->Clear();
    ps->SetSimulationSpace(ParticleSystemSimulationSpace::World);
    ps->SetGravityModifier(0.0f);
    ps->Emit(1);
    // The particle left from x = 20 and flies 2 units to 22. Had it followed the object to the
    // origin it would be at 2.
    t->SetPosition({0, 0, 0});
    StepSeconds(0.5f, kStep);
    EXPECT_NEAR(ps->WorldPosition(ps->Particles()[0]).x, 22.0f, 1e-3f);

    // A sphere sends them every way from inside its radius.
    ps->Clear();
    ps->SetShapeType(ParticleSystemShapeType::Sphere);
    ps->SetShapeRadius(1.0f);
    ps->SetStartSpeed(1.0f);
    ps->SetMaxParticles(200);
    ps->Emit(200);
    int up = 0;
    for (const Particle& q : ps->Particles()) {
        // The object now stands at the origin, so in world space the distance from zero is also
        // the distance from the sphere's centre.
        EXPECT_LE((q.position - Vector3::Zero()).Magnitude(), 1.0001f);
        EXPECT_NEAR(q.velocity.Magnitude(), 1.0f, 1e-4f);
        if (q.velocity.y > 0.0f) ++up;
    }
    // With evenly spread directions about 100 of the 200 go up, with a standard deviation near 7,
    // so the limits of 60 and 140 leave wide room for chance.
    EXPECT_GT(up, 60);
    EXPECT_LT(up, 140);
}

}  // namespace
