/*
 * Moves a value along a chain of points given as offsets from the value read at Startup. Apply
 * finds the segment under the play position, eases inside that segment and hands start plus offset
 * to the setter, so Startup has to run before it.
 */
#include <algorithm>

#include "engine/tween/TweenValue.h"

namespace Engine::TweenDetail {

PathTweener::PathTweener(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                         std::vector<Vector3> offsets, std::vector<float> durations)
    : TweenCore(false),
      m_getter(std::move(getter)),
      m_setter(std::move(setter)),
      m_offsets(std::move(offsets)),
      m_durations(std::move(durations)) {
    // One duration per offset: missing ones become 0, surplus ones are dropped.
    m_durations.resize(m_offsets.size(), 0.0f);
    float total = 0.0f;
    for (float& d : m_durations) {
        d = std::max(d, 0.0f);
        total += d;
    }
    duration = total;
}

void PathTweener::Startup() {
    if (TargetLost()) return;
    m_start = m_getter();
}

bool PathTweener::Apply(int, float, int toCycle, float toPos, bool) {
    if (TargetLost() || m_offsets.empty()) return active;
    const float s = loopType == LoopType::Yoyo && toCycle % 2 == 1 ? duration - toPos : toPos;
    float segmentStart = 0.0f;
    Vector3 offset;
    for (std::size_t i = 0; i < m_offsets.size(); ++i) {
        const float d = m_durations[i];
        // The last segment also takes what lies past the summed durations. With durations 1 and 2,
        // s = 2 falls in the second segment at t = 0.5.
        if (s <= segmentStart + d || i + 1 == m_offsets.size()) {
            // A segment of no length counts as finished, which also avoids dividing by 0.
            const float t = d > 0.0f ? std::clamp((s - segmentStart) / d, 0.0f, 1.0f) : 1.0f;
            const Vector3 from = i == 0 ? Vector3::Zero() : m_offsets[i - 1];
            offset = Vector3::LerpUnclamped(from, m_offsets[i], EaseAt(t));
            break;
        }
        segmentStart += d;
    }
    Vector3 value = m_start + offset;
    if (m_snapping) value = TweenTraits<Vector3>::Snap(value);
    m_setter(value);
    return active;
}

}  // namespace Engine::TweenDetail
