/*
 * Times WorldFrame::Collect against a fixed set of 200 drawable objects while the number and kind
 * of other objects vary. A BattleScene is built before the timed loop, so creating objects, meshes
 * and materials is not measured. Nothing moves between iterations: each one collects the same
 * scene again through the same camera, into the same WorldFrame.
 */
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/BenchScatter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/WorldFrame.h"

namespace {

// 200 renderers along a road in front of a battle camera (180 boxes in three materials, 10 of
// them glass, and 20 ribbons), among range(0) other objects. With range(1) = 0 the others are
// plain objects (transforms only); with 1 they are mesh renderers switched off.
struct BattleScene {
    explicit BattleScene(int others, bool disabledRenderers) {
        camera = Engine::GameObject::Create("Camera")->AddComponent<Engine::Camera>();
        camera->GetTransform()->SetPosition({0.0f, 12.0f, -15.0f});
        camera->GetTransform()->SetEulerAngles({40.0f, 0.0f, 0.0f});
        camera->SetFarClipPlane(200.0f);
        Engine::MeshBuilder builder;
        builder.AddBox({0.0f, 0.5f, 0.0f}, {2.0f, 1.0f, 4.0f});
        builder.AddCylinder({0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 2.0f}, 0.2f, 8);
        Engine::Mesh* car = builder.Build("Car");
        Engine::Material* paints[3] = {Engine::Material::Create("Blue"), Engine::Material::Create("Red"),
                                       Engine::Material::Create("Glass")};
        paints[2]->SetRenderQueue(Engine::Material::kTransparentQueue);
        // One scatter sequence serves both loops. The 200 drawn objects take their numbers first,
        // so the count of others does not shift their place in the sequence.
        Scatter scatter;
        for (int i = 0; i < 200; ++i) {
            auto* go = Engine::GameObject::Create("Drawn");
            go->GetTransform()->SetPosition({scatter.Next() * 20.0f - 10.0f, 0.0f, scatter.Next() * 60.0f});
            if (i < 180) {
                auto* r = go->AddComponent<Engine::MeshRenderer>();
                r->SetMesh(car);
                // The first ten boxes are glass; from i = 10 to 179 even indices get blue and odd
                // ones red, 85 of each.
                r->SetSharedMaterial(paints[i < 10 ? 2 : i % 2]);
            } else {
                auto* line = go->AddComponent<Engine::LineRenderer>();
                const Engine::Vector3 p = go->GetTransform()->Position();
                // The points are built from the object's own position, not as offsets from it: p =
                // (1, 0, 10) gives (1, 0, 10), (4, 1, 18) and (7, 0, 22).
                line->SetPositions({p, p + Engine::Vector3(3.0f, 1.0f, 8.0f), p + Engine::Vector3(6.0f, 0.0f, 12.0f)});
                line->SetStartWidth(0.3f);
                line->SetEndWidth(0.1f);
            }
        }
        for (int i = 0; i < others; ++i) {
            auto* go = Engine::GameObject::Create("Other");
            go->GetTransform()->SetPosition({scatter.Next() * 200.0f - 100.0f, 0.0f, scatter.Next() * 200.0f - 50.0f});
            if (disabledRenderers) {
                auto* r = go->AddComponent<Engine::MeshRenderer>();
                r->SetMesh(car);
                r->SetEnabled(false);
            }
        }
    }
    // Members are initialised before the constructor body runs, so the runtime already exists when
    // the first GameObject is created there.
    Engine::Runtime runtime;
    Engine::Camera* camera = nullptr;
};

// One camera's collection of the frame's draws (culling, styling, ribbons, sorting): the
// engine's share of drawing the world, without the OpenGL calls.
void BM_CollectWorld200Renderers(benchmark::State& state) {
    BattleScene scene(static_cast<int>(state.range(0)), state.range(1) != 0);
    Engine::RenderWorld* world = Engine::RenderWorld::Get();
    Engine::WorldFrame frame;
    for (auto _ : state) {
        frame.Collect(*scene.camera, *world);
        // Keeps the compiler from treating the collected draws as unused.
        benchmark::DoNotOptimize(frame.Draws().data());
    }
    // Read after the loop, so these describe the last collection, not a sum over iterations.
    state.counters["considered"] = frame.Considered();
    state.counters["visible"] = frame.Visible();
    state.counters["draws"] = static_cast<double>(frame.Draws().size());
}
// The first three cases raise only the number of plain objects; the last pair holds 20000 others
// and changes just whether they carry a switched-off renderer.
BENCHMARK(BM_CollectWorld200Renderers)
    ->Args({0, 0})
    ->Args({2000, 0})
    ->Args({20000, 0})
    ->Args({20000, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
