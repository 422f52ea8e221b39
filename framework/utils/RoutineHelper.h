#pragma once
#include <functional>

#include "engine/core/Routine.h"

namespace VL::Utils {

// Factories of small routines. Each returns a routine that the caller starts on a component of
// its own (Component::StartRoutine); nothing runs before it is started, and a routine stopped
// early, or ended with its component, never calls its callback.
class RoutineHelper {
public:
    // Calls `action` with the progress 0..1 of `duration` seconds of scaled time on every frame
    // after the start, then once with exactly 1, and ends. The progress follows scaled time: at
    // a time scale of 0 the same value is reported every frame. A duration of 0 or less reports
    // 1 once, one frame after the start. Nothing happens for an empty action.
    static Engine::Routine AnimateInTime(float duration, std::function<void(float)> action);

    // Calls `callback` once after `delay` seconds of scaled time (of real time when
    // `useUnscaledTime`); for a delay of 0 or less, at once, inside the call that starts the
    // routine. Nothing happens for an empty callback.
    static Engine::Routine DelayedAction(std::function<void()> callback, float delay, bool useUnscaledTime);

    // Calls `callback` once, in the first frame in which `startCondition` returns true; the
    // condition is first asked inside the call that starts the routine. Nothing happens when
    // either is empty.
    static Engine::Routine DelayedAction(std::function<void()> callback, std::function<bool()> startCondition);

    // Calls `callback` once at the end of the current frame, after everything of the frame has
    // been drawn. Nothing happens for an empty callback.
    static Engine::Routine RunOnEndOfFrame(std::function<void()> callback);
};

}  // namespace VL::Utils
