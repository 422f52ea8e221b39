/*
 * Polls one key and passes its press on to a list of animators as a trigger.
 */
#include "framework/utils/AnimatorTriggerSetter.h"

#include "engine/animation/Animator.h"
#include "framework/utils/Extensions.h"

namespace VL::Utils {

void AnimatorTriggerSetter::Update() {
    // The key is tested first, so the name is scanned only on a press.
    if (!Engine::Input::GetKeyDown(m_key) || Extensions::IsEmptyOrWhitespace(m_triggerName)) return;
    for (const auto& animator : m_animators)
        if (Engine::Animator* a = animator.Get()) a->SetTrigger(m_triggerName);
}

}  // namespace VL::Utils
