/*
 * Tests an effect that, once activated, goes back to its pool or is destroyed after a delay. The
 * fixture builds a template whose pooled instances the tests take, activate and carry forward in
 * simulated time, then judge by the number waiting in the template's pool or by a handle to the
 * object. Settings made on the template must come before an instance is taken. The steps bracket a
 * default delay of about two seconds: nothing has happened at 1.9 and it is over by 2.1.
 */
#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "game/battle/DelayedDestroy.h"
#include "tests/game/support/ArenaFixture.h"

namespace {

using ArenaTest::ArenaFixture;

class DelayedDestroyTest : public ArenaFixture {
protected:
    // The component on the template, not a live instance; it also identifies the pool that is
    // counted.
    DelayedDestroy* effect = nullptr;
    void SetUp() override {
        BuildArena();
        Engine::GameObject* t = Engine::GameObject::CreateTemplate("Explosion");
        effect = t->AddComponent<DelayedDestroy>();
        // Start would otherwise arm the timer by itself, and the tests need to choose the moment
        // of activation.
        effect->m_activateOnStart = false;
    }
    DelayedDestroy* Take() { return effect->GetPooledInstance<DelayedDestroy>(); }
};

// No time is stepped, so a timer that waited even one frame would leave the pool empty here.
TEST_F(DelayedDestroyTest, ADelayOfZeroReturnsWithinTheCall) {
    effect->m_destroyTime = 0.0f;
    DelayedDestroy* d = Take();
    d->Activate(true);
    EXPECT_EQ(PoolCount(effect), 1u);
    EXPECT_FALSE(d->GetGameObject()->ActiveSelf());
}

TEST_F(DelayedDestroyTest, ASecondActivationRestartsTheTimer) {
    DelayedDestroy* d = Take();
    d->Activate(true);
    StepSeconds(1.0f);
    d->Activate(true);
    StepSeconds(1.5f);
    EXPECT_EQ(PoolCount(effect), 0u) << "the first timer was stopped";
    StepSeconds(0.6f);
    EXPECT_EQ(PoolCount(effect), 1u);
}

TEST_F(DelayedDestroyTest, TheTimerRunsOnScaledTime) {
    DelayedDestroy* d = Take();
    d->Activate(true);
    // At scale 0 the three seconds stepped do not count towards the delay, which then still runs
    // in full.
    Engine::Time::SetTimeScale(0.0f);
    StepSeconds(3.0f);
    EXPECT_EQ(PoolCount(effect), 0u);
    Engine::Time::SetTimeScale(1.0f);
    StepSeconds(2.1f);
    EXPECT_EQ(PoolCount(effect), 1u);
}

// Each case breaks one condition for going back to the pool. The object must outlive 1.9 seconds
// and be gone at 2.1, with the pool still empty.
TEST_F(DelayedDestroyTest, NotPooledOrInactiveOrAskedNotToReturnItIsDestroyedAfterTheDelay) {
    struct Case {
        const char* name;
        bool returnToPool;
        bool deactivate;
        bool fromPool;
    } cases[] = {{"returnToPool false", false, false, true},
                 {"inactive", true, true, true},
                 {"not from a pool", true, false, false}};
    for (const Case& c : cases) {
        DelayedDestroy* d = c.fromPool ? Take() : Engine::GameObject::Create("Loose")->AddComponent<DelayedDestroy>();
        // The loose object is not copied from the template, so it needs this setting of its own
        // before its first step.
        d->m_activateOnStart = false;
        Engine::Handle<Engine::GameObject> object(d->GetGameObject());
        // Switched off before activation, the effect still counts down, unlike one switched off
        // while its timer is running.
        if (c.deactivate) object->SetActive(false);
        d->Activate(c.returnToPool);
        StepSeconds(1.9f);
        EXPECT_TRUE(object) << c.name;
        StepSeconds(0.2f);
        EXPECT_FALSE(object) << c.name;
        EXPECT_EQ(PoolCount(effect), 0u) << c.name;
    }
}

// Switching the effect off stops its timer: it stays out of its pool until it is activated
// again, and then returns after a full delay from that activation.
TEST_F(DelayedDestroyTest, SwitchedOffBeforeItsTimeItStaysOutOfItsPoolUntilActivatedAgain) {
    DelayedDestroy* d = Take();
    d->Activate(true);
    StepSeconds(1.0f);
    d->GetGameObject()->SetActive(false);
    EXPECT_FALSE(d->HasPendingReturn());
    StepSeconds(2.1f);
    EXPECT_EQ(PoolCount(effect), 0u);
    d->GetGameObject()->SetActive(true);
    StepSeconds(2.1f);
    EXPECT_EQ(PoolCount(effect), 0u) << "switching it on again does not restart the timer";
    d->Activate(true);
    StepSeconds(1.9f);
    EXPECT_EQ(PoolCount(effect), 0u);
    StepSeconds(0.2f);
    EXPECT_EQ(PoolCount(effect), 1u);
}

// Only renderers that the effect itself hid may come back on reuse; one that was already disabled
// has to stay so.
TEST_F(DelayedDestroyTest, HiddenMeshesShowAgainOnReuseExceptThoseAlreadyOff) {
    effect->m_turnOffMeshRenderersFirst = true;
    Engine::GameObject* t = effect->GetGameObject();
    Engine::GameObject::Create("On", t->GetTransform())->AddComponent<Engine::MeshRenderer>();
    Engine::GameObject::Create("Off", t->GetTransform())->AddComponent<Engine::MeshRenderer>()->SetEnabled(false);
    DelayedDestroy* d = Take();
    // The checks by index rely on the children being listed in the order they were created.
    auto renderers = d->GetGameObject()->GetComponentsInChildren<Engine::MeshRenderer>(true);
    ASSERT_EQ(renderers.size(), 2u);
    d->Activate(true);
    EXPECT_FALSE(renderers[0]->Enabled());
    StepSeconds(2.1f);
    // Getting the same instance back is what makes the renderer pointers collected earlier valid
    // for the checks below.
    ASSERT_EQ(Take(), d);
    EXPECT_TRUE(renderers[0]->Enabled());
    EXPECT_FALSE(renderers[1]->Enabled());
}

TEST_F(DelayedDestroyTest, ActivateOnStartArmsAFreshInstance) {
    effect->m_activateOnStart = true;
    Take();
    // One step lets Start run, and the delay counts from there.
    Step();
    StepSeconds(2.1f);
    EXPECT_EQ(PoolCount(effect), 1u);
}

// The explosion is taken from the pool again after its return, and its position still shows where
// the car died: z is 7, as set on the container.
TEST_F(DelayedDestroyTest, ACarsDeathPlacesTheExplosionAtItsRootAndItReturnsAfterItsDelay) {
    settingsManager->Data()->deathExplosionFXTemplate.object = effect;
    CarSetup s;
    Car* car = PlaceCar(s);
    car->Container()->GetTransform()->SetPosition(Engine::Vector3(3, 0, 7));
    car->Die();
    ASSERT_EQ(PoolCount(effect), 0u);
    StepSeconds(2.1f);
    ASSERT_EQ(PoolCount(effect), 1u);
    DelayedDestroy* d = Take();
    EXPECT_FLOAT_EQ(d->GetTransform()->Position().z, 7.0f);
}

}  // namespace
