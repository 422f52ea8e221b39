#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// One frame of running float tweens (getter/setter pairs, endless back-and-forth loops so
// that every tween is still running in every measured frame).
void BM_FrameOfFloatTweens(benchmark::State& state) {
    Engine::Runtime runtime;
    const int count = static_cast<int>(state.range(0));
    std::vector<float> values(static_cast<std::size_t>(count), 0.0f);
    for (int i = 0; i < count; ++i) {
        float* v = &values[static_cast<std::size_t>(i)];
        Engine::Tween::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 1.0f + 0.001f * static_cast<float>(i))
            .SetLoops(-1, Engine::LoopType::Yoyo);
    }
    runtime.Step(kFrame);
    for (auto _ : state) runtime.Step(kFrame);
    benchmark::DoNotOptimize(values.data());
    state.counters["ns_per_tween"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameOfFloatTweens)->Arg(2000)->Unit(benchmark::kMicrosecond);

// One frame of transform tweens with targets (local moves on unscaled time), each checking
// its target before it steps.
void BM_FrameOfTransformTweens(benchmark::State& state) {
    Engine::Runtime runtime;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        Engine::Transform* t = Engine::GameObject::Create("Tweened")->GetTransform();
        Engine::TransformTweens::LocalMove(t, {1.0f, 2.0f, 3.0f}, 2.0f).SetLoops(-1, Engine::LoopType::Yoyo).SetUpdate(true);
    }
    runtime.Step(kFrame);
    for (auto _ : state) runtime.Step(kFrame);
    state.counters["ns_per_tween"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameOfTransformTweens)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
