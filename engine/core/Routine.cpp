/*
 * Implements how routines suspend, nest and end. Each suspension records in the current slot what
 * is awaited and the leaf, the innermost frame to resume. A nested routine shares its parent's
 * state, is the leaf while it runs, and passes control straight back when it finishes. The slot is
 * marked as ended by Stop, by a yield observer that returns false, or when the outermost routine
 * finishes.
 */
#include "engine/core/Routine.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace Engine {
namespace {

void LogRoutineError(const std::exception_ptr& error) {
    try {
        // An exception_ptr can only be inspected by rethrowing it.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine ended by an exception: ") + e.what());
    } catch (...) {
        Log::Error("Routine ended by an unknown exception");
    }
}

}  // namespace

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        // A routine owns its coroutine frame, so the old one is destroyed before the other's is
        // taken over.
        if (m_handle) m_handle.destroy();
        m_handle = std::exchange(other.m_handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (m_handle) m_handle.destroy();
}

void RoutineState::Stop() {
    if (done) return;
    stopRequested = true;
    RoutineSlot* s = Slot();
    if (s) {
        s->ended = true;
        // Destroying a coroutine that is executing is undefined behaviour.
        if (s->running) return;  // the frames are freed when the running step returns
    }
    Finish();
}

void RoutineState::Finish() {
    // Set before the frames are destroyed, so a Stop called from a destructor inside them returns
    // at once.
    done = true;
    // Cleared first, so the slot never refers to a freed frame.
    if (RoutineSlot* s = Slot()) s->leaf = {};
    root = Routine();
    predicate = nullptr;
}

bool RoutineHandle::IsRunning() const {
    auto s = m_state.lock();
    // A requested stop counts at once, even while the current step is still finishing.
    return s && !s->done && !s->stopRequested;
}

std::any RoutineHandle::LastYield() const {
    auto s = m_state.lock();
    return s ? s->lastYield : std::any();
}

void RoutineHandle::await_suspend(std::coroutine_handle<Routine::promise_type> awaiting) const {
    SuspendRoutine(awaiting, RoutineWait::Other);
    awaiting.promise().state->other = m_state;
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(CoHandle self) noexcept {
    auto& p = self.promise();
    RoutineState* s = p.state;
    RoutineSlot* slot = s ? RoutineSlot::Current() : nullptr;
    // The parent resumes within the same step. An error is not logged here, because
    // NestedAwaiter::await_resume rethrows it in the parent, which may catch it; only one that
    // leaves the outermost routine is logged.
    if (p.parent) {
        if (slot) slot->leaf = p.parent;
        return p.parent;
    }
    if (p.error) LogRoutineError(p.error);
    if (s) s->done = true;
    if (slot) slot->ended = true;
    // Nothing is left to resume, so control returns to whoever resumed the routine.
    return std::noop_coroutine();
}

void Routine::promise_type::YieldAwaiter::await_suspend(CoHandle self) noexcept {
    RoutineState* s = self.promise().state;
    if (!s) return;
    // No wait is recorded when stopping: the routine stays suspended at this yield.
    if (stop) {
        s->stopRequested = true;
        if (RoutineSlot* slot = RoutineSlot::Current()) slot->ended = true;
    } else
        SuspendRoutine(self, RoutineWait::NextFrame);
}

Routine::promise_type::YieldAwaiter Routine::promise_type::PublishYield(std::any value) {
    YieldAwaiter awaiter;
    if (state) {
        state->lastYield = std::move(value);
        // The observer sees the value after it is stored, and returning false stops the routine.
        if (state->yieldObserver && !state->yieldObserver(state->lastYield)) awaiter.stop = true;
    }
    return awaiter;
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(CoHandle awaiting) noexcept {
    auto childHandle = child.Native();
    auto& cp = childHandle.promise();
    // State and parent must be set before the child starts, since its own awaits and its end read
    // them. If A awaits B and B awaits C, the leaf is C, then B again when C ends, then A.
    cp.state = awaiting.promise().state;
    cp.parent = awaiting;
    if (cp.state)
        if (RoutineSlot* slot = RoutineSlot::Current()) slot->leaf = childHandle;
    return childHandle;
}

void Routine::NestedAwaiter::await_resume() {
    if (!child.Valid()) return;
    if (auto error = child.Native().promise().error) std::rethrow_exception(error);
}

void SuspendRoutine(Routine::CoHandle awaiting, RoutineWait wait, double until, std::function<bool()> predicate) {
    RoutineState* s = awaiting.promise().state;
    RoutineSlot* slot = s ? RoutineSlot::Current() : nullptr;
    // Without a state or a current slot, no wait is recorded.
    if (!slot) return;
    slot->leaf = awaiting;
    slot->wait = wait;
    slot->waitUntil = until;
    // A resumed routine has no condition left (its step clears it), so only a new one is stored.
    if (predicate) s->predicate = std::move(predicate);
    if (wait == RoutineWait::EndOfFrame)
        if (Runtime* runtime = Runtime::Current()) runtime->NoteEndOfFrameWait();
}

void WaitForSeconds::await_suspend(Routine::CoHandle h) const {
    // The deadline is fixed at suspension: waiting 2.5 seconds at time 10 stores 12.5.
    SuspendRoutine(h, RoutineWait::ScaledTime, Time::ScaledTimeAsDouble() + seconds);
}

void WaitForSecondsRealtime::await_suspend(Routine::CoHandle h) const {
    SuspendRoutine(h, RoutineWait::RealTime, Time::RealtimeAsDouble() + seconds);
}

}  // namespace Engine
