/*
 * Checks when an animator delivers the events of its clips, to whom, and with what content. Most
 * tests attach an EventLog to an object, start a one-state controller on it through the fixture's
 * helper, move time on and compare the logged strings. Time moves either by whole engine frames,
 * which obey the time scale, or by a direct Advance on one animator. The last two tests skip the
 * timeline and hand an event straight to the animator, expecting the same receiver rules.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "AnimatorTestSupport.h"
#include "engine/core/GameObject.h"
#include "support/EngineTest.h"

using namespace Engine;
using AnimTest::Clip;
using AnimTest::EventLog;
using Strings = std::vector<std::string>;

namespace {

class AnimationEventTest : public TestSupport::EngineTest {
protected:
    // One state playing clip.
    Animator* Play(std::shared_ptr<const AnimationClip> clip, GameObject* go = nullptr) {
        auto c = std::make_shared<AnimatorController>();
        c->AddState(c->AddLayer("Base"), "Only", std::move(clip));
        // A test that listens for events passes its own object, because receivers are looked up on
        // the animator's object; without one a fresh object is made.
        if (!go) go = GameObject::Create("Model");
        auto* a = go->AddComponent<Animator>();
        a->SetController(c);
        return a;
    }
    static std::shared_ptr<AnimationClip> ThreeEvents(bool loop = false) {
        // The events are added out of time order on purpose, so an expected A, B, C proves
        // ordering by time and not by insertion. EventLog writes them as "Hit:A" and so on.
        auto clip = Clip("Swing", 1.0f, loop);
        clip->AddEvent(0.75f, "Hit", "C");
        clip->AddEvent(0.25f, "Hit", "A");
        clip->AddEvent(0.5f, "Hit", "B");
        return clip;
    }
};

TEST_F(AnimationEventTest, EventFiresExactlyOnceWhenAFrameStepsPastIt) {
    auto* go = GameObject::Create("Model");
    auto* events = go->AddComponent<EventLog>();
    Play(ThreeEvents(), go);
    StepFrames(14);  // 0.233 s
    EXPECT_TRUE(events->got.empty());
    StepFrames(2);  // 0.267 s
    EXPECT_EQ(events->got, (Strings{"Hit:A"}));
    StepFrames(12);  // 0.467 s
    EXPECT_EQ(events->got, (Strings{"Hit:A"}));
}

TEST_F(AnimationEventTest, OneBigFrameFiresEveryPassedEventInTimeOrder) {
    // The cap on a frame's length must exceed 0.9 s, or the big step would be shortened and might
    // not pass the event at 0.75 s.
    Time::SetMaximumDeltaTime(2.0f);
    auto* go = GameObject::Create("Model");
    auto* events = go->AddComponent<EventLog>();
    Play(ThreeEvents(), go);
    Step(0.9f);
    EXPECT_EQ(events->got, (Strings{"Hit:A", "Hit:B", "Hit:C"}));
    Step(5.0f);
    EXPECT_EQ(events->got.size(), 3u) << "a clip that does not loop fires each event once";
}

TEST_F(AnimationEventTest, LoopingClipFiresItsEventsOncePerLoop) {
    auto clip = Clip("Spin", 0.5f, true);
    clip->AddEvent(0.1f, "Tick");
    auto* go = GameObject::Create("Model");
    auto* events = go->AddComponent<EventLog>();
    Animator* a = Play(clip, go);
    StepSeconds(1.5f);  // passes 0.1, 0.6, 1.1
    EXPECT_EQ(events->got.size(), 3u);
    // One step here wraps the 0.5 s loop twice, from 1.5 s to 2.5 s, so the event must be counted
    // for each pass and not once per step.
    a->Advance(1.0f);  // 1.6 and 2.1 in one step
    EXPECT_EQ(events->got.size(), 5u);
}

TEST_F(AnimationEventTest, EventsAtTheStartAndTheEndOfAClipFire) {
    auto clip = Clip("Shot", 0.5f);
    clip->AddEvent(0.0f, "Begin");
    clip->AddEvent(0.5f, "End");
    auto* go = GameObject::Create("Model");
    auto* events = go->AddComponent<EventLog>();
    Play(clip, go);
    // The first step starts at 0 and must include that instant, otherwise an event at time 0 would
    // be lost.
    Step();
    EXPECT_EQ(events->got, (Strings{"Begin"}));
    // The clip does not loop and ends inside this span. The event lying exactly on its length must
    // still fire, and neither event may repeat afterwards.
    StepSeconds(1.0f);
    EXPECT_EQ(events->got, (Strings{"Begin", "End"}));
}

TEST_F(AnimationEventTest, EventOnAStepBoundaryFiresOnce) {
    // The times are exact binary fractions, so each step ends precisely on an event. A step that
    // counted both its start and its end would fire "Quarter" twice, and one that counted neither
    // would miss it.
    auto once = Clip("Once", 1.0f);
    once->AddEvent(0.25f, "Quarter");
    auto loop = Clip("Loop", 0.5f, true);
    loop->AddEvent(0.0f, "Pass");
    auto* onceGo = GameObject::Create("Once");
    auto* onceEvents = onceGo->AddComponent<EventLog>();
    Animator* a = Play(once, onceGo);
    auto* loopGo = GameObject::Create("Loop");
    auto* loopEvents = loopGo->AddComponent<EventLog>();
    Animator* b = Play(loop, loopGo);
    for (int i = 0; i < 4; ++i) {
        a->Advance(0.25f);
        // Four steps give five passes: the first covers both 0 and the wrap at 0.5 s, and each
        // later one adds only the wrap at its end.
        b->Advance(0.5f);
    }
    EXPECT_EQ(onceEvents->got, (Strings{"Quarter"}));
    EXPECT_EQ(loopEvents->got, (Strings{"Pass", "Pass", "Pass", "Pass", "Pass"})) << "at 0, 0.5, 1, 1.5 and 2 s";
}

TEST_F(AnimationEventTest, UnscaledAnimatorFiresAtTimeScaleZeroAndAScaledOneDoesNot) {
    Time::SetTimeScale(0.0f);
    auto* scaledGo = GameObject::Create("Scaled");
    auto* scaledEvents = scaledGo->AddComponent<EventLog>();
    Play(ThreeEvents(), scaledGo);
    auto* unscaledGo = GameObject::Create("Unscaled");
    auto* unscaledEvents = unscaledGo->AddComponent<EventLog>();
    Play(ThreeEvents(), unscaledGo)->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
    // Unscaled time reaches 0.6 s, past the events at 0.25 and 0.5 but short of 0.75. Scaled time
    // stays at 0, so the other animator passes nothing.
    StepSeconds(0.6f);
    EXPECT_EQ(unscaledEvents->got, (Strings{"Hit:A", "Hit:B"}));
    EXPECT_TRUE(scaledEvents->got.empty());
}

TEST_F(AnimationEventTest, EventCarriesItsArgumentsAndState) {
    auto clip = Clip("Shoot", 1.0f);
    AnimationEvent e;
    e.time = 0.1f;
    e.functionName = "PlaySound";
    e.stringParameter = "s";
    e.floatParameter = 2.5f;
    e.intParameter = 7;
    // The parameter is a std::any, and any_cast needs the exact type. A bare literal would be
    // stored as const char* and the cast below would throw.
    e.objectReferenceParameter = std::string("sample");
    clip->AddEvent(e);
    auto* go = GameObject::Create("Model");
    auto* events = go->AddComponent<EventLog>();
    Play(clip, go);
    StepSeconds(0.2f);
    // The fields of the last event mean something only once an event has arrived, so the test
    // stops here otherwise.
    ASSERT_EQ(events->got.size(), 1u);
    EXPECT_EQ(events->last.stringParameter, "s");
    EXPECT_FLOAT_EQ(events->last.floatParameter, 2.5f);
    EXPECT_EQ(events->last.intParameter, 7);
    EXPECT_EQ(std::any_cast<std::string>(events->last.objectReferenceParameter), "sample");
    // The event was added without a state name; the animator fills in the state that was playing.
    EXPECT_EQ(events->last.stateName, "Only");
}

TEST_F(AnimationEventTest, EveryEnabledReceiverGetsTheEventAndAThrowingOneIsLogged) {
    // Added before the EventLog, so its exception comes first and would keep the event from the
    // log if it were not caught for each receiver.
    class Thrower : public Component, public IAnimationEventReceiver {
    public:
        void OnAnimationEvent(const AnimationEvent&) override { throw std::runtime_error("bad receiver"); }
    };
    class NotAReceiver : public Component {};
    auto* go = GameObject::Create("Model");
    go->AddComponent<Thrower>();
    go->AddComponent<NotAReceiver>();
    auto* first = go->AddComponent<EventLog>();
    auto* disabled = go->AddComponent<EventLog>();
    disabled->SetEnabled(false);
    auto* child = GameObject::Create("Child", go->GetTransform())->AddComponent<EventLog>();
    Play(ThreeEvents(), go);
    // Only the event at 0.25 s is passed, so a single error is expected from the throwing
    // receiver.
    StepSeconds(0.3f);
    EXPECT_EQ(first->got, (Strings{"Hit:A"}));
    EXPECT_TRUE(disabled->got.empty());
    EXPECT_TRUE(child->got.empty()) << "only the animator's own object receives";
    EXPECT_EQ(log.Errors(), (Strings{"Exception in OnAnimationEvent \"Hit\": bad receiver"}));
}

TEST_F(AnimationEventTest, ReceiverThatDestroysTheAnimatorEndsItsStepSafely) {
    class Killer : public Component, public IAnimationEventReceiver {
    public:
        void OnAnimationEvent(const AnimationEvent&) override {
            ++calls;
            // Runs inside the animator's own step, so the animator vanishes while it is still
            // delivering events.
            Object::DestroyImmediate(GetGameObject()->GetComponent<Animator>());
        }
        int calls = 0;
    };
    auto* go = GameObject::Create("Model");
    auto* killer = go->AddComponent<Killer>();
    Animator* a = Play(ThreeEvents(), go);
    // The step would pass all three events. The pointer is dead once this call returns, so only
    // the killer, a separate component, may be read below.
    a->Advance(0.9f);
    EXPECT_EQ(killer->calls, 1) << "the step stops with its animator";
    Step();
}

TEST_F(AnimationEventTest, EventOutsideTheClipIsRefused) {
    auto clip = Clip("Short", 0.5f);
    // The limit is the clip's length itself: 0.5 s on a 0.5 s clip is accepted, as the "End" event
    // above shows, while 0.6 s is not.
    EXPECT_THROW(clip->AddEvent(0.6f, "Late"), std::invalid_argument);
    EXPECT_THROW(Clip("Empty", 0.0f), std::invalid_argument);
}

TEST_F(AnimationEventTest, EventsOfBothStatesFireDuringATransition) {
    auto fade = Clip("Out", 1.0f);
    fade->AddEvent(0.1f, "Out");
    auto in = Clip("In", 1.0f);
    in->AddEvent(0.05f, "In");
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("Go", AnimatorControllerParameterType::Trigger);
    const int l = c->AddLayer("Base");
    c->AddState(l, "A", fade);
    c->AddState(l, "B", in);
    // State 0 is "A", the first one added. The half-second blend is still running when the test
    // looks at it 0.2 s later.
    c->AddTransition(l, 0, AnimatorTransition::To("B").If("Go").Duration(0.5f));
    auto* go = GameObject::Create("Model");
    auto* events = go->AddComponent<EventLog>();
    auto* a = go->AddComponent<Animator>();
    a->SetController(c);
    a->SetTrigger("Go");
    StepSeconds(0.2f);
    EXPECT_TRUE(a->IsInTransition(0));
    // The order follows the moments passed: the incoming clip reaches 0.05 s some frames before
    // the outgoing one reaches 0.1 s.
    EXPECT_EQ(events->got, (Strings{"In", "Out"}));
}

}  // namespace

TEST_F(AnimationEventTest, InjectedEventTakesTheTimelinesPathWithItsChecks) {
    class Thrower : public Component, public IAnimationEventReceiver {
    public:
        void OnAnimationEvent(const AnimationEvent&) override { throw std::runtime_error("bad receiver"); }
    };
    auto* go = GameObject::Create("Model");
    go->AddComponent<Thrower>();
    auto* first = go->AddComponent<EventLog>();
    auto* disabled = go->AddComponent<EventLog>();
    disabled->SetEnabled(false);
    auto* child = GameObject::Create("Child", go->GetTransform())->AddComponent<EventLog>();
    Animator* a = Play(ThreeEvents(), go);
    // A disabled animator plays nothing, so whatever is logged from here on comes from the direct
    // call.
    a->SetEnabled(false);

    AnimationEvent e;
    e.functionName = "WeaponEvent";
    e.stringParameter = "Fire";
    // State and layer are passed on as the caller set them, even though this controller has
    // neither a state "Attack" nor a second layer.
    e.stateName = "Attack";
    e.layer = 1;
    EXPECT_TRUE(a->SendAnimationEvent(e));
    EXPECT_EQ(first->got, (Strings{"WeaponEvent:Fire"})) << "delivered inside the call, also while disabled";
    EXPECT_EQ(first->last.stateName, "Attack");
    EXPECT_EQ(first->last.layer, 1);
    EXPECT_TRUE(disabled->got.empty());
    EXPECT_TRUE(child->got.empty());
    EXPECT_EQ(log.Errors(), (Strings{"Exception in OnAnimationEvent \"WeaponEvent\": bad receiver"}));

    go->SetActive(false);
    // The result is true although nobody receives the event: it tells that the animator outlived
    // the call, not that anything was delivered.
    EXPECT_TRUE(a->SendAnimationEvent(e));
    EXPECT_EQ(first->got.size(), 1u) << "receivers on an inactive object are not enabled";
}

TEST_F(AnimationEventTest, InjectedEventStopsWhenAReceiverDestroysTheAnimator) {
    class Killer : public Component, public IAnimationEventReceiver {
    public:
        void OnAnimationEvent(const AnimationEvent&) override {
            Object::DestroyImmediate(GetGameObject()->GetComponent<Animator>());
        }
    };
    auto* go = GameObject::Create("Model");
    go->AddComponent<Killer>();
    // Receivers are called in the order they were added, so this one would come after the killer.
    auto* after = go->AddComponent<EventLog>();
    Animator* a = Play(ThreeEvents(), go);
    AnimationEvent e;
    e.functionName = "Die";
    // False reports that the animator was destroyed during delivery; the caller must not touch it
    // any more.
    EXPECT_FALSE(a->SendAnimationEvent(e));
    EXPECT_TRUE(after->got.empty()) << "no receiver runs after its animator is gone";
    EXPECT_EQ(go->GetComponent<Animator>(), nullptr);
}
