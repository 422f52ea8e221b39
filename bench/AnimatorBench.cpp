/*
 * Times animators that play clips full of events, driven in two ways: through whole runtime frames
 * with triggers set on a staggered schedule, and through direct one-second advances. Both
 * benchmarks build their cars before the timed loop, each with a receiver and an animator on one
 * game object, and all the animators of a run share one controller.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace {

class EventCounter : public Engine::Component, public Engine::IAnimationEventReceiver {
public:
    // Each event built below carries an intParameter of 1, so the sum is the number of events
    // received.
    void OnAnimationEvent(const Engine::AnimationEvent& e) override { count += e.intParameter; }
    int64_t count = 0;
};

// A car-like controller: a looping idle with four events, an attack with six, a hit reaction
// reachable from any state, a second layer with its own looping clip.
std::shared_ptr<const Engine::AnimatorController> CarController() {
    using namespace Engine;
    auto events = [](const std::string& name, float length, bool loop, int count) {
        auto clip = std::make_shared<AnimationClip>(name, length, loop);
        for (int i = 0; i < count; ++i) {
            AnimationEvent e;
            // Dividing by count + 1 keeps every event strictly inside the clip, never at its start
            // or end: Idle's four fall at 0.2, 0.4, 0.6 and 0.8 s.
            e.time = length * static_cast<float>(i + 1) / static_cast<float>(count + 1);
            e.functionName = "Event_NotifyCarWeapons";
            e.stringParameter = name + std::to_string(i);
            e.intParameter = 1;
            clip->AddEvent(std::move(e));
        }
        return clip;
    };
    auto c = std::make_shared<AnimatorController>("BenchCar");
    c->AddParameter("Attack", AnimatorControllerParameterType::Trigger);
    c->AddParameter("Hit", AnimatorControllerParameterType::Trigger);
    c->AddParameter("Speed", AnimatorControllerParameterType::Float);
    const int base = c->AddLayer("Base Layer");
    const int idle = c->AddState(base, "Idle", events("Idle", 1.0f, true, 4));
    const int attack = c->AddState(base, "Attack", events("Attack", 0.6f, false, 6));
    const int hurt = c->AddState(base, "Hurt", events("Hurt", 0.4f, false, 2));
    c->AddTransition(base, idle, AnimatorTransition::To("Attack").If("Attack").Duration(0.1f));
    // No trigger is asked for here or for Hurt: the exit time alone brings the car back to Idle,
    // ready for the next Attack.
    c->AddTransition(base, attack, AnimatorTransition::To("Idle").ExitTime(1.0f).Duration(0.1f));
    c->AddTransition(base, hurt, AnimatorTransition::To("Idle").ExitTime(1.0f));
    // Without a transition to itself, Hurt is not restarted by a Hit that comes while it plays.
    c->AddTransition(base, AnimatorController::AnyState, AnimatorTransition::To("Hurt").If("Hit").CanTransitionToSelf(false));
    const int top = c->AddLayer("Turret");
    c->AddState(top, "Spin", events("Spin", 0.5f, true, 2));
    (void)attack;
    return c;
}

// One frame of N animators playing event timelines; every animator attacks every 45 frames and
// is hit every 120, staggered, so that transitions and blends happen in every frame.
void BM_AnimatorFrame(benchmark::State& state) {
    Engine::Runtime runtime;
    const int count = static_cast<int>(state.range(0));
    auto controller = CarController();
    std::vector<Engine::Animator*> animators;
    for (int i = 0; i < count; ++i) {
        auto* go = Engine::GameObject::Create("Car");
        go->AddComponent<EventCounter>();
        auto* a = go->AddComponent<Engine::Animator>();
        a->SetController(controller);
        animators.push_back(a);
    }
    int64_t frame = 0;
    for (auto _ : state) {
        ++frame;
        for (int i = 0; i < count; ++i) {
            // The index shifts each car's turn: on frame 1 car 44 attacks, on frame 45 car 0. A
            // hundred cars cover all 45 remainders, so two or three attack triggers are set every
            // frame. Hits shift by three, so they fall only on frames divisible by 3.
            if ((frame + i) % 45 == 0) animators[static_cast<std::size_t>(i)]->SetTrigger("Attack");
            if ((frame + 3 * i) % 120 == 0) animators[static_cast<std::size_t>(i)]->SetTrigger("Hit");
        }
        runtime.Step(1.0f / 60.0f);
    }
    // The rate of animator frames, inverted, is the time one animator takes per frame; 1000
    // iterations of 100 animators count as 100,000.
    state.counters["ns_per_animator"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnimatorFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The worst single frame: 100 animators each passing all ten events of a clip in one big step.
void BM_AnimatorBigStep(benchmark::State& state) {
    Engine::Runtime runtime;
    auto controller = CarController();
    std::vector<Engine::Animator*> animators;
    for (int i = 0; i < 100; ++i) {
        auto* go = Engine::GameObject::Create("Car");
        go->AddComponent<EventCounter>();
        auto* a = go->AddComponent<Engine::Animator>();
        a->SetController(controller);
        animators.push_back(a);
    }
    // Advance is called directly, so the rest of a runtime step is not timed. One second spans
    // Idle once and Spin twice, and no trigger is set.
    for (auto _ : state)
        for (auto* a : animators) a->Advance(1.0f);
}
BENCHMARK(BM_AnimatorBigStep)->Unit(benchmark::kMicrosecond);

}  // namespace
