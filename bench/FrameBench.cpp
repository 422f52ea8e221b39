#include <benchmark/benchmark.h>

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

}  // namespace
