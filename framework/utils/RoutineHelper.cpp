/*
 * Each routine checks its callbacks first, waits by suspending, and calls back on resuming.
 */
#include "framework/utils/RoutineHelper.h"

#include "engine/core/Time.h"

namespace VL::Utils {

// The routines are static coroutines: their arguments are moved into the coroutine frame, so
// nothing refers to the caller once they are started.

Engine::Routine RoutineHelper::AnimateInTime(float duration, std::function<void(float)> action) {
    if (!action) co_return;
    // Kept in double so that small frame steps aren't lost once the clock has grown large.
    const double start = Engine::Time::ScaledTimeAsDouble();
    co_await Engine::NextFrame();
    for (;;) {
        const double now = Engine::Time::ScaledTimeAsDouble();
        // With a duration of 2, 0.5 seconds after the start reports 0.25. A duration of 0 or less
        // fails this test, so the division is never reached with it.
        if (now < start + duration) {
            action(static_cast<float>(now - start) / duration);
            co_await Engine::NextFrame();
        } else {
            action(1.0f);
            co_return;
        }
    }
}

Engine::Routine RoutineHelper::DelayedAction(std::function<void()> callback, float delay, bool useUnscaledTime) {
    if (!callback) co_return;
    // Without a wait there is no suspension, which is why the callback then runs inside the
    // starting call.
    if (delay > 0.0f) {
        if (useUnscaledTime)
            co_await Engine::WaitForSecondsRealtime(delay);
        else
            co_await Engine::WaitForSeconds(delay);
    }
    callback();
}

Engine::Routine RoutineHelper::DelayedAction(std::function<void()> callback, std::function<bool()> startCondition) {
    if (!callback || !startCondition) co_return;
    while (!startCondition()) co_await Engine::NextFrame();
    callback();
}

Engine::Routine RoutineHelper::RunOnEndOfFrame(std::function<void()> callback) {
    if (!callback) co_return;
    co_await Engine::WaitForEndOfFrame();
    callback();
}

}  // namespace VL::Utils
