/*
 * Links a car's animator to the battle code in both directions. Triggers and floats go to the
 * animator by name, while behaviours placed on controller states report back when a state ends or
 * an idle state is entered or left. End reports collect by name in a list on the car's animation
 * component, where a polling wait consumes them. Idle reports move a pair of counters whose
 * equality means idle. The trigger list is filled in Start, so a bulk reset before that reaches no
 * ordinary trigger.
 */
#include "game/battle/CarAnimation.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/battle/Car.h"
#include "game/battle/CarContainer.h"
#include "game/battle/EventDispatcher.h"

namespace {
bool Blank(const std::string& s) {
    // An empty string counts as blank, since all_of is true for an empty range. The unsigned char
    // parameter matters because isspace is undefined for negative char values.
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}
}  // namespace

WaitForAnimationToFinish::WaitForAnimationToFinish(CarAnimation* carAnimation, std::string animationName)
    : m_carAnimation(carAnimation), m_animationName(std::move(animationName)) {
    // Tests the member because the parameter has already been moved from.
    if (!carAnimation || Blank(m_animationName)) throw std::invalid_argument("Invalid constructor arguments");
    m_startedAt = Engine::Time::UnscaledTimeAsDouble();
}

// Reports are not tied to a wait's start, so one left over under the same name ends the wait on
// its first poll. Only the first match is erased, so two equal reports can serve two waits.
bool WaitForAnimationToFinish::keepWaiting() {
    if (m_gaveUp) return false;
    CarAnimation* a = m_carAnimation.Get();
    if (a) {
        auto& list = a->FinishedAnimations();
        auto it = std::find(list.begin(), list.end(), m_animationName);
        if (it != list.end()) {
            list.erase(it);
            return false;
        }
    }
    // Checked after the list, so a report present at the deadline still counts as finished. A wait
    // built at 100.0 gives up at the first poll from 110.0 on, or at once when the component is
    // gone.
    if (!a || Engine::Time::UnscaledTimeAsDouble() - m_startedAt >= MaxWaitSeconds) {
        m_gaveUp = true;
        Engine::Log::Warning("WaitForAnimationToFinish: gave up waiting for \"" + m_animationName + "\"",
                             a ? a->GetGameObject() : nullptr);
        return false;
    }
    return true;
}

// The coroutine holds its own shared_ptr, which keeps the wait alive between frames. A null wait,
// as returned without an animator, ends immediately.
Engine::Routine WaitForAnimationToFinish::Await(std::shared_ptr<WaitForAnimationToFinish> wait) {
    while (wait && wait->keepWaiting()) co_await Engine::NextFrame();
}

void CarAnimation::Start() {
    m_carManager = GetGameObject()->GetComponent<Car>();
    if (!m_carAnimator)
        if (CarContainer* c = GetGameObject()->GetComponentInParent<CarContainer>(true))
            if (Engine::Transform* model = c->Model()) m_carAnimator = model->GetGameObject()->GetComponent<Engine::Animator>();
    // The interrupt trigger is kept out of the list so that ResetAllTriggers(false) leaves it
    // alone.
    if (Engine::Animator* a = m_carAnimator.Get())
        for (const auto& p : a->Parameters())
            if (p.type == Engine::AnimatorControllerParameterType::Trigger && p.name != m_interruptTrigger)
                m_triggers.push_back(p.name);
}

bool CarAnimation::SetTrigger(const std::string& triggerName) {
    Engine::Animator* a = m_carAnimator.Get();
    if (!a || Blank(triggerName)) return false;
    a->SetTrigger(triggerName);
    return true;
}

bool CarAnimation::ResetTrigger(const std::string& triggerName) {
    Engine::Animator* a = m_carAnimator.Get();
    if (!a || Blank(triggerName)) return false;
    a->ResetTrigger(triggerName);
    return true;
}

bool CarAnimation::SetFloat(const std::string& name, float value) {
    Engine::Animator* a = m_carAnimator.Get();
    if (!a || Blank(name)) return false;
    a->SetFloat(name, value);
    return true;
}

void CarAnimation::ResetAllTriggers(bool includingInterrupt) {
    for (const auto& t : m_triggers) ResetTrigger(t);
    if (includingInterrupt) ResetTrigger(m_interruptTrigger);
}

// Clears the ordinary triggers first, so that none set earlier is still pending beside the
// interrupt.
void CarAnimation::InterruptAnimation() {
    ResetAllTriggers(false);
    SetTrigger(m_interruptTrigger);
}

std::shared_ptr<::WaitForAnimationToFinish> CarAnimation::WaitForAnimationToFinish(const std::string& animationName) {
    if (!m_carAnimator) return nullptr;
    return std::make_shared<::WaitForAnimationToFinish>(this, animationName);
}

void CarAnimation::OnAnimationFinish(const std::string& str) {
    // The flag swallows exactly one report, whatever its name, and stays armed until that report
    // comes.
    if (m_ignoreNextAnimationFinish) {
        m_ignoreNextAnimationFinish = false;
        return;
    }
    m_finishedAnimations.push_back(str);
}

void CarAnimation::SetUpdate(bool unscaledTime) {
    if (Engine::Animator* a = m_carAnimator.Get())
        a->SetUpdateMode(unscaledTime ? Engine::AnimatorUpdateMode::UnscaledTime : Engine::AnimatorUpdateMode::Normal);
}

// A first entry raises both counters, later ones only the active count. With two idle states
// entered once the counts are 2 of 2, which is idle; leaving one gives 1 of 2, and re-entering it
// restores 2 of 2 and emits the event. The count changes before the event, so handlers see the new
// value.
void CarAnimation::IdleEnter(bool firstEnter) {
    ++m_idleStatesActiveCount;
    if (firstEnter) {
        ++m_idleStatesTotalCount;
        return;
    }
    if (EventDispatcher::Initialized()) EventDispatcher::Instance()->EmitOnCarEnterIdle(m_carManager.Get());
}

Engine::Routine CarAnimation::WaitUntilIdle() {
    // The handle lets the wait end when the component is destroyed meanwhile, instead of touching
    // a dead object.
    Engine::Handle<CarAnimation> self(this);
    Engine::WaitUntil idle([self] { return !self || self->InIdle(); });
    co_await idle;
}

bool CarAnimation::Pause(bool isComplete) {
    // Refusing a second pause also protects the saved animator state, which would otherwise be
    // overwritten with the disabled one.
    if (!isComplete || m_isPaused) return false;
    m_isPaused = true;
    if (Engine::Animator* a = m_carAnimator.Get()) {
        m_animatorWasActive = a->Enabled();
        a->SetEnabled(false);
    }
    return true;
}

void CarAnimation::Unpause() {
    if (!m_isPaused) return;
    m_isPaused = false;
    if (Engine::Animator* a = m_carAnimator.Get()) a->SetEnabled(m_animatorWasActive);
}

void CarStateMachineHook::Register() {
    Engine::StateBehaviourRegistry::Register(TypeName, [](const nlohmann::json& fields) {
        auto hook = std::make_unique<CarStateMachineHook>();
        // Without the field the name stays empty, and no wait can match it because waits reject
        // blank names.
        if (fields.contains("m_animationName")) hook->m_animationName = fields.at("m_animationName").get<std::string>();
        return hook;
    });
}

void CarStateMachineHook::OnStateExit(Engine::Animator& animator, const Engine::AnimatorStateInfo& /*state*/) {
    if (!m_ownerSet) {
        Engine::GameObject* go = animator.GetGameObject();
        CarAnimation* owner = go->GetComponentInChildren<CarAnimation>();
        if (!owner)
            if (Engine::Transform* parent = go->GetTransform()->Parent())
                owner = parent->GetGameObject()->GetComponentInChildren<CarAnimation>(true);
        m_owner = owner;
        // Set only on success, so a failed search is repeated at the next exit. Once an owner was
        // found, the search never runs again, even if that owner is destroyed.
        m_ownerSet = owner != nullptr;
    }
    if (CarAnimation* owner = m_owner.Get()) owner->OnAnimationFinish(m_animationName);
}

CarAnimation* CarIdleNotifierBehaviour::FindOwner(Engine::Animator& animator) {
    // Unlike the hook, this searches again whenever the remembered owner is gone.
    if (CarAnimation* known = m_owner.Get()) return known;
    Engine::GameObject* go = animator.GetGameObject();
    CarAnimation* owner = go->GetComponentInChildren<CarAnimation>();
    if (!owner)
        if (Engine::Transform* parent = go->GetTransform()->Parent())
            owner = parent->GetGameObject()->GetComponentInChildren<CarAnimation>(true);
    m_owner = owner;
    return owner;
}

void CarIdleNotifierBehaviour::OnStateEnter(Engine::Animator& animator, const Engine::AnimatorStateInfo&) {
    CarAnimation* owner = FindOwner(animator);
    if (!owner) {
        Engine::Log::Error("Could not find CarAnimation script.", animator.GetGameObject());
        Remove();
        return;
    }
    // The flag must be passed on before it is cleared, as it decides whether this state joins the
    // idle total.
    owner->IdleEnter(m_isFirstEnter);
    m_isFirstEnter = false;
}

void CarIdleNotifierBehaviour::OnStateExit(Engine::Animator& animator, const Engine::AnimatorStateInfo&) {
    CarAnimation* owner = FindOwner(animator);
    if (!owner) {
        Engine::Log::Warning("Could not find CarAnimation script.", animator.GetGameObject());
        Remove();
        return;
    }
    owner->IdleExit();
    m_isFirstEnter = false;
}

void RegisterCarAnimationBehaviours() {
    // The static's initializer runs once, so later calls register nothing again.
    static const bool registered = [] {
        CarStateMachineHook::Register();
        Engine::StateBehaviourRegistry::Register<CarIdleNotifierBehaviour>(CarIdleNotifierBehaviour::TypeName);
        return true;
    }();
    (void)registered;
}
