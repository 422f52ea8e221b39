#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

class TransformTweensTest : public TestSupport::EngineTest {
protected:
    Transform* Make(const char* name) { return GameObject::Create(name)->GetTransform(); }
};

TEST_F(TransformTweensTest, AxisShortcutsMoveOneAxisOnly) {
    Transform* t = Make("Panel");
    t->SetLocalPosition({1.0f, 2.0f, 3.0f});
    TransformTweens::LocalMoveX(t, 100.0f, 0.25f).SetEase(Ease::InOutCubic).SetUpdate(true);
    TransformTweens::ScaleY(t, 2.0f, 0.25f);
    StepFrames(3, 0.1f);
    EXPECT_EQ(t->LocalPosition(), Vector3(100.0f, 2.0f, 3.0f));
    EXPECT_EQ(t->LocalScale(), Vector3(1.0f, 2.0f, 1.0f));
}

TEST_F(TransformTweensTest, WorldMoveAndRotationReachTheirEnds) {
    Transform* parent = Make("Parent");
    parent->SetPosition({10.0f, 0.0f, 0.0f});
    Transform* child = GameObject::Create("Child", parent)->GetTransform();
    TransformTweens::Move(child, {0.0f, 5.0f, 0.0f}, 0.5f);
    TransformTweens::LocalRotate(child, {0.0f, 90.0f, 0.0f}, 0.5f);
    StepFrames(6, 0.1f);
    EXPECT_NEAR((child->Position() - Vector3(0.0f, 5.0f, 0.0f)).Magnitude(), 0.0f, 1e-4f);
    EXPECT_NEAR(Quaternion::Angle(child->LocalRotation(), Quaternion::Euler(0.0f, 90.0f, 0.0f)), 0.0f, 0.05f);
}

// A punch of the scale around 1 with elasticity 0 swings out and comes back, never below 1.
TEST_F(TransformTweensTest, PunchSwingsOutAndEndsAtTheStart) {
    Transform* t = Make("Counter");
    float largest = 1.0f, smallest = 1.0f;
    TransformTweens::PunchScale(t, {0.3f, 0.3f, 0.0f}, 0.5f, 10, 0.0f).OnUpdate([&] {
        largest = std::max(largest, t->LocalScale().x);
        smallest = std::min(smallest, t->LocalScale().x);
    });
    StepFrames(40, 0.02f);
    EXPECT_GT(largest, 1.2f);
    EXPECT_LE(largest, 1.3f + 1e-5f);
    EXPECT_GE(smallest, 1.0f - 1e-5f);
    EXPECT_EQ(t->LocalScale(), Vector3::One());
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

// The speech bubble's shake: 1.5 s still, then 0.25 s of shaking, looping back and forth
// under the id "BUBBLE_SHAKE"; the shake stays within its strength and ends at rest.
TEST_F(TransformTweensTest, ShakeStaysWithinItsStrengthAndLoopsBackAndForth) {
    Transform* t = Make("Bubble");
    t->SetLocalPosition({5.0f, 5.0f, 0.0f});
    float furthest = 0.0f;
    Sequence s = Tween::Sequence()
                     .AppendInterval(1.5f)
                     .Append(TransformTweens::ShakePosition(t, 0.25f, 15.0f, 10, 90.0f, false, true).OnUpdate([&] {
                         furthest = std::max(furthest, (t->LocalPosition() - Vector3(5.0f, 5.0f, 0.0f)).Magnitude());
                     }))
                     .SetUpdate(true)
                     .SetLoops(-1, LoopType::Yoyo)
                     .SetId("BUBBLE_SHAKE");
    StepSeconds(1.45f, 0.05f);
    EXPECT_EQ(furthest, 0.0f);
    StepSeconds(0.2f, 0.01f);
    EXPECT_GT(furthest, 1.0f);
    EXPECT_LE(furthest, 15.0f + 1e-3f);
    StepSeconds(0.1f, 0.01f);  // the backward half starts with the shake played in reverse
    EXPECT_TRUE(s.IsActive());
    EXPECT_EQ(Tween::Kill("BUBBLE_SHAKE"), 1);
    StepFrames(2);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TransformTweensTest, ShakeEndsAtRest) {
    Transform* t = Make("Shaken");
    TransformTweens::ShakePosition(t, 0.3f, 4.0f);
    StepFrames(5, 0.1f);
    EXPECT_EQ(t->LocalPosition(), Vector3::Zero());
}

// The level-up window's "tap to continue" text: a fade in over 0.75 s and 0.75 s of rest,
// looping back and forth, so the text fades in, stays 1.5 s, fades out and starts over.
TEST_F(TransformTweensTest, YoyoSequenceHoldsAcrossItsTurn) {
    float alpha = 0.0f;
    Tween::Sequence()
        .Append(Tween::To([&] { return alpha; }, [&](float a) { alpha = a; }, 1.0f, 0.75f))
        .AppendInterval(0.75f)
        .SetLoops(-1, LoopType::Yoyo)
        .SetUpdate(true)
        .SetId("TapToContinue_PlayerLevelUp");
    StepFrames(8, 0.1f);  // 0.8 s: faded in
    EXPECT_FLOAT_EQ(alpha, 1.0f);
    StepFrames(14, 0.1f);  // 2.2 s: still at rest (until 2.25 s)
    EXPECT_FLOAT_EQ(alpha, 1.0f);
    StepFrames(5, 0.1f);  // 2.7 s: fading out
    EXPECT_GT(alpha, 0.0f);
    EXPECT_LT(alpha, 1.0f);
    StepFrames(3, 0.1f);  // 3.0 s: out, and the next cycle begins
    EXPECT_NEAR(alpha, 0.0f, 1e-4f);
    StepFrames(4, 0.1f);
    EXPECT_GT(alpha, 0.0f);
}

TEST_F(TransformTweensTest, NullTransformsGiveEmptyHandles) {
    TweenHandle h = TransformTweens::Scale(nullptr, 1.0f, 1.0f);
    EXPECT_FALSE(h.IsActive());
    h.SetEase(Ease::OutBack).Kill();
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

}  // namespace
