/*
 * Builds the fade once, paused, and from then on steers that one sequence: enabling restarts it,
 * disabling pauses it and destroying kills it.
 */
#include "framework/utils/FadeInOutTween.h"

#include "engine/tween/Tween.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/Canvas.h"

namespace VL::Utils {

void FadeInOutTween::OnEnable() {
    Engine::CanvasGroup* target = m_target.Get();
    if (!target) return;
    Engine::Sequence& sequence = m_tween.sequence;
    // Duration and interval are read while building, so later changes don't reach an active
    // sequence. Switching auto-kill off keeps it alive for the next restart.
    if (!sequence.IsActive()) {
        sequence = Engine::Tween::Sequence();
        sequence.Append(Engine::UiTweens::Fade(target, 0.0f, m_fadeCycleDuration / 2.0f));
        sequence.Append(Engine::UiTweens::Fade(target, 1.0f, m_fadeCycleDuration / 2.0f));
        if (m_interval > 0.0f) sequence.AppendInterval(m_interval);
        sequence.SetUpdate(true).SetLoops(-1).SetAutoKill(false).Pause();
    }
    sequence.Restart();
}

void FadeInOutTween::OnDisable() {
    m_tween.sequence.Pause();
    if (Engine::CanvasGroup* target = m_target.Get()) target->SetAlpha(1.0f);
}

void FadeInOutTween::OnDestroy() { m_tween.sequence.Kill(); }

}  // namespace VL::Utils
