/*
 * Exercises a placed car's animation side: triggers, waits for finished animations, idle counting,
 * pausing, the relay of animation events, and listeners that act on car events. Most tests call
 * CarAnimation directly and read the results from the animator, the event bus, the log or the
 * shared trace, which Take() empties. The last fixture instead runs a real controller whose state
 * behaviours drive the same idle count and finished reports. Tests that depend on frames passing
 * advance them with the Step helpers.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "game/battle/CarAnimationEvents.h"
#include "game/battle/CarEventListener.h"
#include "tests/game/support/ArenaFixture.h"

namespace {

using ArenaTest::ArenaFixture;

class CarAnimationTest : public ArenaFixture {
protected:
    Car* car = nullptr;
    CarAnimation* anim = nullptr;
    void SetUp() override {
        BuildArena();
        CarSetup s;
        s.triggers = {"Attack", "Interrupt", "Special"};
        car = PlaceCar(s);
        anim = car->Animation();
        // Drops whatever placing the car recorded, so that a test compares only the entries it
        // causes itself.
        trace.Take();
    }
};

TEST_F(CarAnimationTest, TriggersLeaveOutTheInterruptAndResetInListOrder) {
    EXPECT_EQ(anim->Triggers(), (std::vector<std::string>{"Attack", "Special"}));
    Engine::Animator* a = anim->CarAnimator();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(anim->SetTrigger("Attack"));
    EXPECT_FALSE(anim->SetTrigger("  "));
    // Interrupting clears the pending Attack as well as setting Interrupt, so the interrupted
    // attack cannot start afterwards.
    anim->InterruptAnimation();
    EXPECT_FALSE(a->GetBool("Attack"));
    EXPECT_TRUE(a->GetBool("Interrupt"));
    anim->SetTrigger("Special");
    // Interrupt is still set from above although Triggers() does not list it; the reset with true
    // has to clear it together with Special.
    anim->ResetAllTriggers(true);
    EXPECT_FALSE(a->GetBool("Special") || a->GetBool("Interrupt"));
}

TEST_F(CarAnimationTest, EachFinishedReportEndsOneWaitAndAnIgnoredReportIsLost) {
    // Both reports arrive before anyone waits and are kept. They pay for the first two waits, so
    // the third has none left and goes on waiting.
    anim->OnAnimationFinish("Prepare");
    anim->OnAnimationFinish("Prepare");
    auto w1 = anim->WaitForAnimationToFinish("Prepare");
    auto w2 = anim->WaitForAnimationToFinish("Prepare");
    auto w3 = anim->WaitForAnimationToFinish("Prepare");
    EXPECT_FALSE(w1->keepWaiting());
    EXPECT_FALSE(w2->keepWaiting());
    EXPECT_TRUE(w3->keepWaiting());
    // The ignore covers a single report: the next one is swallowed and leaves the third wait
    // running, the one after it ends that wait.
    anim->IgnoreNextAnimationFinish();
    anim->OnAnimationFinish("Prepare");
    EXPECT_TRUE(w3->keepWaiting());
    anim->OnAnimationFinish("Prepare");
    EXPECT_FALSE(w3->keepWaiting());
    EXPECT_THROW(::WaitForAnimationToFinish(anim, " "), std::invalid_argument);
    EXPECT_THROW(::WaitForAnimationToFinish(nullptr, "Prepare"), std::invalid_argument);
}

TEST_F(CarAnimationTest, AWaitWhoseAnimationNeverFinishesGivesUpWithAWarning) {
    bool ended = false;
    // The wait and the flag are passed as parameters because a coroutine copies its parameters
    // into its frame, while captures would stay in the temporary lambda, which is gone by the time
    // the routine resumes.
    car->StartRoutine([](std::shared_ptr<::WaitForAnimationToFinish> w, bool* done) -> Engine::Routine {
        co_await ::WaitForAnimationToFinish::Await(std::move(w));
        *done = true;
    }(anim->WaitForAnimationToFinish("NoHook"), &ended));
    // The wait is still held after 9.5 seconds and must be over after 0.6 more, so the limit lies
    // between 9.5 and 10.1 seconds. The last part runs at time scale 0 and counts only if the
    // limit is measured in real time.
    StepSeconds(9.5f);
    EXPECT_FALSE(ended);
    Engine::Time::SetTimeScale(0.0f);  // real time: a frozen battle cannot hold it
    StepSeconds(0.6f);
    EXPECT_TRUE(ended);
    EXPECT_EQ(log.Warnings(), (std::vector<std::string>{"WaitForAnimationToFinish: gave up waiting for \"NoHook\""}));
}

TEST_F(CarAnimationTest, TheHookRetriesAFailedOwnerLookup) {
    Engine::GameObject* model = Engine::GameObject::Create("LooseModel");
    auto* animator = model->AddComponent<Engine::Animator>();
    CarStateMachineHook hook;
    hook.m_animationName = "Prepare";
    // No CarAnimation exists under the model yet, so this exit finds no owner and its report is
    // lost. The failure must not be remembered: the second exit searches again, finds the late
    // component and delivers exactly one report.
    hook.OnStateExit(*animator, {});
    EXPECT_EQ(hook.Owner(), nullptr);
    auto* late = Engine::GameObject::Create("Scripts", model->GetTransform())->AddComponent<CarAnimation>();
    hook.OnStateExit(*animator, {});
    EXPECT_EQ(hook.Owner(), late);
    EXPECT_EQ(late->FinishedAnimations(), (std::vector<std::string>{"Prepare"}));
}

TEST_F(CarAnimationTest, IdleCountingAcrossTwoLayers) {
    std::vector<Car*> idle;
    bus->OnCarEnterIdle.Add([&](Car* c) { idle.push_back(c); });
    EXPECT_TRUE(anim->InIdle());
    // An entry with true registers an idle layer without raising the event. With two layers
    // registered, one exit is enough to end idle, and the matching entry with false makes both
    // idle again and raises the event once.
    anim->IdleEnter(true);
    anim->IdleEnter(true);
    EXPECT_TRUE(anim->InIdle());
    EXPECT_TRUE(idle.empty());
    anim->IdleExit();
    EXPECT_FALSE(anim->InIdle());
    EXPECT_FALSE(car->InIdle());
    anim->IdleEnter(false);
    EXPECT_TRUE(anim->InIdle());
    EXPECT_EQ(idle, (std::vector<Car*>{car}));
}

TEST_F(CarAnimationTest, OnlyACompletePauseStopsTheAnimatorAndUnpauseRestoresItsState) {
    Engine::Animator* a = anim->CarAnimator();
    EXPECT_FALSE(anim->Pause(false));
    EXPECT_TRUE(a->Enabled());
    EXPECT_TRUE(anim->Pause(true));
    // A second complete pause returns false and must not overwrite the remembered animator state,
    // or Unpause() would leave the animator off.
    EXPECT_FALSE(anim->Pause(true));
    EXPECT_FALSE(a->Enabled());
    anim->Unpause();
    EXPECT_TRUE(a->Enabled());
    // An animator that was already off before the pause stays off after it, because Unpause()
    // restores the earlier state and does not simply enable.
    a->SetEnabled(false);
    anim->Pause(true);
    anim->Unpause();
    EXPECT_FALSE(a->Enabled());
    anim->SetUpdate(true);
    EXPECT_EQ(a->UpdateMode(), Engine::AnimatorUpdateMode::UnscaledTime);
}

TEST_F(CarAnimationTest, TheRelayForwardsEachEventToItsReceiver) {
    // The car needs an initialised skill, since the skill row of the table expects a receiver that
    // writes to the trace.
    auto skill = MakeAbilityTemplate("skill");
    car->SetCarSkills({skill});
    car->InitializeCarSkills();
    // Each row injects one event by function name and message. The last two expect an empty trace:
    // a message the car manager does not act on, and a function the relay does not have, are both
    // dropped quietly.
    struct Case {
        const char* function;
        const char* message;
        std::vector<std::string> trace;
    } cases[] = {
        {"Event_NotifyCarWeapons", "Fire", {"weapons Ally_0_Tank Fire"}},
        {"Event_NotifySkills", "Landed", {"skill Landed"}},
        {"Event_NotifyHUD", "HideHealthBar", {"hud Ally_0_Tank HideHealthBar"}},
        {"Event_NotifyCarManager", "SomethingElse", {}},
        {"Event_Unknown", "Fire", {}},
    };
    for (const Case& c : cases) {
        InjectAnimationEvent(car, c.function, c.message);
        EXPECT_EQ(trace.Take(), c.trace) << c.function;
    }
    InjectAnimationEvent(car, "Event_NotifyCarManager", "BecomeUntargetable");
    EXPECT_FALSE(car->IsTargetable());
    InjectAnimationEvent(car, "Event_NotifyCarManager", "BecomeTargetable");
    EXPECT_TRUE(car->IsTargetable());
    trace.Take();
    // Without its car manager the relay forwards nothing, not even to the weapons, which received
    // the same event in the first row.
    car->Model()->GetGameObject()->GetComponent<CarAnimationEvents>()->m_carManager = nullptr;
    InjectAnimationEvent(car, "Event_NotifyCarWeapons", "Fire");
    EXPECT_TRUE(trace.Take().empty());
}

TEST_F(CarAnimationTest, MetaModeSetsTheScaleGameplayModeKeepsIt) {
    CarContainer* t = MakeCarTemplate(CarSetup{});
    t->m_localScaleInMeta = 0.8f;
    CarContainer* meta = t->Instantiate(CarContainerBehaviour::META);
    EXPECT_FLOAT_EQ(meta->GetTransform()->LocalScale().y, 0.8f);
    EXPECT_FALSE(meta->m_deactivateInMeta[0]->ActiveSelf());
    // The template still carries the meta scale of 0.8, but a gameplay instance keeps the scale of
    // 1.
    CarContainer* game = CarContainer::Instantiate(t, CarContainerBehaviour::GAMEPLAY);
    EXPECT_FLOAT_EQ(game->GetTransform()->LocalScale().y, 1.0f);
    EXPECT_EQ(CarContainer::Instantiate(nullptr, CarContainerBehaviour::META), nullptr);
    EXPECT_TRUE(log.Warnings().empty());
    // The empty list is reported even for a gameplay instance, so the mistake shows up before the
    // car is ever used in the meta scene.
    t->m_deactivateInMeta.clear();
    t->Instantiate(CarContainerBehaviour::GAMEPLAY);
    EXPECT_EQ(log.Warnings(), (std::vector<std::string>{
                                  "You have not declared any objects to deactivate in the meta scene. This is possibly "
                                  "wrong (you have to deactivate gameplay scripts)."}));
}

class CarEventListenerTest : public CarAnimationTest {};

TEST_F(CarEventListenerTest, ADeathActionRunsWhileTheCarIsStillActive) {
    Engine::GameObject* marker = Engine::GameObject::Create("Marker", car->Container()->GetTransform());
    auto* l = marker->AddComponent<CarEventListener>();
    Engine::GameObject* target = Engine::GameObject::Create("Shield");
    l->m_eventType = CarEventType::DEATH;
    l->m_target = target;
    // Gives the new listener a frame before any event is raised.
    Step();
    bool carActiveThen = false;
    // The container is looked at from inside the event, because its state after Die() returns
    // would not show what holds while the death is being handled.
    bus->OnCarDestroyed.Add([&](Car* c) { carActiveThen = c->Container()->GetGameObject()->ActiveSelf(); });
    // An event of another type must leave a DEATH listener's target alone.
    bus->EmitOnCarBeginSkillPreparation(car);
    EXPECT_TRUE(target->ActiveSelf());
    car->Die();
    EXPECT_FALSE(target->ActiveSelf());
    EXPECT_TRUE(carActiveThen);
}

TEST_F(CarEventListenerTest, MisplacedListenersRemoveThemselvesAndWrongTargetsWarn) {
    // Two kinds of misplacement are told apart: this listener has no car container above it and
    // gives a warning, while the one under the bare container finds no Car and gives an error.
    Engine::GameObject::Create("Stray")->AddComponent<CarEventListener>();
    Engine::GameObject* empty = Engine::GameObject::Create("Empty");
    empty->AddComponent<CarContainer>();
    Engine::GameObject::Create("Child", empty->GetTransform())->AddComponent<CarEventListener>();
    Step();
    EXPECT_EQ(log.Warnings().back(), "Script placed not on a car - removing script.");
    EXPECT_EQ(log.Errors(),
              (std::vector<std::string>{"Script placed on a car container, but does not contain Car component - removing script."}));
    auto* l = Engine::GameObject::Create("L", car->Container()->GetTransform())->AddComponent<CarEventListener>();
    // The action decides what the target must be. ENABLE needs a Behaviour, so a game object is
    // refused; ACTIVATE needs a scene object, so the Car component is refused; a null target has
    // its own message.
    l->m_eventAction = CarEventAction::ENABLE;
    l->m_target = Engine::GameObject::Create("NotAComponent");
    l->PerformAction();
    l->m_eventAction = CarEventAction::ACTIVATE;
    l->m_target = car;
    l->PerformAction();
    l->m_target = nullptr;
    l->PerformAction();
    const auto w = log.Warnings();
    ASSERT_GE(w.size(), 3u);
    // Only the last three warnings are compared, as the stray listener has already logged one.
    EXPECT_EQ(std::vector<std::string>(w.end() - 3, w.end()),
              (std::vector<std::string>{"Could not perform action - target is not a Behaviour.",
                                        "Could not perform action - target is not a SceneObject.",
                                        "Could not perform action - no target."}));
}

}  // namespace

namespace {

// A car whose controller marks its idle state with the idle notifier and reports its attack
// state's end through the state hook, both named as a controller asset names them.
class CarIdleStatesTest : public ArenaTest::ArenaFixture {
protected:
    std::shared_ptr<Engine::AnimatorController> IdleAndAttack() {
        // Registration comes first because the behaviours are attached below by their type names.
        RegisterCarAnimationBehaviours();
        auto controller = std::make_shared<Engine::AnimatorController>("IdleAndAttack");
        controller->AddParameter("Attack", Engine::AnimatorControllerParameterType::Trigger);
        controller->AddParameter("Interrupt", Engine::AnimatorControllerParameterType::Trigger);
        const int layer = controller->AddLayer("Base Layer");
        const int idle = controller->AddState(layer, "Idle");
        const int attack = controller->AddState(layer, "Attack");
        controller->AddBehaviour(layer, idle, CarIdleNotifierBehaviour::TypeName);
        controller->AddBehaviour(layer, attack, CarStateMachineHook::TypeName, {{"m_animationName", "Attack"}});
        controller->AddTransition(layer, idle, Engine::AnimatorTransition::To("Attack").If("Attack"));
        // Attack needs no trigger to return: it goes back to Idle once its state has played
        // through, and leaving it makes the hook report "Attack".
        controller->AddTransition(layer, attack, Engine::AnimatorTransition::To("Idle").ExitTime(1.0f));
        return controller;
    }
};

TEST_F(CarIdleStatesTest, TheIdleStateCountsOnceAndEachReturnRaisesTheEnterIdleEvent) {
    BuildArena();
    CarSetup s;
    s.triggers = {"Attack", "Interrupt"};
    Car* car = PlaceCar(s);
    CarAnimation* anim = car->Animation();
    int idleEvents = 0;
    bus->OnCarEnterIdle.Add([&](Car* c) { idleEvents += c == car ? 1 : 0; });
    anim->CarAnimator()->SetController(IdleAndAttack());
    Step();
    EXPECT_TRUE(anim->InIdle());
    EXPECT_EQ(idleEvents, 0) << "the first entry only registers the idle state";

    for (int round = 1; round <= 2; ++round) {
        ASSERT_TRUE(anim->SetTrigger("Attack"));
        Step();
        EXPECT_FALSE(anim->InIdle()) << "round " << round;
        // Long enough for Attack to play through and return to Idle. Nothing waits for the
        // reports, so they pile up: one event and one report after the first round, two of each
        // after the second.
        StepSeconds(1.2f);
        EXPECT_TRUE(anim->InIdle()) << "round " << round;
        EXPECT_EQ(idleEvents, round);
        EXPECT_EQ(anim->FinishedAnimations().size(), static_cast<std::size_t>(round));
    }
}

TEST_F(CarIdleStatesTest, AnAnimatorWithoutACarSaysSoOnceAndGoesOn) {
    BuildArena();
    Engine::GameObject* loose = Engine::GameObject::Create("Loose");
    auto* animator = loose->AddComponent<Engine::Animator>();
    animator->SetController(IdleAndAttack());
    StepFrames(3);
    // Leaves and re-enters Idle and ends Attack, which gives the behaviours further chances to
    // miss the CarAnimation. The message must still appear just once in the whole run.
    animator->SetTrigger("Attack");
    StepSeconds(1.2f);
    int errors = 0;
    for (const std::string& e : log.Errors()) errors += e == "Could not find CarAnimation script." ? 1 : 0;
    EXPECT_EQ(errors, 1);
}

}  // namespace
