/*
 * Drives a setter component through the engine's input and frame loop, then reads the outcome back
 * from the animators' trigger parameter. A key press is made first and the following Step lets the
 * component react to it. The log is checked as well, so passing over a blank name or a destroyed
 * animator has to happen silently.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "framework/utils/AnimatorTriggerSetter.h"
#include "support/EngineTest.h"

namespace {

using Engine::Animator;
using Engine::AnimatorControllerParameterType;
using Engine::GameObject;
using Engine::KeyCode;
using VL::Utils::AnimatorTriggerSetter;

class AnimatorTriggerSetterTest : public TestSupport::EngineTest {
protected:
    Animator* MakeAnimator(const char* name) {
        auto controller = std::make_shared<Engine::AnimatorController>();
        controller->AddParameter("Go", AnimatorControllerParameterType::Trigger);
        Animator* animator = GameObject::Create(name)->AddComponent<Animator>();
        animator->SetController(controller);
        return animator;
    }
};

TEST_F(AnimatorTriggerSetterTest, TheKeySetsTheTriggerOnEveryPresentAnimatorAndABlankNameNothing) {
    Animator* first = MakeAnimator("First");
    Animator* second = MakeAnimator("Second");
    Animator* gone = MakeAnimator("Gone");
    auto* setter = GameObject::Create("Setter")->AddComponent<AnimatorTriggerSetter>();
    setter->m_animators = {first, gone, second};
    // Destroyed only after it went into the list, and placed between the two others, so an entry
    // that stopped the loop would leave the second animator unset.
    Engine::Object::DestroyImmediate(gone->GetGameObject());

    for (const char* blank : {"", "  "}) {
        setter->m_triggerName = blank;
        Engine::Input::PressKey(KeyCode::H);
        Step();
    }
    EXPECT_TRUE(log.Entries().empty()) << "a blank trigger is never set";

    setter->m_triggerName = "Go";
    // No key is pressed before this step, so it also shows that the presses made for the blank
    // names do not carry over.
    Step();
    EXPECT_FALSE(first->GetBool("Go")) << "only a frame with the key down sets it";
    Engine::Input::PressKey(KeyCode::H);
    Step();
    EXPECT_TRUE(first->GetBool("Go"));
    EXPECT_TRUE(second->GetBool("Go"));
    EXPECT_TRUE(log.Entries().empty());
}

}  // namespace
