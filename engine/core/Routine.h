#pragma once
#include <any>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

class Component;
struct RoutineState;

// A routine: a C++20 coroutine resumed by the frame loop, owned by the component that
// started it (Component::StartRoutine). Inside it:
//   co_await NextFrame();                  resumes in the routine step of the next frame
//   co_await WaitForSeconds(t);            t seconds of scaled time (stands still at scale 0)
//   co_await WaitForSecondsRealtime(t);    t seconds of real time
//   co_await WaitForEndOfFrame();          after the frame's drawing, before the destroy flush
//   WaitUntil w(pred); co_await w;         checked at once, then once per frame (also WaitWhile)
//   co_await OtherRoutine();               runs the other routine to its end first
//   co_await routineHandle;                waits until a started routine has ended
//   co_yield value;                        publishes a value (see RoutineHandle) and waits a frame
// An exception escaping a routine is logged as an error and ends that routine; from a
// nested routine it passes to the awaiting one first.
class Routine {
public:
    struct promise_type;
    using CoHandle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(CoHandle handle) : m_handle(handle) {}
    Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(m_handle); }
    CoHandle Native() const { return m_handle; }

    struct NestedAwaiter;
    NestedAwaiter operator co_await() &&;

private:
    CoHandle m_handle;
};

// The scheduler's view of one started routine.
enum class RoutineWait : uint8_t { None, NextFrame, ScaledTime, RealTime, EndOfFrame, Until, While, Other };

// What the scheduler reads and writes of a started routine in every pass, kept by the runtime
// for all its routines in one array in start order, so that a pass touches the array and the
// coroutines it resumes, nothing else. The coroutine's awaiters write their wait into the slot
// of the routine being resumed (Current).
struct RoutineSlot {
    Routine::CoHandle leaf;         // the innermost coroutine, resumed next
    double waitUntil = 0.0;
    int64_t waitFrame = 0;          // the frame in which the routine suspended
    RoutineWait wait = RoutineWait::None;
    bool ended = false;             // done or asked to stop: swept out by the next pass
    bool running = false;           // inside a step of the routine
    std::shared_ptr<RoutineState> state;

    // The slot of the routine whose step runs now; null outside every step.
    static RoutineSlot* Current() { return s_list ? &(*s_list)[s_current] : nullptr; }
    // Set around each step (main thread only); steps nest when a step starts a routine.
    static inline std::vector<RoutineSlot>* s_list = nullptr;
    static inline std::size_t s_current = 0;
};

// The rest of a started routine, which handles share: read by the scheduler only for the
// waits that need it (a condition, another routine).
struct RoutineState {
    bool done = false;
    bool stopRequested = false;
    Component* owner = nullptr;   // valid while the routine lives: the owner stops it when it goes
    // The runtime's slots and the index of this routine's slot among them; null once the
    // runtime has dropped it.
    std::vector<RoutineSlot>* slots = nullptr;
    std::size_t slot = 0;
    Routine root;
    std::function<bool()> predicate;
    std::weak_ptr<RoutineState> other;
    std::any lastYield;
    std::function<bool(const std::any&)> yieldObserver;

    RoutineSlot* Slot() const { return slots ? &(*slots)[slot] : nullptr; }
    // Ends the routine: at once, or when its running step returns.
    void Stop();
    // Frees the frames of a routine that ended or was stopped.
    void Finish();
};

// A weak reference to a started routine.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> state) : m_state(std::move(state)) {}
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    // The value the routine published last with co_yield; empty when none.
    std::any LastYield() const;
    std::weak_ptr<RoutineState> State() const { return m_state; }

    bool await_ready() const noexcept { return !IsRunning(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> awaiting) const;
    void await_resume() const noexcept {}

private:
    std::weak_ptr<RoutineState> m_state;
};

struct Routine::promise_type {
    RoutineState* state = nullptr;
    CoHandle parent;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(CoHandle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(CoHandle self) noexcept;
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    struct YieldAwaiter {
        bool stop = false;
        bool await_ready() noexcept { return false; }
        void await_suspend(CoHandle self) noexcept;
        void await_resume() noexcept {}
    };
    template <class T>
    YieldAwaiter yield_value(T&& value) {
        return PublishYield(std::any(std::forward<T>(value)));
    }
    YieldAwaiter PublishYield(std::any value);
};

struct Routine::NestedAwaiter {
    Routine child;
    bool await_ready() const noexcept { return !child.Valid(); }
    std::coroutine_handle<> await_suspend(CoHandle awaiting) noexcept;
    void await_resume();
};

inline Routine::NestedAwaiter Routine::operator co_await() && { return NestedAwaiter{std::move(*this)}; }

// Suspends the awaiting routine with the given wait; the scheduler resumes it.
void SuspendRoutine(Routine::CoHandle awaiting, RoutineWait wait, double until = 0.0,
                    std::function<bool()> predicate = {});

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    // The most common wait, set up in place.
    void await_suspend(Routine::CoHandle h) const noexcept {
        if (h.promise().state)
            if (RoutineSlot* slot = RoutineSlot::Current()) {
                slot->leaf = h;
                slot->wait = RoutineWait::NextFrame;
            }
    }
    void await_resume() const noexcept {}
};

struct WaitForSeconds {
    explicit WaitForSeconds(float duration) : seconds(duration) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::CoHandle h) const;
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float duration) : seconds(duration) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::CoHandle h) const;
    void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::CoHandle h) const { SuspendRoutine(h, RoutineWait::EndOfFrame); }
    void await_resume() const noexcept {}
};

// Waits for a condition: checked at once, then once per frame in the routine step. Await a
// named wait, one per wait:
//     WaitUntil ready([h] { return h && h->Ready(); });
//     co_await ready;
// g++ 12 destroys the temporaries of a co_await expression twice when they own something (a
// lambda capturing a shared pointer or a handle with a destructor), so `co_await WaitUntil(...)`
// is refused at compile time.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> condition) : predicate(std::move(condition)) {}
    std::function<bool()> predicate;

    struct Awaiter {
        const WaitUntil* wait;
        bool await_ready() const { return !wait->predicate || wait->predicate(); }
        void await_suspend(Routine::CoHandle h) const { SuspendRoutine(h, RoutineWait::Until, 0.0, wait->predicate); }
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const& { return Awaiter{this}; }
    void operator co_await() && = delete;
};

// Waits while a condition holds; the same rules as WaitUntil.
struct WaitWhile {
    explicit WaitWhile(std::function<bool()> condition) : predicate(std::move(condition)) {}
    std::function<bool()> predicate;

    struct Awaiter {
        const WaitWhile* wait;
        bool await_ready() const { return !wait->predicate || !wait->predicate(); }
        void await_suspend(Routine::CoHandle h) const { SuspendRoutine(h, RoutineWait::While, 0.0, wait->predicate); }
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const& { return Awaiter{this}; }
    void operator co_await() && = delete;
};

}  // namespace Engine
