#include <benchmark/benchmark.h>

#include <coroutine>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace {

class Spinner : public Engine::Component {
public:
    void Update() override { angle += 1.0f; }
    float angle = 0.0f;
};

class Follower : public Engine::Component {
public:
    void LateUpdate() override { value = value * 0.5f + 1.0f; }
    float value = 0.0f;
};

class Counter : public Engine::Component {
public:
    void Update() override { ++ticks; }
    int ticks = 0;
};

// One frame over 10,000 objects with three components each (two update, one late update).
void BM_FrameOverComponents(benchmark::State& state) {
    Engine::Runtime runtime;
    const int objects = static_cast<int>(state.range(0));
    for (int i = 0; i < objects; ++i) {
        auto* go = Engine::GameObject::Create("Object");
        go->AddComponent<Spinner>();
        go->AddComponent<Follower>();
        go->AddComponent<Counter>();
    }
    runtime.Step(1.0f / 60.0f);
    for (auto _ : state) runtime.Step(1.0f / 60.0f);
    state.counters["ns_per_component"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * objects * 3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameOverComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

Engine::Routine Forever() {
    for (;;) co_await Engine::NextFrame();
}

// 10,000 routines, each resumed once per frame.
void BM_RoutinesPerFrame(benchmark::State& state) {
    Engine::Runtime runtime;
    auto* host = Engine::GameObject::Create("Host")->AddComponent<Counter>();
    const int routines = static_cast<int>(state.range(0));
    for (int i = 0; i < routines; ++i) host->StartRoutine(Forever());
    for (auto _ : state) runtime.Step(1.0f / 60.0f);
    state.counters["ns_per_routine"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * routines, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutinesPerFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The floor under the figure above: a bare coroutine that suspends forever, resumed 10,000
// times a frame with no scheduler around it.
struct BareCoroutine {
    struct promise_type {
        BareCoroutine get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    std::coroutine_handle<promise_type> handle;
};

BareCoroutine BareForever(int* counter) {
    for (;;) {
        ++*counter;
        co_await std::suspend_always{};
    }
}

void BM_BareCoroutineResumes(benchmark::State& state) {
    const int routines = static_cast<int>(state.range(0));
    int counter = 0;
    std::vector<std::coroutine_handle<BareCoroutine::promise_type>> handles;
    for (int i = 0; i < routines; ++i) handles.push_back(BareForever(&counter).handle);
    for (auto _ : state)
        for (auto handle : handles) handle.resume();
    benchmark::DoNotOptimize(counter);
    for (auto handle : handles) handle.destroy();
    state.counters["ns_per_routine"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * routines, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareCoroutineResumes)->Arg(10000)->Unit(benchmark::kMicrosecond);

Engine::Routine Once() { co_return; }

// Starting a routine on a component that already runs `state.range(0)` others: the cost of
// one start (a routine that ends at once, so that the owner's count stays the same).
void BM_StartRoutineOnBusyOwner(benchmark::State& state) {
    Engine::Runtime runtime;
    auto* host = Engine::GameObject::Create("Host")->AddComponent<Counter>();
    const int already = static_cast<int>(state.range(0));
    for (int i = 0; i < already; ++i) host->StartRoutine(Forever());
    int started = 0;
    for (auto _ : state) {
        host->StartRoutine(Once());
        // The runtime drops the ended ones in its next step; keep its list from growing.
        if (++started % 1024 == 0) {
            state.PauseTiming();
            runtime.Step(1.0f / 60.0f);
            state.ResumeTiming();
        }
    }
    state.counters["routines_on_owner"] = already;
}
BENCHMARK(BM_StartRoutineOnBusyOwner)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kNanosecond);

}  // namespace
