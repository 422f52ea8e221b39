/*
 * Each frame turns the current animator state and its progress into a scale, a height and an alpha
 * for the text's label. Awake finds the animator and the label and keeps the label's starting
 * scale; LateUpdate multiplies that stored scale, so growth does not build up from frame to frame.
 */
#include "game/battle_ui/CombatTextAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"

void CombatTextAnimation::Awake() {
    m_animator = GetComponent<Engine::Animator>();
    m_label = GetGameObject()->GetComponentInChildren<Engine::RichTextLabel>(true);
    if (Engine::RichTextLabel* label = m_label.Get()) m_restScale = label->GetTransform()->LocalScale();
}

void CombatTextAnimation::LateUpdate() {
    Engine::Animator* animator = m_animator.Get();
    Engine::RichTextLabel* label = m_label.Get();
    if (!animator || !label || animator->LayerCount() == 0) return;
    Engine::RectTransform* rect = label->GetRectTransform();
    const Engine::AnimatorStateInfo state = animator->GetCurrentAnimatorStateInfo(0);
    // Progress past 1 counts as 1, so a finished pop stays at rest size and a finished fade stays
    // invisible.
    const float t = std::clamp(state.normalizedTime, 0.0f, 1.0f);
    float growth = 0.0f, rise = 0.0f, alpha = 1.0f;
    if (state.IsName("Pop")) {
        // Half a sine wave: growth is 0 at t 0, 0.35 at t 0.5 and about 0 again at t 1, so the
        // label peaks at 1.35 times its rest scale.
        growth = PopGrowth * std::sin(t * 3.14159265f);
    } else if (state.IsName("Fade")) {
        // At t 0.5 the label is 12 units up with alpha 0.5. At t 1 it reaches the values "Gone"
        // holds, so that change of state does not show.
        rise = FadeRise * t;
        alpha = 1.0f - t;
    } else if (state.IsName("Gone")) {
        rise = FadeRise;
        alpha = 0.0f;
    }
    // The text resets its label's alpha, scale and place whenever it goes back to its pool;
    // from then on the rest look is what it shows until the next state.
    const Engine::Vector3 scale = m_restScale * (1.0f + growth);
    const Engine::Vector3 now = label->GetTransform()->LocalScale();
    if (now.x != scale.x || now.y != scale.y || now.z != scale.z) label->GetTransform()->SetLocalScale(scale);
    if (rect && rect->AnchoredPosition().y != rise) rect->SetAnchoredPosition({rect->AnchoredPosition().x, rise});
    if (label->GetColor().a != alpha) label->SetAlpha(alpha);
}

void CombatTextAnimation::AddTo(Engine::Component* text,
                                const std::shared_ptr<const Engine::AnimatorController>& controller) {
    if (!text || !controller) return;
    Engine::GameObject* go = text->GetGameObject();
    // Awake looks for the animator on the same object, so the animator goes on before this
    // component.
    go->AddComponent<Engine::Animator>()->SetController(controller);
    go->AddComponent<CombatTextAnimation>();
}
