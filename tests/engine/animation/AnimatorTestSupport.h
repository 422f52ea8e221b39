#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "support/Recorder.h"

namespace AnimTest {

// Records every animation event it receives as "function:string".
class EventLog : public Engine::Component, public Engine::IAnimationEventReceiver {
public:
    void OnAnimationEvent(const Engine::AnimationEvent& e) override {
        got.push_back(e.functionName + (e.stringParameter.empty() ? "" : ":" + e.stringParameter));
        last = e;
    }
    std::vector<std::string> got;
    Engine::AnimationEvent last;
};

// Records its hooks as "enter Idle", "update Idle", "exit Idle" into a shared recorder.
class HookLog : public Engine::StateMachineBehaviour {
public:
    explicit HookLog(std::shared_ptr<TestSupport::Recorder> rec, bool logUpdates = false)
        : m_rec(std::move(rec)), m_logUpdates(logUpdates) {}
    void OnStateEnter(Engine::Animator&, const Engine::AnimatorStateInfo& s) override {
        m_rec->Add("enter " + std::string(s.name));
    }
    void OnStateUpdate(Engine::Animator&, const Engine::AnimatorStateInfo& s) override {
        if (m_logUpdates) m_rec->Add("update " + std::string(s.name));
    }
    void OnStateExit(Engine::Animator&, const Engine::AnimatorStateInfo& s) override {
        m_rec->Add("exit " + std::string(s.name));
    }

private:
    std::shared_ptr<TestSupport::Recorder> m_rec;
    bool m_logUpdates;
};

inline std::shared_ptr<Engine::AnimationClip> Clip(const std::string& name, float length, bool loop = false) {
    return std::make_shared<Engine::AnimationClip>(name, length, loop);
}

// Idle (looping, 1 s) <-> Attack (0.5 s): Idle goes to Attack on the trigger "Attack", Attack
// returns to Idle at its end. Hook logs on both states.
inline std::shared_ptr<Engine::AnimatorController> IdleAttack(std::shared_ptr<TestSupport::Recorder> rec,
                                                              float attackDuration = 0.0f) {
    using namespace Engine;
    auto c = std::make_shared<AnimatorController>("IdleAttack");
    c->AddParameter("Attack", AnimatorControllerParameterType::Trigger);
    const int base = c->AddLayer("Base Layer");
    const int idle = c->AddState(base, "Idle", Clip("Idle", 1.0f, true));
    const int attack = c->AddState(base, "Attack", Clip("Attack", 0.5f));
    c->AddTransition(base, idle, AnimatorTransition::To("Attack").If("Attack").Duration(attackDuration));
    c->AddTransition(base, attack, AnimatorTransition::To("Idle").ExitTime(1.0f));
    if (rec) {
        c->AddBehaviour(base, idle, [rec] { return std::make_unique<HookLog>(rec); });
        c->AddBehaviour(base, attack, [rec] { return std::make_unique<HookLog>(rec); });
    }
    return c;
}

}  // namespace AnimTest
