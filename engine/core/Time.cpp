/*
 * Advances the frame clock and serves its values through static functions. Each Advance call
 * counts as one frame and updates the state held by the current runtime, which the Time functions
 * read and change; without a runtime, setters do nothing.
 */
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/Runtime.h"

namespace Engine {
namespace {
TimeState* State() {
    Runtime* rt = Runtime::Current();
    return rt ? &rt->GetTime() : nullptr;
}
}  // namespace

void TimeState::Advance(float realDelta) {
    realDelta = std::max(realDelta, 0.0f);
    ++frameCount;
    realtime += realDelta;
    unscaledDeltaTime = realDelta;
    unscaledTime += realDelta;
    // With the default cap of 1/3 and a scale of 0.5, a real delta of 1 second gives about 0.167,
    // while unscaled time moves on by the full second.
    deltaTime = std::min(realDelta, maximumDeltaTime) * timeScale;
    scaledTime += deltaTime;
}

float Time::DeltaTime() { auto* s = State(); return s ? s->deltaTime : 0.0f; }
float Time::UnscaledDeltaTime() { auto* s = State(); return s ? s->unscaledDeltaTime : 0.0f; }
// Totals are summed as doubles and narrowed on reading, so small deltas are not lost in long runs.
float Time::ScaledTime() { auto* s = State(); return s ? static_cast<float>(s->scaledTime) : 0.0f; }
float Time::UnscaledTime() { auto* s = State(); return s ? static_cast<float>(s->unscaledTime) : 0.0f; }
double Time::ScaledTimeAsDouble() { auto* s = State(); return s ? s->scaledTime : 0.0; }
double Time::UnscaledTimeAsDouble() { auto* s = State(); return s ? s->unscaledTime : 0.0; }
float Time::RealtimeSinceStartup() { auto* s = State(); return s ? static_cast<float>(s->realtime) : 0.0f; }
double Time::RealtimeAsDouble() { auto* s = State(); return s ? s->realtime : 0.0; }
float Time::TimeScale() { auto* s = State(); return s ? s->timeScale : 1.0f; }
void Time::SetTimeScale(float scale) {
    // Zero, negative and NaN scales all store 0, which stops scaled time but not unscaled time.
    if (auto* s = State()) s->timeScale = scale > 0.0f ? scale : 0.0f;
}
float Time::MaximumDeltaTime() { auto* s = State(); return s ? s->maximumDeltaTime : 0.0f; }
void Time::SetMaximumDeltaTime(float seconds) {
    if (auto* s = State()) s->maximumDeltaTime = std::max(seconds, 0.0f);
}
int64_t Time::FrameCount() { auto* s = State(); return s ? s->frameCount : 0; }
int Time::TargetFrameRate() { auto* s = State(); return s ? s->targetFrameRate : -1; }
void Time::SetTargetFrameRate(int framesPerSecond) {
    if (auto* s = State()) s->targetFrameRate = framesPerSecond > 0 ? framesPerSecond : -1;
}

}  // namespace Engine
