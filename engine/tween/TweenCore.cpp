/*
 * Moves a tween's play head and fires the callbacks that fall due. Goto runs Startup on the first
 * move, splits the old and new positions into cycles, lets the derived class apply the change, and
 * then fires onUpdate, onStepComplete and onComplete in that order. A callback may kill the tween,
 * so `active` is read again after each one; the object must therefore stay in memory until Goto
 * returns. RewindQuietly takes the same path with callbacks off.
 */
#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace Engine::TweenDetail {
namespace {
// Guards against rounding when a position lands on a cycle boundary.
constexpr float kBoundaryEpsilon = 1e-6f;
// A single step walks at most this many cycles with their callbacks; the rest are skipped.
constexpr int kMaxCyclesPerStep = 1000;
}  // namespace

// Callers test the function first, since an empty one would throw std::bad_function_call and be
// logged as an error.
void TweenCore::Fire(const std::function<void()>& callback) {
    try {
        callback();
    } catch (const std::exception& e) {
        Log::Error(std::string("Exception in a tween callback: ") + e.what());
    } catch (...) {
        Log::Error("Exception in a tween callback: unknown exception");
    }
}

void TweenCore::Split(float p, int& cycle, float& cyclePos) const {
    // With no length all cycles share one point, so the last one is reported, and the division
    // below is avoided.
    if (duration <= 0.0f) {
        cycle = loops > 0 ? loops - 1 : 0;
        cyclePos = 0.0f;
        return;
    }
    if (p <= 0.0f) {
        cycle = 0;
        cyclePos = 0.0f;
        return;
    }
    // Rounding up and taking 1 off gives a boundary to the cycle that ends there. With duration 2,
    // position 4 is cycle 1 at 2 seconds, not cycle 2 at 0, while 4.5 is cycle 2 at 0.5.
    float c = std::ceil(p / duration - kBoundaryEpsilon) - 1.0f;
    if (c < 0.0f) c = 0.0f;
    if (loops >= 0 && c > static_cast<float>(loops - 1)) c = static_cast<float>(loops - 1);
    // Endless loops have no last cycle to limit c, so this keeps the cast to int in range.
    if (c > static_cast<float>(std::numeric_limits<int>::max() / 2)) c = static_cast<float>(std::numeric_limits<int>::max() / 2);
    cycle = static_cast<int>(c);
    cyclePos = std::clamp(p - c * duration, 0.0f, duration);
}

int TweenCore::LoopsDoneAt(float p) const {
    if (duration <= 0.0f) return 0;
    // Here a boundary counts as done: with duration 2, position 4 gives 2, even if rounding left
    // it a hair below.
    float done = std::floor(p / duration + kBoundaryEpsilon);
    if (loops >= 0 && done > static_cast<float>(loops)) done = static_cast<float>(loops);
    if (done > static_cast<float>(std::numeric_limits<int>::max() / 2)) done = static_cast<float>(std::numeric_limits<int>::max() / 2);
    return static_cast<int>(done);
}

bool TweenCore::Goto(float p, bool fireOwn, bool fireInner) {
    if (!active) return false;
    if (!startupDone) {
        // Set before the call, so a nested Goto during Startup cannot run it twice.
        startupDone = true;
        Startup();
        if (!active) return false;
    }
    const float total = FullDuration();
    p = std::clamp(p, 0.0f, total);
    int fromCycle = 0, toCycle = 0;
    float fromPos = 0.0f, toPos = 0.0f;
    Split(position, fromCycle, fromPos);
    Split(p, toCycle, toPos);
    const float previous = position;
    const bool wasComplete = complete;
    position = p;
    if (!started) {
        // Set even when fireOwn is off, so a silent first move uses up the start and a later move
        // does not fire onStart while the flag stands.
        started = true;
        if (fireOwn && onStart) {
            Fire(onStart);
            if (!active) return false;
        }
    }
    if (!Apply(fromCycle, fromPos, toCycle, toPos, fireInner)) return false;
    complete = loops >= 0 && p >= total;
    if (!fireOwn) return active;
    if (onUpdate) {
        Fire(onUpdate);
        if (!active) return false;
    }
    if (onStepComplete) {
        int steps = 0;
        // LoopsDoneAt answers 0 for a zero duration, so such a tween reports all its loops at the
        // moment it completes. Otherwise only forward moves count: from 1 to 5 with duration 2
        // gives 2 steps.
        if (duration <= 0.0f)
            steps = complete && !wasComplete ? std::max(loops, 1) : 0;
        else if (p > previous)
            steps = LoopsDoneAt(p) - LoopsDoneAt(previous);
        steps = std::min(steps, kMaxCyclesPerStep);
        for (int i = 0; i < steps; ++i) {
            Fire(onStepComplete);
            if (!active) return false;
        }
    }
    if (complete && !wasComplete && onComplete) {
        Fire(onComplete);
        if (!active) return false;
    }
    return active;
}

void TweenCore::RewindQuietly() {
    // Before Startup no start values have been captured, so there is nothing to put back.
    if (!startupDone || !active) return;
    Goto(0.0f, false, false);
    // A zero-length tween is at its end even at position 0, so Goto has just marked it complete
    // again.
    complete = false;
    OnRewound();
}

}  // namespace Engine::TweenDetail
