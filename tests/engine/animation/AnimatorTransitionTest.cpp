/*
 * Exercises the animator's state machine: conditions, triggers, exit times, blends, layers, direct
 * jumps and behaviour hooks. Most tests build a controller, some with the shared Idle and Attack
 * pair, give it to an animator on a new object, set parameters and step frames. They then read the
 * current state, its normalized time and the parameters. Hooks write to a recorder shared through
 * the fixture, and taking its entries empties it, so each comparison covers only what happened
 * since the last one. Setting a parameter changes no state by itself; transitions are decided
 * during a step.
 */
#include <gtest/gtest.h>

#include "AnimatorTestSupport.h"
#include "engine/core/GameObject.h"
#include "support/EngineTest.h"

using namespace Engine;
using AnimTest::Clip;

namespace {

class AnimatorTransitionTest : public TestSupport::EngineTest {
protected:
    // Every call makes its own object, so several animators can run side by side in one test.
    Animator* MakeAnimator(std::shared_ptr<const AnimatorController> controller) {
        auto* a = GameObject::Create("Model")->AddComponent<Animator>();
        a->SetController(std::move(controller));
        return a;
    }
    // Shared ownership, because the behaviour factories stored in a controller keep a reference of
    // their own.
    std::shared_ptr<TestSupport::Recorder> rec = std::make_shared<TestSupport::Recorder>();
};

TEST_F(AnimatorTransitionTest, DefaultStateIsCurrentBeforeTheFirstStepAndEnteredInIt) {
    Animator* a = MakeAnimator(AnimTest::IdleAttack(rec));
    EXPECT_EQ(a->GetCurrentStateName(0), "Idle");
    EXPECT_TRUE(rec->Entries().empty());
    Step();
    EXPECT_EQ(rec->Take(), (std::vector<std::string>{"enter Idle"}));
    // The step that enters the state also plays it for one frame. The clip lasts 1 s, so
    // normalized time equals seconds here.
    EXPECT_NEAR(a->GetCurrentStateNormalizedTime(0), kFrame, 1e-6);
}

TEST_F(AnimatorTransitionTest, TriggerSetTwiceIsOneTriggerAndIsConsumedByItsTransition) {
    Animator* a = MakeAnimator(AnimTest::IdleAttack(rec));
    a->SetTrigger("Attack");
    a->SetTrigger("Attack");
    // Idle has not been entered yet, so this one step enters it, leaves it and enters Attack. With
    // no blend the change is complete at once.
    Step();
    EXPECT_EQ(a->GetCurrentStateName(0), "Attack");
    EXPECT_FALSE(a->GetBool("Attack")) << "the transition consumes the trigger";
    // Long enough for the 0.5 s attack to end and for a second one to start, had the trigger been
    // counted twice.
    StepSeconds(2.0f);
    EXPECT_EQ(a->GetCurrentStateName(0), "Idle") << "a second attack would need a second trigger";
    EXPECT_EQ(rec->Take(), (std::vector<std::string>{"enter Idle", "exit Idle", "enter Attack", "exit Attack", "enter Idle"}));
}

TEST_F(AnimatorTransitionTest, TriggerWaitsForAStateThatUsesIt) {
    Animator* a = MakeAnimator(AnimTest::IdleAttack(nullptr));
    a->SetTrigger("Attack");
    Step();
    ASSERT_EQ(a->GetCurrentStateName(0), "Attack");
    a->SetTrigger("Attack");  // Attack has no transition on it: it stays set
    // Only about 0.17 s into the 0.5 s clip, so Attack is still playing and the trigger has
    // nothing to act on.
    StepFrames(10);
    EXPECT_TRUE(a->GetBool("Attack"));
    StepSeconds(0.5f);
    // The first attack ended at 0.5 s and Idle gave way to the waiting trigger. About 0.67 s have
    // passed since the start, so this is a second attack; the cleared trigger below confirms it.
    EXPECT_EQ(a->GetCurrentStateName(0), "Attack") << "back in Idle, the pending trigger starts the next attack";
    EXPECT_FALSE(a->GetBool("Attack"));
}

TEST_F(AnimatorTransitionTest, TriggerResetBeforeItIsConsumedTakesNoTransition) {
    Animator* a = MakeAnimator(AnimTest::IdleAttack(nullptr));
    Step();
    a->SetTrigger("Attack");
    a->ResetTrigger("Attack");
    StepFrames(5);
    EXPECT_EQ(a->GetCurrentStateName(0), "Idle");
}

TEST_F(AnimatorTransitionTest, ResetAllTriggersClearsEveryTriggerAndKeepsOtherValues) {
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("Attack", AnimatorControllerParameterType::Trigger);
    c->AddParameter("Interrupt", AnimatorControllerParameterType::Trigger);
    c->AddParameter("Moving", AnimatorControllerParameterType::Bool);
    c->AddParameter("Speed", AnimatorControllerParameterType::Float);
    const int base = c->AddLayer("Base");
    c->AddState(base, "Idle", Clip("Idle", 1.0f, true));
    c->AddState(base, "Attack", Clip("Attack", 1.0f));
    // Index 0 is Idle, the first state added to the layer. "Interrupt" is used by no transition,
    // so only the reset can clear it.
    c->AddTransition(base, 0, AnimatorTransition::To("Attack").If("Attack"));
    Animator* a = MakeAnimator(c);
    a->SetTrigger("Attack");
    a->SetTrigger("Interrupt");
    a->SetBool("Moving", true);
    a->SetFloat("Speed", 2.5f);
    a->ResetAllTriggers();
    EXPECT_FALSE(a->GetBool("Attack"));
    EXPECT_FALSE(a->GetBool("Interrupt"));
    EXPECT_TRUE(a->GetBool("Moving"));
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 2.5f);
    StepFrames(3);
    EXPECT_EQ(a->GetCurrentStateName(0), "Idle") << "a cleared trigger takes no transition";
    EXPECT_TRUE(log.Entries().empty());

    auto* bare = GameObject::Create("Bare")->AddComponent<Animator>();
    bare->ResetAllTriggers();  // without a controller: nothing to do
}

TEST_F(AnimatorTransitionTest, ExitTimeEndsTheStateWhenItsClipEnds) {
    Animator* a = MakeAnimator(AnimTest::IdleAttack(nullptr));
    a->SetTrigger("Attack");
    Step();
    // The step that takes the transition leaves Attack at 0, so these 27 frames alone count: 27 /
    // 60 = 0.45 s, or 0.9 of the clip.
    StepFrames(27);  // 0.45 s into the 0.5 s clip
    EXPECT_EQ(a->GetCurrentStateName(0), "Attack");
    EXPECT_NEAR(a->GetCurrentStateNormalizedTime(0), 0.9f, 1e-4);
    // Reaches 31 frames, about 0.517 s, just past the end of the clip.
    StepFrames(4);
    EXPECT_EQ(a->GetCurrentStateName(0), "Idle");
}

TEST_F(AnimatorTransitionTest, ExitTimeBelowOneOnALoopIsMetOncePerPass) {
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("Tired", AnimatorControllerParameterType::Bool);
    const int l = c->AddLayer("Base");
    const int idle = c->AddState(l, "Idle", Clip("Idle", 1.0f, true));
    c->AddState(l, "Yawn", Clip("Yawn", 1.0f));
    c->AddTransition(l, idle, AnimatorTransition::To("Yawn").If("Tired").ExitTime(0.5f));
    Animator* a = MakeAnimator(c);
    StepSeconds(0.7f);
    // The condition becomes true after 0.5 of this pass has gone by. An exit time below one is a
    // moment to be crossed, not a threshold that stays met, so the transition must wait for 1.5 s.
    a->SetBool("Tired", true);
    StepSeconds(0.7f);  // 1.4 s: past 0.5 of the first pass, before 0.5 of the second
    EXPECT_EQ(a->GetCurrentStateName(0), "Idle");
    StepSeconds(0.2f);  // 1.6 s
    EXPECT_EQ(a->GetCurrentStateName(0), "Yawn");
}

TEST_F(AnimatorTransitionTest, DurationKeepsTheLayerInTransitionWithEnterAtStartAndExitAtEnd) {
    Animator* a = MakeAnimator(AnimTest::IdleAttack(rec, 0.2f));
    Step();
    // Drops the "enter Idle" of the first step, so the next comparison starts from the transition.
    rec->Take();
    a->SetTrigger("Attack");
    Step();
    EXPECT_TRUE(a->IsInTransition(0));
    // During a blend the source remains the current state, and the destination is visible only as
    // the next one.
    EXPECT_EQ(a->GetCurrentStateName(0), "Idle");
    EXPECT_EQ(a->GetNextAnimatorStateInfo(0).name, "Attack");
    EXPECT_EQ(rec->Take(), (std::vector<std::string>{"enter Attack"}));
    // Still inside the 0.2 s blend. The following 0.07 s bring the total to about 0.22 s and
    // finish it.
    StepSeconds(0.15f);
    EXPECT_TRUE(a->IsInTransition(0));
    StepSeconds(0.07f);
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_EQ(a->GetCurrentStateName(0), "Attack");
    // Outside a transition there is no next state, which shows as an empty name.
    EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).name.empty());
    EXPECT_EQ(rec->Take(), (std::vector<std::string>{"exit Idle"}));
    // The destination's clock starts with the blend, not after it: 0.22 s of a 0.5 s clip is 0.44.
    EXPECT_NEAR(a->GetCurrentStateNormalizedTime(0), 0.22f / 0.5f, 0.05f) << "the destination played during the blend";
}

TEST_F(AnimatorTransitionTest, AnyStateTransitionComesFirstAndMayRefuseToRestartItsTarget) {
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("Hit", AnimatorControllerParameterType::Trigger);
    c->AddParameter("Attack", AnimatorControllerParameterType::Trigger);
    const int l = c->AddLayer("Base");
    const int idle = c->AddState(l, "Idle", Clip("Idle", 1.0f, true));
    const int hurt = c->AddState(l, "Hurt", Clip("Hurt", 1.0f));
    c->AddState(l, "Attack", Clip("Attack", 1.0f));
    c->AddTransition(l, idle, AnimatorTransition::To("Attack").If("Attack"));
    c->AddTransition(l, hurt, AnimatorTransition::To("Idle").ExitTime(1.0f));
    // Tried before the current state's own transitions. Without the refusal to go to itself, a
    // second hit would restart Hurt from the beginning.
    c->AddTransition(l, AnimatorController::AnyState, AnimatorTransition::To("Hurt").If("Hit").CanTransitionToSelf(false));
    // A member cannot be captured by name alone, so the pointer is copied into the lambda, which
    // then holds the recorder without depending on the fixture.
    c->AddBehaviour(l, hurt, [r = rec] { return std::make_unique<AnimTest::HookLog>(r); });
    Animator* a = MakeAnimator(c);
    Step();
    a->SetTrigger("Attack");
    // Both triggers are set in the same frame, so the outcome depends only on which transition is
    // looked at first.
    a->SetTrigger("Hit");
    Step();
    EXPECT_EQ(a->GetCurrentStateName(0), "Hurt");
    EXPECT_TRUE(a->GetBool("Attack")) << "the state's own transition was not taken";
    StepSeconds(0.5f);
    a->SetTrigger("Hit");
    Step();
    EXPECT_EQ(rec->Take(), (std::vector<std::string>{"enter Hurt"})) << "not restarted";
    // The refused transition leaves its trigger set, as an unmet one would.
    EXPECT_TRUE(a->GetBool("Hit"));
    // Half a second plus one frame of uninterrupted play; a restart would have put it near 0.
    EXPECT_NEAR(a->GetCurrentStateNormalizedTime(0), 0.5f + kFrame, 0.02f);
}

struct ConditionCase {
    const char* name;
    AnimatorControllerParameterType type;
    AnimatorConditionMode mode;
    // Compared with value by Greater, Less, Equals and NotEqual; the bool cases leave it at 0.
    float threshold;
    float value;  // bools: 0 / 1
    bool taken;
};

// Adds the table to the transition fixture, so each case gets its own engine state and log.
class AnimatorConditionTest : public AnimatorTransitionTest, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(AnimatorConditionTest, ParameterConditionDecidesTheTransition) {
    const ConditionCase& p = GetParam();
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("P", p.type);
    const int l = c->AddLayer("Base");
    const int idle = c->AddState(l, "Idle", Clip("Idle", 1.0f, true));
    c->AddState(l, "Next");
    AnimatorTransition t = AnimatorTransition::To("Next");
    // Filled in directly because the mode comes from the table. The transition has no exit time
    // and no blend, so one step decides it completely.
    t.conditions.push_back(AnimatorCondition{"P", p.mode, p.threshold, -1});
    c->AddTransition(l, idle, t);
    Animator* a = MakeAnimator(c);
    // Each type needs its own setter, since a setter of another type only warns and changes
    // nothing. The case would then test the default value.
    switch (p.type) {
        case AnimatorControllerParameterType::Float: a->SetFloat("P", p.value); break;
        case AnimatorControllerParameterType::Int: a->SetInteger("P", static_cast<int32_t>(p.value)); break;
        default: a->SetBool("P", p.value != 0.0f); break;
    }
    Step();
    EXPECT_EQ(a->GetCurrentStateName(0), p.taken ? "Next" : "Idle");
    // Guards the table itself: a case whose setter did not match its parameter type would warn
    // here.
    EXPECT_TRUE(log.Warnings().empty());
}

using T = AnimatorControllerParameterType;
using M = AnimatorConditionMode;
// Greater is strict: with threshold 0.5 the value 0.6 passes and 0.5 does not. Most modes appear
// with a passing and a failing value, so a condition that ignored its input would be noticed.
INSTANTIATE_TEST_SUITE_P(
    Modes, AnimatorConditionTest,
    ::testing::Values(ConditionCase{"FloatGreaterAbove", T::Float, M::Greater, 0.5f, 0.6f, true},
                      ConditionCase{"FloatGreaterEqual", T::Float, M::Greater, 0.5f, 0.5f, false},
                      ConditionCase{"FloatLessBelow", T::Float, M::Less, 0.5f, 0.4f, true},
                      ConditionCase{"FloatLessAbove", T::Float, M::Less, 0.5f, 0.7f, false},
                      ConditionCase{"IntEquals", T::Int, M::Equals, 3, 3, true},
                      ConditionCase{"IntEqualsOther", T::Int, M::Equals, 3, 2, false},
                      ConditionCase{"IntNotEqual", T::Int, M::NotEqual, 3, 2, true},
                      ConditionCase{"IntGreater", T::Int, M::Greater, 3, 4, true},
                      ConditionCase{"BoolIfTrue", T::Bool, M::If, 0, 1, true},
                      ConditionCase{"BoolIfFalse", T::Bool, M::If, 0, 0, false},
                      ConditionCase{"BoolIfNotFalse", T::Bool, M::IfNot, 0, 0, true}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(AnimatorTransitionTest, LayersRunTheirOwnStatesAndATriggerIsConsumedOnce) {
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("Go", AnimatorControllerParameterType::Trigger);
    const int base = c->AddLayer("Base");
    const int top = c->AddLayer("Top");
    c->AddState(base, "A", Clip("A", 1.0f, true));
    c->AddState(base, "B", Clip("B", 1.0f, true));
    c->AddState(top, "X", Clip("X", 1.0f, true));
    c->AddState(top, "Y", Clip("Y", 1.0f, true));
    // Both layers wait for the same trigger, each from its state 0.
    c->AddTransition(base, 0, AnimatorTransition::To("B").If("Go"));
    c->AddTransition(top, 0, AnimatorTransition::To("Y").If("Go"));
    Animator* a = MakeAnimator(c);
    EXPECT_EQ(a->LayerCount(), 2);
    EXPECT_EQ(a->GetLayerIndex("Top"), 1);
    a->SetTrigger("Go");
    Step();
    EXPECT_EQ(a->GetCurrentStateName(0), "B");
    // Layers are handled in order, and Base consumes the trigger before Top looks at it.
    EXPECT_EQ(a->GetCurrentStateName(1), "X");
    // Base is now in B, which has no transition on this trigger, so it gets through to Top.
    a->SetTrigger("Go");
    Step();
    EXPECT_EQ(a->GetCurrentStateName(1), "Y");
}

TEST_F(AnimatorTransitionTest, PlayJumpsAtTheNextStepWithHooks) {
    Animator* a = MakeAnimator(AnimTest::IdleAttack(rec, 0.3f));
    Step();
    a->SetTrigger("Attack");
    Step();
    ASSERT_TRUE(a->IsInTransition(0));
    rec->Take();
    // Asks for a start at half the clip while a blend from Idle to Attack is running. The request
    // is only noted and takes effect in the next step.
    a->Play("Idle", -1, 0.5f);
    EXPECT_EQ(a->GetCurrentStateName(0), "Idle") << "nothing changes before the step";
    EXPECT_TRUE(a->IsInTransition(0));
    Step();
    EXPECT_FALSE(a->IsInTransition(0));
    // Both states of the interrupted blend are left, source first, and Idle is entered anew
    // although it was the current state.
    EXPECT_EQ(rec->Take(), (std::vector<std::string>{"exit Idle", "exit Attack", "enter Idle"}));
    // The requested start of 0.5 plus the frame played in the same step; the Idle clip lasts 1 s.
    EXPECT_NEAR(a->GetCurrentStateNormalizedTime(0), 0.5f + kFrame, 1e-4);

    a->Play("Nowhere");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Animator.Play: there is no state \"Nowhere\"."));
}

TEST_F(AnimatorTransitionTest, DisablingPausesAndDeactivatingResets) {
    Animator* a = MakeAnimator(AnimTest::IdleAttack(nullptr));
    a->SetTrigger("Attack");
    StepFrames(10);
    // The first of the ten frames enters Attack and the other nine play it, so this is about 0.3
    // of the clip, well before its end.
    const float t = a->GetCurrentStateNormalizedTime(0);
    // Disabling the component only stops its clock; state, time and parameters are kept.
    a->SetEnabled(false);
    StepFrames(10);
    a->SetEnabled(true);
    EXPECT_EQ(a->GetCurrentStateName(0), "Attack");
    EXPECT_FLOAT_EQ(a->GetCurrentStateNormalizedTime(0), t);

    // Attack does not use this trigger, so it would stay set. That makes the reset below visible.
    a->SetTrigger("Attack");
    // Switching the object off and on goes further than disabling: the animator returns to its
    // default state and loses its parameter values.
    a->GetGameObject()->SetActive(false);
    a->GetGameObject()->SetActive(true);
    EXPECT_EQ(a->GetCurrentStateName(0), "Idle");
    EXPECT_FALSE(a->GetBool("Attack")) << "parameters return to their defaults";
}

TEST_F(AnimatorTransitionTest, SpeedAndUpdateModeSetTheClock) {
    Animator* scaled = MakeAnimator(AnimTest::IdleAttack(nullptr));
    Animator* fast = MakeAnimator(AnimTest::IdleAttack(nullptr));
    Animator* unscaled = MakeAnimator(AnimTest::IdleAttack(nullptr));
    fast->SetSpeed(2.0f);
    unscaled->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
    StepSeconds(0.25f);
    EXPECT_NEAR(fast->GetCurrentStateNormalizedTime(0), 2.0f * scaled->GetCurrentStateNormalizedTime(0), 1e-4);
    // From here only the unscaled animator moves. It has already played 0.25 s, so another 0.25 s
    // bring its 1 s clip to 0.5.
    Time::SetTimeScale(0.0f);
    const float before = scaled->GetCurrentStateNormalizedTime(0);
    StepSeconds(0.25f);
    EXPECT_FLOAT_EQ(scaled->GetCurrentStateNormalizedTime(0), before);
    EXPECT_NEAR(unscaled->GetCurrentStateNormalizedTime(0), 0.5f, 0.02f);
}

TEST_F(AnimatorTransitionTest, BehaviourHooksRunInOrderAndARemovedOneIsNotCalledAgain) {
    class RemoveOnExit : public StateMachineBehaviour {
    public:
        explicit RemoveOnExit(int* exits) : m_exits(exits) {}
        void OnStateExit(Animator&, const AnimatorStateInfo&) override {
            // Counts through a pointer to the test's own variable, so the number can still be read
            // once the behaviour has been removed.
            ++*m_exits;
            Remove();
        }
        int* m_exits;
    };
    int exits = 0;
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("Attack", AnimatorControllerParameterType::Trigger);
    const int l = c->AddLayer("Base");
    const int idle = c->AddState(l, "Idle", Clip("Idle", 1.0f, true));
    // A short clip, so that each 0.3 s round below goes to Attack and back to Idle.
    const int attack = c->AddState(l, "Attack", Clip("Attack", 0.1f));
    c->AddTransition(l, idle, AnimatorTransition::To("Attack").If("Attack"));
    c->AddTransition(l, attack, AnimatorTransition::To("Idle").ExitTime(1.0f));
    // This log also records updates and is added ahead of the hook that removes itself, so the
    // test shows that the removal leaves its neighbour alone.
    c->AddBehaviour(l, idle, [r = rec] { return std::make_unique<AnimTest::HookLog>(r, true); });
    c->AddBehaviour(l, idle, [&exits] { return std::make_unique<RemoveOnExit>(&exits); });
    Animator* a = MakeAnimator(c);
    StepFrames(2);
    // The frame that enters a state runs no update for it; the first update comes a frame later.
    EXPECT_EQ(rec->Take(), (std::vector<std::string>{"enter Idle", "update Idle"}));
    // Idle is left twice, but the hook removed itself at the first exit, so the count stays at 1.
    for (int i = 0; i < 2; ++i) {
        a->SetTrigger("Attack");
        StepSeconds(0.3f);
    }
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(a->GetBehaviours<AnimTest::HookLog>().size(), 1u);
    EXPECT_EQ(a->GetBehaviour<RemoveOnExit>(), nullptr);
}

TEST_F(AnimatorTransitionTest, ParameterMistakesAreWarnedAndChangeNothing) {
    Animator* a = MakeAnimator(AnimTest::IdleAttack(nullptr));
    a->SetTrigger("Atack");
    // "Attack" exists as a trigger, so this must not set it; if it did, the step below would leave
    // Idle.
    a->SetFloat("Attack", 1.0f);
    EXPECT_EQ(log.Warnings(), (std::vector<std::string>{"Animator.SetTrigger: parameter 'Atack' does not exist.",
                                                         "Animator.SetFloat: parameter 'Attack' has another type."}));
    Step();
    EXPECT_EQ(a->GetCurrentStateName(0), "Idle");
}

TEST_F(AnimatorTransitionTest, CopyStartsAfreshWithItsOwnBehaviours) {
    Animator* a = MakeAnimator(AnimTest::IdleAttack(rec));
    a->SetSpeed(0.5f);
    a->SetTrigger("Attack");
    Step();
    Animator* copy = GameObject::Instantiate(a);
    // The original is in Attack by now. The copy takes over the speed but not the playing state,
    // so it begins at the default.
    EXPECT_EQ(copy->GetCurrentStateName(0), "Idle");
    EXPECT_FLOAT_EQ(copy->Speed(), 0.5f);
    // Behaviours may hold state of their own, so the copy needs separate instances.
    EXPECT_NE(copy->GetBehaviour<AnimTest::HookLog>(), a->GetBehaviour<AnimTest::HookLog>());
    rec->Take();
    Step();
    // Both animators write to the same recorder. The original is still inside its attack and stays
    // silent.
    EXPECT_EQ(rec->Take(), (std::vector<std::string>{"enter Idle"})) << "only the copy enters its default state";
}

}  // namespace
