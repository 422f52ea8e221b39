/*
 * Checks that tweens can be paused, completed and killed by handle, id or target, and which
 * callbacks run when they end early. The tests start tweens over local floats or transforms, move
 * the simulated time on with the fixture's step calls, then compare values, returned counts and
 * recorded callbacks. The accessors and callbacks capture locals by reference, so nothing may step
 * the tweens once those locals are gone. Warnings and errors are matched by exact text through the
 * fixture's log.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

constexpr int kPausableTween = 89891;

class TweenControlTest : public TestSupport::EngineTest {
protected:
    // The tween reads and writes v by reference. With linear easing the value follows elapsed time
    // directly: from 0 to 1 over 1 s, one 0.1 s step gives 0.1, which the expectations below rely
    // on.
    TweenHandle Linear(float& v, float end, float duration) {
        return Tween::To([&v] { return v; }, [&v](float x) { v = x; }, end, duration).SetEase(Ease::Linear);
    }
};

// A complete pause of the battle: time scale 0 and the pausable id paused. Other tweens on
// unscaled time keep moving meanwhile; tweens on scaled time stand still anyway.
TEST_F(TweenControlTest, PausableIdStopsAndResumesWhileTheTimeScaleIsZero) {
    float pausable = 0.0f, interfaceFade = 0.0f, scaled = 0.0f;
    Linear(pausable, 1.0f, 1.0f).SetUpdate(true).SetId(kPausableTween);
    Linear(interfaceFade, 1.0f, 1.0f).SetUpdate(true);
    Linear(scaled, 1.0f, 1.0f);
    Step(0.1f);
    Time::SetTimeScale(0.0f);
    // The count returned is of tweens whose state changed, so the second Play further down gives
    // 0.
    EXPECT_EQ(Tween::Pause(kPausableTween), 1);
    EXPECT_FALSE(Tween::IsTweening(kPausableTween));
    StepFrames(3, 0.1f);
    EXPECT_NEAR(pausable, 0.1f, 1e-5f);
    EXPECT_NEAR(interfaceFade, 0.4f, 1e-5f);
    EXPECT_NEAR(scaled, 0.1f, 1e-5f);
    EXPECT_EQ(Tween::Play(kPausableTween), 1);
    EXPECT_EQ(Tween::Play(kPausableTween), 0);  // already playing
    Step(0.1f);
    EXPECT_NEAR(pausable, 0.2f, 1e-5f);
    EXPECT_NEAR(scaled, 0.1f, 1e-5f);
    Time::SetTimeScale(1.0f);
    Step(0.1f);
    EXPECT_NEAR(scaled, 0.2f, 1e-5f);
}

TEST_F(TweenControlTest, IdsOfDifferentKindsNeverMatch) {
    float a = 0.0f, b = 0.0f, c = 0.0f;
    TweenHandle byString = Linear(a, 1.0f, 1.0f).SetId("BUBBLE_SHAKE");
    // The number 42 and the text "42" are different ids, so Kill(42) must leave the text one
    // alone.
    TweenHandle byNumber = Linear(b, 1.0f, 1.0f).SetId(42);
    TweenHandle byText = Linear(c, 1.0f, 1.0f).SetId("42");
    TweenHandle none = Linear(c, 1.0f, 1.0f);
    EXPECT_EQ(Tween::Kill("BUBBLE_SHAKE"), 1);
    EXPECT_EQ(Tween::Kill(42), 1);
    EXPECT_EQ(Tween::Kill(TweenId()), 0);  // the empty id matches nothing
    EXPECT_FALSE(byString.IsActive());
    EXPECT_FALSE(byNumber.IsActive());
    EXPECT_TRUE(byText.IsActive());
    EXPECT_TRUE(none.IsActive());
}

// Completing a sequence early runs every callback it passes, its items' included, in time
// order, then its own completion and kill; callbacks already passed do not run again.
TEST_F(TweenControlTest, CompleteRunsEveryCallbackThePlayHeadPasses) {
    std::vector<std::string> calls;
    float v = 0.0f;
    Sequence inner = Tween::Sequence();
    // The callback sits 0.2 s into inner, and inner is inserted at 0.6, so it is due at 0.8: after
    // the 0.5 callback and before the one-second tween can end.
    inner.AppendInterval(0.2f).AppendCallback([&] { calls.push_back("inner"); });
    Sequence s = Tween::Sequence();
    s.InsertCallback(0.1f, [&] { calls.push_back("0.1"); });
    s.Append(Linear(v, 1.0f, 1.0f).OnComplete([&] { calls.push_back("tween done"); }));
    s.InsertCallback(0.5f, [&] { calls.push_back("0.5"); });
    s.Insert(0.6f, inner);
    s.AppendCallback([&] { calls.push_back("end"); });
    s.OnComplete([&] { calls.push_back("complete"); }).OnKill([&] { calls.push_back("kill"); });
    StepSeconds(0.3f, 0.1f);
    ASSERT_EQ(calls, std::vector<std::string>{"0.1"});
    // The play head stands near 0.3 here, so one callback is behind it and the others are still
    // ahead.
    s.Complete();
    EXPECT_EQ(calls, (std::vector<std::string>{"0.1", "0.5", "inner", "tween done", "end", "complete", "kill"}));
    EXPECT_FLOAT_EQ(v, 1.0f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenControlTest, CompleteWithoutCallbacksSkipsTheSequencesOwnCallbacksOnly) {
    std::vector<std::string> calls;
    float v = 0.0f;
    Sequence s = Tween::Sequence().SetId("DIFFICULTY_CHANGE_SEQUENCE");
    s.Append(Linear(v, 1.0f, 1.0f)).AppendCallback([&] { calls.push_back("end"); });
    s.OnComplete([&] { calls.push_back("complete"); });
    // Passing false leaves out "end", which the sequence holds as an item, but OnComplete still
    // runs and v still jumps to its end.
    EXPECT_EQ(Tween::Complete("DIFFICULTY_CHANGE_SEQUENCE", false), 1);
    EXPECT_EQ(calls, std::vector<std::string>{"complete"});
    EXPECT_FLOAT_EQ(v, 1.0f);
}

TEST_F(TweenControlTest, KillByTargetStopsOnlyThatTargetsTweensWhereTheyAre) {
    Transform* a = GameObject::Create("A")->GetTransform();
    Transform* b = GameObject::Create("B")->GetTransform();
    TransformTweens::LocalMoveX(a, 10.0f, 1.0f).SetEase(Ease::Linear);
    TransformTweens::Scale(a, 3.0f, 1.0f).SetEase(Ease::Linear);
    TransformTweens::LocalMoveX(b, 10.0f, 1.0f).SetEase(Ease::Linear);
    StepSeconds(0.5f, 0.1f);
    // Both the move and the scale have a as their target. At 0.5 s they stand halfway: x at 5 of
    // 10, scale at 1 + (3 - 1) * 0.5 = 2, and the later steps must not change that.
    EXPECT_EQ(Tween::KillTarget(a), 2);
    StepSeconds(0.2f, 0.1f);
    EXPECT_NEAR(a->LocalPosition().x, 5.0f, 1e-4f);
    EXPECT_NEAR(a->LocalScale().x, 2.0f, 1e-4f);
    EXPECT_NEAR(b->LocalPosition().x, 7.0f, 1e-4f);
    // With true the tween is completed before it goes, so x jumps from 7 to 10.
    EXPECT_EQ(Tween::KillTarget(b, true), 1);
    EXPECT_FLOAT_EQ(b->LocalPosition().x, 10.0f);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

// A component with a value to tween through a target handle.
class Gauge : public Component {
public:
    float fill = 0.0f;
};

TEST_F(TweenControlTest, ATweenWhoseTargetIsDestroyedEndsQuietly) {
    GameObject* go = GameObject::Create("Gauge");
    auto* gauge = go->AddComponent<Gauge>();
    bool completed = false, killed = false;
    // The handle is the tween's target: the accessors receive the Gauge from it and capture no
    // pointer, so the tween can notice that the component is gone.
    TweenHandle t = Tween::To(
                        Handle<Gauge>(gauge), [](Gauge& g) { return g.fill; }, [](Gauge& g, float f) { g.fill = f; }, 1.0f,
                        1.0f)
                        .OnComplete([&] { completed = true; })
                        .OnKill([&] { killed = true; });
    TweenHandle move = TransformTweens::LocalMove(go->GetTransform(), {1.0f, 2.0f, 3.0f}, 1.0f);
    StepSeconds(0.3f, 0.1f);
    Object::Destroy(go);
    Step(0.1f);  // the object goes at the end of this frame
    Step(0.1f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(move.IsActive());
    EXPECT_TRUE(killed);
    EXPECT_FALSE(completed);
    t.Complete();  // a dead handle: nothing happens
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_TRUE(log.Warnings().empty());
}

TEST_F(TweenControlTest, CompletingATweenOfAFreedTargetNeverTouchesIt) {
    GameObject* go = GameObject::Create("Gone");
    TweenHandle t = TransformTweens::Scale(go->GetTransform(), 2.0f, 1.0f);
    bool completed = false;
    t.OnComplete([&] { completed = true; });
    Object::DestroyImmediate(go);
    // No step has run since the object was freed, so this call itself has to find the target gone
    // and end the tween without completing it.
    t.Complete();
    EXPECT_FALSE(completed);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenControlTest, ASequenceGoesOnWhenAnItemsTargetIsDestroyed) {
    GameObject* go = GameObject::Create("Item");
    float v = 0.0f;
    bool ended = false;
    Sequence s = Tween::Sequence();
    s.Append(TransformTweens::LocalMoveY(go->GetTransform(), 5.0f, 0.5f)).Append(Linear(v, 1.0f, 0.5f));
    s.AppendCallback([&] { ended = true; });
    Step(0.1f);
    Object::DestroyImmediate(go);
    // With the first step this makes 1.1 s, past the 1.0 s the two items take together.
    StepSeconds(1.0f, 0.1f);
    EXPECT_FLOAT_EQ(v, 1.0f);
    EXPECT_TRUE(ended);
}

TEST_F(TweenControlTest, CallbacksMayKillTheirOwnTweenAndThrowingOnesAreLogged) {
    float v = 0.0f;
    int kills = 0;
    TweenHandle self;
    // The lambda reads self when it runs, after the assignment. Captured by value it would hold
    // the empty handle.
    self = Linear(v, 1.0f, 1.0f).OnUpdate([&] { self.Kill(); }).OnKill([&] { ++kills; });
    float w = 0.0f;
    TweenHandle thrower = Linear(w, 1.0f, 0.1f).OnComplete([] { throw std::runtime_error("boom"); });
    // The exception must not escape from stepping: it becomes a logged error, and the tween is
    // still killed.
    StepFrames(3, 0.1f);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(self.IsActive());
    EXPECT_FALSE(thrower.IsActive());
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"Exception in a tween callback: boom"});
}

TEST_F(TweenControlTest, ItemsBelongToTheirSequence) {
    float v = 0.0f, w = 0.0f;
    TweenHandle item = Linear(v, 1.0f, 1.0f);
    Sequence s = Tween::Sequence().Append(item);
    item.Kill();
    EXPECT_TRUE(item.IsActive());
    EXPECT_EQ(log.Warnings(), std::vector<std::string>{"Tween kill ignored: the tween is inside a sequence, which drives it"});
    log.Clear();
    Sequence other = Tween::Sequence().AppendInterval(1.0f).Append(item);  // already placed
    TweenHandle running = Linear(w, 1.0f, 1.0f);
    Step(0.1f);
    other.Append(running);  // already playing
    EXPECT_EQ(log.Warnings(), (std::vector<std::string>{"Sequence append ignored: the tween is already inside a sequence",
                                                        "Sequence append ignored: a sequence takes no items once it has started"}));
    // The item refused its own Kill, so it goes together with the sequence that drives it.
    s.Kill();
    EXPECT_FALSE(item.IsActive());
}

TEST_F(TweenControlTest, HandlesStaySafeAfterTheirRuntimeIsGone) {
    TweenHandle kept;
    {
        Runtime inner;
        float v = 0.0f;
        kept = Linear(v, 1.0f, 1.0f);
        EXPECT_TRUE(kept.IsActive());
    }
    EXPECT_FALSE(kept.IsActive());  // the outer runtime's manager does not know it
    // No assertion follows these calls: the test passes if a stale handle ignores them without
    // crashing.
    kept.Kill();
    kept.Complete();
}

}  // namespace
