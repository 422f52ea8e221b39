#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/RenderWorld.h"
#include "framework/trails/SimpleTrail.h"
#include "framework/trails/SmoothTrail.h"
#include "framework/trails/TrailRenderer.h"

namespace {

// range(0) trails of one kind (0 simple, 1 smooth) moving along circles, every one emitting
// with a full history, in two materials: one frame is every strip's ageing and submission,
// and its two combined meshes written and drawn, read as a window reads them each frame (a
// frame whose draws no one reads writes no mesh).
template <class Trail>
void RunTrails(benchmark::State& state) {
    VL::Trails::TrailRenderer::ResetForTests();
    Engine::Runtime runtime;
    Engine::Material* materials[2] = {Engine::Material::Create("A"), Engine::Material::Create("B")};
    std::vector<Trail*> trails;
    for (int i = 0; i < state.range(0); ++i) {
        auto* trail = Engine::GameObject::Create("Trail")->AddComponent<Trail>();
        trail->Reset();
        trail->TrailData.Lifetime = 1000.0f;
        trail->TrailData.TrailMaterial = materials[i % 2];
        trail->Emit = true;
        trails.push_back(trail);
    }
    float angle = 0.0f;
    auto frame = [&] {
        angle += 0.05f;
        for (size_t i = 0; i < trails.size(); ++i) {
            const float r = 2.0f + static_cast<float>(i % 7);
            trails[i]->GetTransform()->SetPosition({r * std::cos(angle), 0.0f, r * std::sin(angle)});
        }
        runtime.Step(1.0f / 60.0f);
        benchmark::DoNotOptimize(Engine::RenderWorld::Get()->MeshDraws());
    };
    for (int i = 0; i < 200; ++i) frame();  // fill every history
    for (auto _ : state) frame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    VL::Trails::TrailRenderer::ResetForTests();
}

void BM_SimpleTrailFrame(benchmark::State& state) { RunTrails<VL::Trails::SimpleTrail>(state); }
void BM_SmoothTrailFrame(benchmark::State& state) { RunTrails<VL::Trails::SmoothTrail>(state); }

}  // namespace

BENCHMARK(BM_SimpleTrailFrame)->Arg(10)->Arg(100);
BENCHMARK(BM_SmoothTrailFrame)->Arg(10)->Arg(100);
