#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/battle/IPausable.h"

class Car;
class CarAnimation;

// Waits until an animation of a car is reported finished, consuming one report. It gives up
// with a warning after MaxWaitSeconds of real time, so that a clip whose state lacks its hook
// cannot hold a special's preparation for ever.
class WaitForAnimationToFinish {
public:
    static constexpr float MaxWaitSeconds = 10.0f;

    // Throws std::invalid_argument "Invalid constructor arguments" for a missing animation or a
    // blank name.
    WaitForAnimationToFinish(CarAnimation* carAnimation, std::string animationName);
    // False once the animation was reported finished (one report consumed), or the wait gave up.
    bool keepWaiting();
    bool GaveUp() const { return m_gaveUp; }
    // Polls the wait once per frame until it ends.
    static Engine::Routine Await(std::shared_ptr<WaitForAnimationToFinish> wait);

private:
    Engine::Handle<CarAnimation> m_carAnimation;
    std::string m_animationName;
    double m_startedAt = 0.0;
    bool m_gaveUp = false;
};

// Wraps the car's animator for the battle code: triggers by name, the interrupt trigger, idle
// counting, the finished-animation list and the match's complete pauses.
class CarAnimation : public Engine::Component, public IPausable {
public:
    CarAnimation() = default;
    CarAnimation(const CarAnimation& other)
        : Engine::Component(other), m_carAnimator(other.m_carAnimator), m_interruptTrigger(other.m_interruptTrigger) {}

    // Set on the template, or found at start on the container's model.
    Engine::Handle<Engine::Animator> m_carAnimator;
    std::string m_interruptTrigger = "Interrupt";

    Engine::Animator* CarAnimator() const { return m_carAnimator.Get(); }
    const std::vector<std::string>& Triggers() const { return m_triggers; }

    // False, doing nothing, without an animator or for a blank name.
    bool SetTrigger(const std::string& triggerName);
    bool ResetTrigger(const std::string& triggerName);
    bool SetFloat(const std::string& floatParameterName, float value);
    void ResetAllTriggers(bool includingInterrupt);
    void InterruptAnimation();
    // Null without an animator.
    std::shared_ptr<::WaitForAnimationToFinish> WaitForAnimationToFinish(const std::string& animationName);

    void OnAnimationFinish(const std::string& str);
    void IgnoreNextAnimationFinish() { m_ignoreNextAnimationFinish = true; }
    void ClearFinishedAnimations() { m_finishedAnimations.clear(); }
    std::vector<std::string>& FinishedAnimations() { return m_finishedAnimations; }

    void SetUpdate(bool unscaledTime);

    void IdleEnter(bool firstEnter);
    void IdleExit() { --m_idleStatesActiveCount; }
    bool InIdle() const { return m_idleStatesActiveCount == m_idleStatesTotalCount; }
    Engine::Routine WaitUntilIdle();

    bool Pause(bool isComplete) override;
    void Unpause() override;
    bool IsPaused() const override { return m_isPaused; }

    void Start() override;

private:
    Engine::Handle<Car> m_carManager;
    std::vector<std::string> m_triggers;
    std::vector<std::string> m_finishedAnimations;
    bool m_ignoreNextAnimationFinish = false;
    int m_idleStatesTotalCount = 0;
    int m_idleStatesActiveCount = 0;
    bool m_isPaused = false;
    bool m_animatorWasActive = false;
};

// Placed on an animation state: reports the state's end to the car's CarAnimation under
// m_animationName. The owner is looked up at the first exit, and again at later exits for as
// long as none was found (the car's scripts may be set up after the animator first plays).
class CarStateMachineHook : public Engine::StateMachineBehaviour {
public:
    // The name controller assets use for it: {"type": "CarStateMachineHook", "fields":
    // {"m_animationName": "..."}}.
    static constexpr const char* TypeName = "CarStateMachineHook";
    static void Register();

    std::string m_animationName;

    void OnStateExit(Engine::Animator& animator, const Engine::AnimatorStateInfo& state) override;
    CarAnimation* Owner() const { return m_owner.Get(); }

private:
    Engine::Handle<CarAnimation> m_owner;
    bool m_ownerSet = false;
};

// Placed on each idle state of a car's controller: tells the car's CarAnimation when the state is
// entered and left, so that it counts its idle states and raises the enter-idle event on every
// entry but each behaviour's first. A car without a CarAnimation logs "Could not find
// CarAnimation script." and the behaviour removes itself.
class CarIdleNotifierBehaviour : public Engine::StateMachineBehaviour {
public:
    // The name controller assets use for it: {"type": "CarIdleNotifierBehaviour"}.
    static constexpr const char* TypeName = "CarIdleNotifierBehaviour";

    void OnStateEnter(Engine::Animator& animator, const Engine::AnimatorStateInfo& state) override;
    void OnStateExit(Engine::Animator& animator, const Engine::AnimatorStateInfo& state) override;

private:
    CarAnimation* FindOwner(Engine::Animator& animator);
    Engine::Handle<CarAnimation> m_owner;
    bool m_isFirstEnter = true;
};

// Registers the car behaviours above for controller assets; safe to call more than once.
void RegisterCarAnimationBehaviours();
