/*
 * Measures trigger detection and visibility tests on scattered scenes. The trigger benchmark steps
 * the physics world directly instead of the whole runtime, so no other frame work is timed. The
 * two visibility benchmarks build the same kind of RendererScene and count visible renderers by
 * two routes, which makes both their times and their "visible" counters comparable.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/BenchScatter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ITriggerHandler.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

namespace {

// Takes every trigger message with a bare increment, so the handlers add next to nothing to the
// cost of delivering the messages.
class CountingHandler : public Engine::Component, public Engine::ITriggerHandler {
public:
    void OnTriggerEnter(Engine::Collider*) override { ++messages; }
    void OnTriggerStay(Engine::Collider*) override { ++messages; }
    void OnTriggerExit(Engine::Collider*) override { ++messages; }
    int64_t messages = 0;
};

// One trigger pass over 500 box colliders (every other one a trigger, each with a handler)
// spread along a 200 x 20 road, as in a battle. With range(0) = 1 every collider moves a
// little before each pass, so contacts begin and end; with 0 the scene stands still.
void BM_TriggerStep500Colliders(benchmark::State& state) {
    Engine::Runtime runtime;
    Scatter scatter;
    std::vector<Engine::Transform*> transforms;
    for (int i = 0; i < 500; ++i) {
        auto* go = Engine::GameObject::Create("Collider");
        go->GetTransform()->SetPosition({scatter.Next() * 200.0f, 0.0f, scatter.Next() * 20.0f});
        auto* box = go->AddComponent<Engine::BoxCollider>();
        box->SetSize({1.0f + scatter.Next(), 1.0f, 1.0f + scatter.Next()});
        box->SetIsTrigger(i % 2 == 0);
        go->AddComponent<CountingHandler>();
        transforms.push_back(go->GetTransform());
    }
    const bool moving = state.range(0) != 0;
    Engine::PhysicsWorld* world = Engine::PhysicsWorld::Find();
    // The first pass finds all the initial overlaps at once; running it here keeps that burst of
    // enter messages out of the timing.
    world->Step();
    float phase = 0.0f;
    for (auto _ : state) {
        if (moving) {
            phase += 0.1f;
            for (std::size_t i = 0; i < transforms.size(); ++i) {
                Engine::Vector3 p = transforms[i]->Position();
                // The bracket is the fraction of phase less 0.5, so it runs from -0.5 to just
                // under 0.5 and a collider moves at most 0.15 per pass. Even and odd ones go
                // opposite ways: at phase 0.1 the even ones shift by about -0.12 and the odd ones
                // by 0.12.
                p.x += (i % 2 == 0 ? 0.3f : -0.3f) * (phase - static_cast<float>(static_cast<int>(phase)) - 0.5f);
                transforms[i]->SetPosition(p);
            }
        }
        world->Step();
    }
    state.counters["contacts"] = static_cast<double>(world->ContactCount());
}
BENCHMARK(BM_TriggerStep500Colliders)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

struct RendererScene {
    RendererScene() {
        camera = Engine::GameObject::Create("Camera")->AddComponent<Engine::Camera>();
        camera->GetTransform()->SetPosition({0.0f, 12.0f, -15.0f});
        camera->GetTransform()->SetEulerAngles({40.0f, 0.0f, 0.0f});
        camera->SetFarClipPlane(200.0f);
        Scatter scatter;
        for (int i = 0; i < 2000; ++i) {
            auto* go = Engine::GameObject::Create("Renderer");
            // Draws of 0.5 would give x 0, y 2 and z 50, in front of the camera; low z draws land
            // behind it, so both outcomes of the test occur.
            go->GetTransform()->SetPosition(
                {scatter.Next() * 200.0f - 100.0f, scatter.Next() * 4.0f, scatter.Next() * 200.0f - 50.0f});
            go->GetTransform()->SetEulerAngles({0.0f, scatter.Next() * 360.0f, 0.0f});
            renderers.push_back(go->AddComponent<Engine::MeshRenderer>());
        }
    }
    Engine::Runtime runtime;
    Engine::Camera* camera = nullptr;
    std::vector<Engine::MeshRenderer*> renderers;
};

// The frustum test of 2,000 mesh renderers against one camera, the view volume built once.
void BM_FrustumTest2000Renderers(benchmark::State& state) {
    RendererScene scene;
    int visible = 0;
    for (auto _ : state) {
        // Built inside the loop, so each iteration pays for it once and spreads that over all the
        // renderers.
        const Engine::Frustum frustum = scene.camera->GetFrustum();
        // Reset each time, so the counter reports one pass and not the sum of all iterations.
        visible = 0;
        for (Engine::MeshRenderer* r : scene.renderers) visible += frustum.Intersects(r->GetBounds()) ? 1 : 0;
        benchmark::DoNotOptimize(visible);
    }
    state.counters["visible"] = visible;
}
BENCHMARK(BM_FrustumTest2000Renderers)->Unit(benchmark::kMicrosecond);

// The same through Renderer::IsVisible, which asks every enabled camera on each call.
void BM_IsVisible2000Renderers(benchmark::State& state) {
    RendererScene scene;
    int visible = 0;
    for (auto _ : state) {
        visible = 0;
        // The scene has a single camera, so each call has one view to ask.
        for (Engine::MeshRenderer* r : scene.renderers) visible += r->IsVisible() ? 1 : 0;
        benchmark::DoNotOptimize(visible);
    }
    state.counters["visible"] = visible;
}
BENCHMARK(BM_IsVisible2000Renderers)->Unit(benchmark::kMicrosecond);

}  // namespace
