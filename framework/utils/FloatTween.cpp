/*
 * Moves the target out and back through one sequence, built once and then restarted, paused and
 * killed as the component is enabled, disabled and destroyed.
 */
#include "framework/utils/FloatTween.h"

#include "engine/tween/Tween.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/RectTransform.h"

namespace VL::Utils {

void FloatTween::OnEnable() {
    Engine::RectTransform* target = m_target.Get();
    if (!target) return;
    // Taken before the restart, since the moves are relative and OnDisable needs the place they
    // started from.
    m_originalPos = target->LocalPosition();
    Engine::Sequence& sequence = m_tween.sequence;
    if (!sequence.IsActive()) {
        sequence = Engine::Tween::Sequence();
        sequence.Append(Engine::TransformTweens::BlendableLocalMoveBy(target, m_offset, m_cycleDuration / 2.0f));
        if (m_interval > 0.0f) sequence.AppendInterval(m_interval);
        // The exact opposite of the first move, so a full cycle adds up to zero and endless loops
        // don't drift.
        sequence.Append(Engine::TransformTweens::BlendableLocalMoveBy(target, -m_offset, m_cycleDuration / 2.0f));
        sequence.SetUpdate(true).SetLoops(-1).SetAutoKill(false).Pause();
    }
    sequence.Restart();
}

void FloatTween::OnDisable() {
    m_tween.sequence.Pause();
    if (Engine::RectTransform* target = m_target.Get()) target->SetLocalPosition(m_originalPos);
}

void FloatTween::OnDestroy() { m_tween.sequence.Kill(); }

}  // namespace VL::Utils
