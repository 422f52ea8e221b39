/*
 * Plays an endless jump as a routine: enabling records the rest position and scale and starts it,
 * each progress value samples three curves, and disabling stops it and writes the rest values
 * back. Every pose is computed from the recorded rest state rather than the current one, so
 * nothing accumulates from jump to jump.
 */
#include "framework/utils/JumpTween.h"

#include "engine/core/Transform.h"
#include "framework/utils/Rand.h"
#include "framework/utils/RoutineHelper.h"

namespace VL::Utils {

float FlatKeyCurve::Evaluate(float t) const {
    if (m_keys.empty()) return 0.0f;
    // These two tests leave t between the first and last key, so the scan below stops inside the
    // list without a bounds check.
    if (t <= m_keys.front().first) return m_keys.front().second;
    if (t >= m_keys.back().first) return m_keys.back().second;
    size_t i = 1;
    while (m_keys[i].first < t) ++i;
    const auto [t0, y0] = m_keys[i - 1];
    const auto [t1, y1] = m_keys[i];
    // The scan leaves t0 < t <= t1, so the divisor is positive even when two keys share a time.
    // Halfway, s = 0.5 gives a blend of 0.75 - 0.25 = 0.5; s = 0.25 gives about 0.156.
    const float s = (t - t0) / (t1 - t0);
    return y0 + (y1 - y0) * (3.0f * s * s - 2.0f * s * s * s);
}

const FlatKeyCurve& JumpTween::PosYCurve() {
    // With the default movement of 60 the peak is 60 at 20/45 and the second hop is 10 at 39/45.
    static const FlatKeyCurve curve({{0.0f, 0.0f},
                                     {5.0f / 45.0f, 0.0f},
                                     {20.0f / 45.0f, 1.0f},
                                     {32.0f / 45.0f, 0.0f},
                                     {39.0f / 45.0f, 1.0f / 6.0f},
                                     {1.0f, 0.0f}});
    return curve;
}

const FlatKeyCurve& JumpTween::ScaleXCurve() {
    static const FlatKeyCurve curve(
        {{0.0f, 1.0f}, {5.0f / 45.0f, 1.1f}, {11.0f / 45.0f, 0.9f}, {32.0f / 45.0f, 1.0f}, {1.0f, 1.0f}});
    return curve;
}

const FlatKeyCurve& JumpTween::ScaleYCurve() {
    static const FlatKeyCurve curve({{0.0f, 1.0f},
                                     {5.0f / 45.0f, 0.85f},
                                     {11.0f / 45.0f, 1.2f},
                                     {32.0f / 45.0f, 1.0f},
                                     {35.0f / 45.0f, 0.95f},
                                     {39.0f / 45.0f, 1.0f},
                                     {1.0f, 1.0f}});
    return curve;
}

void JumpTween::OnEnable() {
    Engine::Transform* t = GetTransform();
    basePos = t->LocalPosition();
    baseScale = Engine::Vector2(t->LocalScale().x, t->LocalScale().y);
    StartRoutine(JumpRoutine());
}

void JumpTween::OnDisable() {
    // The routine stops before the rest values are written, so it cannot overwrite them
    // afterwards.
    StopAllRoutines();
    GetTransform()->SetLocalPosition(basePos);
    GetTransform()->SetLocalScale(Engine::Vector3(baseScale.x, baseScale.y, 0.0f));
}

void JumpTween::ApplyProgress(float p) {
    Engine::Transform* t = GetTransform();
    t->SetLocalPosition(Engine::Vector3(basePos.x, basePos.y + PosYCurve().Evaluate(p) * movement, basePos.z));
    // Scaling blends the curve's distance from 1: a factor of 1.1 at scaling 0.5 gives 1.05 times
    // the rest width.
    const float width = (1.0f + (ScaleXCurve().Evaluate(p) - 1.0f) * scaling) * baseScale.x;
    const float height = (1.0f + (ScaleYCurve().Evaluate(p) - 1.0f) * scaling) * baseScale.y;
    t->SetLocalScale(Engine::Vector3(width, height, 0.0f));
}

Engine::Routine JumpTween::JumpRoutine() {
    while (true) {
        co_await RoutineHelper::AnimateInTime(jumpTime, [this](float p) { ApplyProgress(p); });
        co_await Engine::WaitForSeconds(delayTime + Rand::uniform() * delayRandom);
    }
}

}  // namespace VL::Utils
