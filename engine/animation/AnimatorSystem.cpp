/*
 * Keeps the list of registered animators and steps them from a frame hook on the runtime that was
 * current at construction. Since stepping can add or remove animators, Remove only blanks a slot
 * while StepAll is walking, and StepAll drops empty handles at the end.
 */
#include "engine/animation/AnimatorSystem.h"

#include <algorithm>

#include "engine/animation/Animator.h"

namespace Engine {
AnimatorSystem::AnimatorSystem() : m_runtime(Runtime::Current()) {
    if (m_runtime) m_hook = m_runtime->AddFrameHook(FrameStage::Animators, [this] { StepAll(); });
}

AnimatorSystem::~AnimatorSystem() {
    // The hook captures this, so it must not outlive the system.
    if (m_runtime) m_runtime->RemoveFrameHook(m_hook);
}

AnimatorSystem* AnimatorSystem::Find() {
    Runtime* current = Runtime::Current();
    return current ? current->FindService<AnimatorSystem>() : nullptr;
}

void AnimatorSystem::Add(Animator* animator) {
    Handle<Animator> h(animator);
    // Adding twice would step an animator twice per frame.
    if (std::find(m_animators.begin(), m_animators.end(), h) == m_animators.end()) m_animators.push_back(h);
}

void AnimatorSystem::Remove(Animator* animator) {
    auto it = std::find(m_animators.begin(), m_animators.end(), Handle<Animator>(animator));
    if (it == m_animators.end()) return;
    // Erasing now would shift later entries down and make the loop skip one.
    if (m_stepping)
        *it = Handle<Animator>();
    else
        m_animators.erase(it);
}

std::size_t AnimatorSystem::Count() const {
    return static_cast<std::size_t>(
        std::count_if(m_animators.begin(), m_animators.end(), [](const Handle<Animator>& h) { return bool(h); }));
}

void AnimatorSystem::StepAll() {
    m_stepping = true;
    // Fixed beforehand, so animators appended during the walk wait.
    const std::size_t count = m_animators.size();
    for (std::size_t i = 0; i < count; ++i) {
        Animator* a = m_animators[i].Get();
        if (a && a->IsActiveAndEnabled()) a->Advance(a->ClockDelta());
    }
    m_stepping = false;
    std::erase_if(m_animators, [](const Handle<Animator>& h) { return !h; });
}

}  // namespace Engine
