/*
 * Checks the value a tween gives at a known moment: through loops, delays, relative and reversed
 * starts, restarts, and for several value types. Options are chained onto a new tween before the
 * first step, then time advances in fixed frames and the value is compared with one worked out
 * from the elapsed time. Two component classes serve as probes: one records what the update phases
 * see, the other is tweened through a handle.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

class TweenPlaybackTest : public TestSupport::EngineTest {
protected:
    // Linear easing replaces the default one, so expected values can be worked out as start + (end
    // - start) * elapsed / duration. v must outlive the stepping, as the accessors hold a
    // reference to it.
    TweenHandle Linear(float& v, float end, float duration) {
        return Tween::To([&v] { return v; }, [&v](float x) { v = x; }, end, duration).SetEase(Ease::Linear);
    }
};

TEST_F(TweenPlaybackTest, DefaultsAreScaledTimeNormalStepAndAutoKill) {
    float v = 0.0f;
    TweenHandle t = Linear(v, 1.0f, 1.0f);
    // The scale applies to tweens already created: 1.0 s of frames counts as 0.5 s. The later 0.6
    // s is more than the half that is left, and v stops at its end.
    Time::SetTimeScale(0.5f);
    StepSeconds(1.0f, 0.1f);
    EXPECT_NEAR(v, 0.5f, 1e-4f);
    EXPECT_TRUE(t.IsActive());
    Time::SetTimeScale(1.0f);
    StepSeconds(0.6f, 0.1f);
    EXPECT_FLOAT_EQ(v, 1.0f);
    EXPECT_FALSE(t.IsActive());  // killed on completion; the handle is still safe to ask
    EXPECT_FALSE(t.IsComplete());
}

// endValue is for a tween from 0 to 1. Yoyo turns round at the end of a loop, so even counts
// finish at 0 and odd ones at 1; Incremental starts a loop where the last one ended, so three
// loops reach 3.
struct LoopCase {
    LoopType type;
    int loops;
    float endValue;
};

TEST_F(TweenPlaybackTest, LoopsEndWhereTheirTypeAndCountSay) {
    const LoopCase cases[] = {
        {LoopType::Yoyo, 2, 0.0f},        {LoopType::Yoyo, 4, 0.0f},    {LoopType::Yoyo, 3, 1.0f},
        {LoopType::Restart, 2, 1.0f},     {LoopType::Incremental, 3, 3.0f},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type) * 100 + c.loops);
        float v = 0.0f;
        int steps = 0;
        bool completed = false;
        TweenHandle t = Linear(v, 1.0f, 0.5f).SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; }).OnComplete([&] {
            completed = true;
        });
        EXPECT_FLOAT_EQ(t.Duration(), 0.5f * static_cast<float>(c.loops));
        StepSeconds(0.5f * static_cast<float>(c.loops) + 0.2f, 0.05f);
        EXPECT_NEAR(v, c.endValue, 1e-5f);
        EXPECT_EQ(steps, c.loops);
        EXPECT_TRUE(completed);
    }
}

TEST_F(TweenPlaybackTest, YoyoComesBackAlongTheSamePath) {
    float v = 0.0f;
    Tween::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f).SetLoops(2, LoopType::Yoyo);
    StepSeconds(0.5f, 0.05f);
    const float out = v;
    StepSeconds(1.0f, 0.05f);
    EXPECT_NEAR(v, out, 1e-4f);  // 1.5 s: halfway back is the mirror of halfway out
}

TEST_F(TweenPlaybackTest, EndlessLoopsKeepPlayingAndCompleteCannotEndThem) {
    float v = 0.0f;
    TweenHandle t = Linear(v, 1.0f, 0.4f).SetLoops(-1, LoopType::Yoyo);
    StepSeconds(10.1f, 0.05f);
    EXPECT_TRUE(t.IsActive());
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 1.0f);
    // An endless tween has no last loop to jump to, so Complete leaves it running and Kill has to
    // end it.
    t.Complete();
    EXPECT_TRUE(t.IsActive());
    t.Kill();
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenPlaybackTest, DelayHoldsTheStartAndTheStartValueIsReadAfterIt) {
    float v = 0.0f;
    bool started = false;
    Linear(v, 10.0f, 1.0f).SetDelay(0.5f).OnStart([&] { started = true; });
    StepFrames(3, 0.1f);
    EXPECT_FALSE(started);
    v = 5.0f;  // changed during the delay: the tween starts from here
    // 0.6 s in all, less the 0.5 s delay, puts the tween 0.1 s in: 5 + (10 - 5) * 0.1 = 5.5.
    StepFrames(3, 0.1f);
    EXPECT_TRUE(started);
    EXPECT_NEAR(v, 5.0f + 5.0f * 0.1f, 1e-4f);
}

TEST_F(TweenPlaybackTest, RelativeEndIsAnOffsetFromTheStart) {
    float v = 3.0f;
    Linear(v, 2.0f, 1.0f).SetRelative();
    StepSeconds(1.1f, 0.1f);
    EXPECT_FLOAT_EQ(v, 5.0f);
}

TEST_F(TweenPlaybackTest, FromPutsTheValueAtTheStartAtOnce) {
    float v = 7.0f;
    // From without a value swaps the ends: v jumps to 0 and travels back to the 7 it held. With a
    // value, w starts at 2 and still ends at 10, so halfway is 2 + 8 * 0.5 = 6.
    Linear(v, 0.0f, 1.0f).From();
    EXPECT_FLOAT_EQ(v, 0.0f);
    float w = 7.0f;
    Linear(w, 10.0f, 1.0f).From(2.0f);
    EXPECT_FLOAT_EQ(w, 2.0f);
    StepSeconds(0.5f, 0.1f);
    EXPECT_NEAR(v, 3.5f, 1e-4f);
    EXPECT_NEAR(w, 6.0f, 1e-4f);
    StepSeconds(0.6f, 0.1f);
    EXPECT_FLOAT_EQ(v, 7.0f);
    EXPECT_FLOAT_EQ(w, 10.0f);
}

TEST_F(TweenPlaybackTest, BlendableMovesAddUp) {
    GameObject* go = GameObject::Create("Mover");
    Transform* t = go->GetTransform();
    t->SetLocalPosition({1.0f, 1.0f, 1.0f});
    // A blendable move adds its own change to the position instead of setting it, so two may run
    // on one transform: x ends at 1 + 2, y at 1 + 3.
    TransformTweens::BlendableLocalMoveBy(t, {2.0f, 0.0f, 0.0f}, 1.0f);
    TransformTweens::BlendableLocalMoveBy(t, {0.0f, 3.0f, 0.0f}, 0.5f).SetEase(Ease::InCubic);
    StepSeconds(1.2f, 0.1f);
    EXPECT_NEAR(t->LocalPosition().x, 3.0f, 1e-4f);
    EXPECT_NEAR(t->LocalPosition().y, 4.0f, 1e-4f);
    EXPECT_NEAR(t->LocalPosition().z, 1.0f, 1e-4f);
}

// A looping out-and-back relative move on unscaled time, created paused and restarted on every
// enable: a restart puts the element back where the loop began.
TEST_F(TweenPlaybackTest, CreatedPausedSequenceWaitsAndRestartBeginsAgain) {
    GameObject* go = GameObject::Create("Float");
    Transform* t = go->GetTransform();
    // One cycle is 1.0 + 0.5 + 1.0 = 2.5 s. Pause comes before the first step, so nothing moves
    // until Restart.
    Sequence s = Tween::Sequence()
                     .Append(TransformTweens::BlendableLocalMoveBy(t, {0.0f, 50.0f, 0.0f}, 1.0f))
                     .AppendInterval(0.5f)
                     .Append(TransformTweens::BlendableLocalMoveBy(t, {0.0f, -50.0f, 0.0f}, 1.0f))
                     .SetUpdate(true)
                     .SetLoops(-1)
                     .Pause();
    StepSeconds(1.0f, 0.1f);
    EXPECT_FLOAT_EQ(t->LocalPosition().y, 0.0f);
    s.Restart();
    StepSeconds(0.5f, 0.1f);
    EXPECT_GT(t->LocalPosition().y, 10.0f);
    StepSeconds(2.5f, 0.1f);  // one full cycle later: out and back again
    EXPECT_GT(t->LocalPosition().y, 10.0f);
    EXPECT_LT(t->LocalPosition().y, 50.0f);
    s.Pause();
    // The pause caught the element partway up. Restart takes back that offset at once, with no
    // step in between.
    s.Restart();
    EXPECT_NEAR(t->LocalPosition().y, 0.0f, 1e-3f);
}

TEST_F(TweenPlaybackTest, AKeptTweenStaysCompleteAndCanRestart) {
    float v = 0.0f;
    int completes = 0;
    // Without auto-kill the finished tween stays active, so it can report completion and play
    // again; OnComplete then runs a second time.
    TweenHandle t = Linear(v, 1.0f, 0.3f).SetAutoKill(false).OnComplete([&] { ++completes; });
    StepSeconds(0.5f, 0.1f);
    EXPECT_TRUE(t.IsActive());
    EXPECT_TRUE(t.IsComplete());
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_FLOAT_EQ(t.ElapsedPercentage(), 1.0f);
    t.Restart();
    EXPECT_FLOAT_EQ(v, 0.0f);
    StepSeconds(0.5f, 0.1f);
    EXPECT_EQ(completes, 2);
}

// Records what Update and LateUpdate see of two tweened values.
class StepWatcher : public Component {
public:
    void Update() override { seenInUpdate.push_back(*normal); }
    void LateUpdate() override {
        seenNormalInLate.push_back(*normal);
        seenLateInLate.push_back(*late);
    }
    // Borrowed from the test. Both must be set before the first step, as the update methods read
    // through them.
    float* normal = nullptr;
    float* late = nullptr;
    std::vector<float> seenInUpdate, seenNormalInLate, seenLateInLate;
};

TEST_F(TweenPlaybackTest, NormalTweensStepBeforeLateUpdateAndLateTweensAfterIt) {
    float normal = 0.0f;
    float late = 0.0f;
    auto* watcher = GameObject::Create("Watcher")->AddComponent<StepWatcher>();
    watcher->normal = &normal;
    watcher->late = &late;
    Linear(normal, 1.0f, 1.0f);
    Linear(late, 1.0f, 1.0f).SetUpdate(UpdateType::Late);
    StepFrames(3, 0.1f);
    ASSERT_EQ(watcher->seenLateInLate.size(), 3u);
    for (int frame = 0; frame < 3; ++frame) {
        // In frame 1, Update and the late tween's record show 0.1, while the normal tween has
        // already moved to 0.2 by LateUpdate.
        const float before = 0.1f * static_cast<float>(frame);
        const float after = 0.1f * static_cast<float>(frame + 1);
        EXPECT_NEAR(watcher->seenInUpdate[frame], before, 1e-5f);
        EXPECT_NEAR(watcher->seenNormalInLate[frame], after, 1e-5f);
        EXPECT_NEAR(watcher->seenLateInLate[frame], before, 1e-5f);
    }
    EXPECT_NEAR(late, 0.3f, 1e-5f);
}

TEST_F(TweenPlaybackTest, IntTweensRoundAndSnappingRoundsFloats) {
    int characters = 0;
    Tween::To([&] { return characters; }, [&](int c) { characters = c; }, 10, 1.0f).SetEase(Ease::Linear);
    float snapped = 0.0f;
    Linear(snapped, 10.0f, 1.0f).SetSnapping();
    StepSeconds(0.26f, 0.13f);
    EXPECT_EQ(characters, 3);  // 2.6 rounds to 3
    EXPECT_FLOAT_EQ(snapped, 3.0f);
}

// A component with values of several types, tweened through its handle.
class Widget : public Component {
public:
    Color tint = Color::White();
    Vector2 anchored;
    Quaternion turn = Quaternion::Identity();
};

TEST_F(TweenPlaybackTest, TargetTweensInterpolateEveryValueType) {
    auto* w = GameObject::Create("Widget")->AddComponent<Widget>();
    Handle<Widget> h(w);
    Tween::To(h, [](Widget& x) { return x.tint; }, [](Widget& x, Color c) { x.tint = c; }, Color::Clear(), 1.0f)
        .SetEase(Ease::Linear);
    Tween::To(h, [](Widget& x) { return x.anchored; }, [](Widget& x, Vector2 v) { x.anchored = v; }, Vector2(0.0f, 30.0f),
              1.0f)
        .SetEase(Ease::Linear)
        .SetRelative();
    Tween::To(h, [](Widget& x) { return x.turn; }, [](Widget& x, Quaternion q) { x.turn = q; },
              Quaternion::Euler(0.0f, 0.0f, 90.0f), 1.0f)
        .SetEase(Ease::Linear);
    StepFrames(5, 0.1f);
    EXPECT_NEAR(w->tint.a, 0.5f, 1e-5f);
    EXPECT_NEAR(w->tint.r, 0.5f, 1e-5f);
    EXPECT_NEAR(w->anchored.y, 15.0f, 1e-4f);
    // Compared by angle, since a rotation can be written as two quaternions of opposite sign.
    EXPECT_NEAR(Quaternion::Angle(w->turn, Quaternion::Euler(0.0f, 0.0f, 45.0f)), 0.0f, 0.05f);
    EXPECT_EQ(Tween::KillTarget(w), 3);
}

}  // namespace
