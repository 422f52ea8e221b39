/*
 * Keeps a clip's events sorted by time and finds those that a stretch of the playhead crosses.
 * AddEvent maintains the order, and ForEachEventBetween relies on it to visit events in playhead
 * order without sorting.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Engine {
namespace {
// Built on first use, so it can be set even during static initialisation; it starts out empty.
AnimationClip::ObjectResolver& Resolver() {
    static AnimationClip::ObjectResolver resolver;
    return resolver;
}

// Leaving out `from` lets adjoining steps share a boundary: over (0, 0.5] and (0.5, 1], an event
// at 0.5 fires once.
bool InRange(double t, double from, double to, bool includeFrom) {
    return (t > from || (includeFrom && t == from)) && t <= to;
}
}  // namespace

AnimationClip::AnimationClip(std::string name, float length, bool loop)
    : m_name(std::move(name)), m_length(length), m_loop(loop) {
    // The message reads m_name because `name` has been moved from. A length above 0 also keeps the
    // divisions in ForEachEventBetween valid.
    if (!std::isfinite(length) || length <= 0.0f)
        throw std::invalid_argument("clip \"" + m_name + "\": the length must be a number above 0");
}

AnimationClip& AnimationClip::AddEvent(AnimationEvent event) {
    // NaN would pass both range comparisons and then upset the sorted insert, hence the isfinite
    // test.
    if (!std::isfinite(event.time) || event.time < 0.0f || event.time > m_length)
        throw std::invalid_argument("clip \"" + m_name + "\": event \"" + event.functionName +
                                    "\" lies outside the clip (time " + std::to_string(event.time) + ")");
    // upper_bound lands after events of equal time, which keeps them in the order they were added.
    auto at = std::upper_bound(m_events.begin(), m_events.end(), event.time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    m_events.insert(at, std::move(event));
    return *this;
}

AnimationClip& AnimationClip::AddEvent(float time, std::string functionName, std::string stringParameter) {
    AnimationEvent e;
    e.time = time;
    e.functionName = std::move(functionName);
    e.stringParameter = std::move(stringParameter);
    return AddEvent(std::move(e));
}

void AnimationClip::ForEachEventBetween(double from, double to, bool includeFrom,
                                        const std::function<bool(const AnimationEvent&)>& visit) const {
    if (m_events.empty() || to < from) return;
    if (!m_loop) {
        for (const AnimationEvent& e : m_events)
            if (InRange(e.time, from, to, includeFrom) && !visit(e)) return;
        return;
    }
    const double length = m_length;
    double firstPass = std::floor(from / length);
    const double lastPass = std::floor(to / length);
    // An event at the very end of a pass lies at the start of the next one too; look one pass
    // back so that it is not skipped when `from` sits exactly on a pass boundary.
    if (firstPass > 0.0) firstPass -= 1.0;
    int passes = 0;
    // With length 2, an event at 1 and the step (3.5, 6.5], passes 0 to 3 place the event at 1, 3,
    // 5 and 7, and only 5 is visited.
    for (double pass = std::max(firstPass, 0.0); pass <= lastPass; pass += 1.0) {
        // The pass looked back at counts towards the cap too.
        if (++passes > MaxLoopsPerStep) return;
        const double start = pass * length;
        for (const AnimationEvent& e : m_events)
            if (InRange(start + e.time, from, to, includeFrom) && !visit(e)) return;
    }
}

void AnimationClip::SetObjectResolver(ObjectResolver resolver) { Resolver() = std::move(resolver); }

const AnimationClip::ObjectResolver& AnimationClip::GetObjectResolver() { return Resolver(); }

}  // namespace Engine
