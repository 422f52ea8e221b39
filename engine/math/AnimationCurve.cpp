/*
 * Stores, edits and samples a curve made of keys in time order. Every edit keeps m_keys sorted,
 * and Evaluate relies on that: it brings the time into the key range by the wrap mode,
 * binary-searches for the surrounding pair of keys and blends them in Segment. SetKeys accepts
 * several keys at one time, whereas AddKey and MoveKey refuse a time already taken.
 */
#include "engine/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

bool ByTime(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

// Hermite interpolation of the segment from a to b at t seconds into it.
float Segment(const Keyframe& a, const Keyframe& b, float time) {
    const float dt = b.time - a.time;
    // Written as a negation so that a NaN length is caught as well as zero; dt is a divisor below.
    if (!(dt > 0.0f)) return a.value;
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    const float t = (time - a.time) / dt;
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float h00 = 2.0f * t3 - 3.0f * t2 + 1.0f;
    const float h10 = t3 - 2.0f * t2 + t;
    const float h01 = -2.0f * t3 + 3.0f * t2;
    const float h11 = t3 - t2;
    // Tangents are slopes per second while t runs from 0 to 1, hence the factor dt. With flat
    // tangents from (0, 0) to (2, 4), time 1 gives t = 0.5, h01 = 0.5 and the value 2.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

bool Repeats(WrapMode mode) { return mode == WrapMode::Loop || mode == WrapMode::PingPong; }

// Maps a time outside [start, end] into it by the wrap mode; clamping modes clamp.
float Wrap(float time, float start, float end, WrapMode mode) {
    const float length = end - start;
    // A range of zero length can't be repeated, since fmod by zero gives NaN, so it clamps too.
    if (!Repeats(mode) || !(length > 0.0f)) return std::clamp(time, start, end);
    float offset = std::fmod(time - start, length);
    // fmod keeps the sign of its first argument: for the range 0..2, time -0.5 gives -0.5, which
    // becomes 1.5.
    if (offset < 0.0f) offset += length;
    if (mode == WrapMode::Loop) return start + offset;
    // Odd cycles run backwards. For the range 0..2, time 2.5 is in cycle 1 with offset 0.5 and
    // maps to 1.5; time -0.5 is in cycle -1 with offset 1.5 and maps to 0.5.
    const float cycle = std::floor((time - start) / length);
    const bool backwards = std::fmod(std::fabs(cycle), 2.0f) == 1.0f;
    return backwards ? end - offset : start + offset;
}

}  // namespace

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : AnimationCurve(std::vector<Keyframe>(keys)) {}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    const float dt = timeEnd - timeStart;
    // Equal tangents at the two inner ends reduce the cubic to a straight line. Equal times get
    // slope 0 to avoid dividing by zero.
    const float slope = dt != 0.0f ? (valueEnd - valueStart) / dt : 0.0f;
    return AnimationCurve{Keyframe(timeStart, valueStart, 0.0f, slope), Keyframe(timeEnd, valueEnd, slope, 0.0f)};
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    return AnimationCurve{Keyframe(timeStart, valueStart, 0.0f, 0.0f), Keyframe(timeEnd, valueEnd, 0.0f, 0.0f)};
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return AnimationCurve{Keyframe(timeStart, value), Keyframe(timeEnd, value)};
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    std::stable_sort(keys.begin(), keys.end(), ByTime);
    m_keys = std::move(keys);
}

float AnimationCurve::Evaluate(float time) const {
    if (m_keys.empty()) return 0.0f;
    const Keyframe& first = m_keys.front();
    const Keyframe& last = m_keys.back();
    // NaN would fail both range tests below, so it is answered here with the first value.
    if (m_keys.size() == 1 || std::isnan(time)) return first.value;
    if (time < first.time) time = Wrap(time, first.time, last.time, m_preWrap);
    else if (time > last.time) time = Wrap(time, first.time, last.time, m_postWrap);
    // The segment whose end is the first key later than time.
    auto next = std::upper_bound(m_keys.begin(), m_keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    // Reached when time equals the last key's time, which is not wrapped even under Loop.
    if (next == m_keys.end()) return last.value;
    if (next == m_keys.begin()) return first.value;
    return Segment(*(next - 1), *next, time);
}

int AnimationCurve::AddKey(Keyframe key) {
    // lower_bound finds the first key not earlier than the new one, so only that key can share its
    // time, and inserting before it keeps the order.
    auto at = std::lower_bound(m_keys.begin(), m_keys.end(), key, ByTime);
    if (at != m_keys.end() && at->time == key.time) return -1;
    const auto index = at - m_keys.begin();
    m_keys.insert(at, key);
    return static_cast<int>(index);
}

int AnimationCurve::MoveKey(int index, Keyframe key) {
    if (index < 0 || index >= Length()) return -1;
    // Checked before the erase so that a refusal changes nothing. The moved key is skipped, so it
    // may keep its own time.
    for (int i = 0; i < Length(); ++i)
        if (i != index && m_keys[static_cast<std::size_t>(i)].time == key.time) return -1;
    m_keys.erase(m_keys.begin() + index);
    // The index returned counts positions after the erase: with times 0, 1, 2, moving key 0 to 1.5
    // returns 1.
    return AddKey(key);
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= Length()) return;
    m_keys.erase(m_keys.begin() + index);
}

}  // namespace Engine
