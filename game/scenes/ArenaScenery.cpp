/*
 * Builds the land beside the road and keeps it moving. Build makes a root with a still ground and
 * two rows of strips, and lists the strips on a scroller that carries them along z; a trigger gate
 * at the near end passes a strip that meets it to an output point one whole row ahead. The strips'
 * meshes come from seeded random draws and are kept, with the ground and the material, in a
 * service of the current runtime.
 */
#include "game/scenes/ArenaScenery.h"

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "game/effects/EnviroObjTeleporter.h"
#include "game/effects/EnviroScroller.h"

using Engine::Color;
using Engine::Vector3;

namespace {

// A reproducible source of its own: the same seed gives the same strip.
class Scatter {
public:
    // The standard's minstd_rand turns a seed of 0 into 1, so without the added one the seeds 0
    // and 1 would give the same strip.
    explicit Scatter(uint32_t seed) : m_engine(seed + 1u) {}
    // Each call advances the one engine, so a strip depends on the order of its draws: a draw
    // added or moved in BuildSegment or AddTree changes what is placed after it.
    float Range(float min, float max) { return std::uniform_real_distribution<float>(min, max)(m_engine); }

private:
    std::minstd_rand m_engine;
};

const Color kGrass(0.33f, 0.48f, 0.24f, 1.0f);

// The crown must overlap the trunk: for h = 4 the trunk ends at 1.8, while the crown, centred at
// 2.8 and 2.6 tall, starts at 1.5.
void AddTree(Engine::MeshBuilder& b, Scatter& s, Vector3 at) {
    const float h = s.Range(3.0f, 6.5f);
    b.SetColor(Color(0.38f, 0.26f, 0.15f, 1.0f));
    b.AddCylinder(at, at + Vector3(0.0f, h * 0.45f, 0.0f), 0.25f, 6);
    const float shade = s.Range(0.0f, 0.12f);
    b.SetColor(Color(0.16f + shade, 0.42f + shade, 0.17f, 1.0f));
    b.AddWedge(at + Vector3(0.0f, h * 0.7f, 0.0f), {h * 0.55f, h * 0.65f, h * 0.55f}, 0.25f);
}

// One strip of countryside on the side of `side` (+1 for +x, -1 for -x), from InnerEdge
// outwards, SegmentLength along z around its origin: fields, a wood near the road, rolling
// hills further out.
Engine::Mesh* BuildSegment(uint32_t seed, float side) {
    Scatter s(seed);
    Engine::MeshBuilder b;
    // With a half of 25, the loops that step by 12.5 and 25 run four times and twice; the 0.01
    // taken off their limit keeps a rounding error from adding a pass.
    const float half = ArenaScenery::SegmentLength * 0.5f;
    // Fields of a few shades, just above the ground.
    for (float z = -half; z < half - 0.01f; z += 12.5f) {
        const float x = s.Range(ArenaScenery::InnerEdge + 10.0f, 90.0f);
        const float tone = s.Range(-0.05f, 0.08f);
        b.SetColor(Color(0.4f + tone, 0.5f + tone * 0.5f, 0.22f, 1.0f));
        b.AddQuad({side * x, 0.01f, z + 6.25f}, {s.Range(14.0f, 30.0f), 12.0f});
    }
    // Woods along the road.
    for (int i = 0; i < 14; ++i)
        AddTree(b, s, {side * s.Range(ArenaScenery::InnerEdge + 1.0f, 60.0f), 0.0f, s.Range(-half + 1.0f, half - 1.0f)});
    // Rocks.
    for (int i = 0; i < 4; ++i) {
        const float r = s.Range(0.8f, 2.0f);
        b.SetColor(Color(0.48f, 0.46f, 0.43f, 1.0f));
        b.AddWedge({side * s.Range(ArenaScenery::InnerEdge + 2.0f, 80.0f), r * 0.3f, s.Range(-half, half)},
                   {r * 1.6f, r, r * 1.3f}, 0.45f);
    }
    // Hills beyond, long low wedges whose crests face the road.
    for (float z = -half; z < half - 0.01f; z += 25.0f) {
        const float height = s.Range(6.0f, 16.0f);
        // A hill is 40 wide, so a centre at most 145 out keeps its far side at 165, within
        // OuterEdge.
        const float x = s.Range(100.0f, ArenaScenery::OuterEdge - 25.0f);
        b.SetColor(Color(0.27f, 0.42f + s.Range(0.0f, 0.08f), 0.2f, 1.0f));
        // A depth of 26 in steps of 25 laps the hills over each other, also across the joint
        // between two strips.
        b.AddWedge({side * x, height * 0.5f, z + 12.5f}, {40.0f, height, 26.0f}, 0.35f);
        // 24 in from the hill's centre is 4 in front of its foot, so the tree is not buried in the
        // slope.
        AddTree(b, s, {side * (x - 24.0f), 0.0f, z + s.Range(2.0f, 23.0f)});
    }
    return b.Build("Scenery Segment");
}

// The meshes and material of the scenery, made once per engine and reused by every battle.
class SceneryAssets : public Engine::RuntimeService {
public:
    // Strip `index` of the side of `side`.
    Engine::Mesh* Segment(int index, int side) {
        // Both sides share one list, right strips in even slots and left ones in odd: index 3 on
        // the left is slot 7 and gets seed 48, so no two strips share a seed.
        const std::size_t slot = static_cast<std::size_t>(index * 2 + (side < 0 ? 1 : 0));
        if (m_segments.size() <= slot) m_segments.resize(slot + 1);
        // Taken after the resize, which may move the elements and would leave an earlier reference
        // dangling.
        Engine::Handle<Engine::Mesh>& mesh = m_segments[slot];
        if (!mesh) mesh = BuildSegment(41u + static_cast<uint32_t>(slot), static_cast<float>(side));
        return mesh.Get();
    }
    Engine::Mesh* Ground() {
        if (!m_ground) {
            Engine::MeshBuilder b;
            b.SetColor(kGrass);
            b.AddQuad({0.0f, -0.06f, 0.0f}, {1600.0f, 1600.0f});
            m_ground = b.Build("Ground");
        }
        return m_ground.Get();
    }
    Engine::Material* Paint() {
        if (!m_paint) {
            m_paint = Engine::Material::Create("Scenery", "Standard");
            // The colours are in the meshes, set through the builder; white leaves them unchanged,
            // so one material serves the ground and all strips.
            m_paint->SetMainColor(Color::White());
        }
        return m_paint.Get();
    }

private:
    std::vector<Engine::Handle<Engine::Mesh>> m_segments;
    Engine::Handle<Engine::Mesh> m_ground;
    Engine::Handle<Engine::Material> m_paint;
};

SceneryAssets& Assets() { return Engine::Runtime::Current()->GetService<SceneryAssets>(); }

Engine::GameObject* Drawn(const char* name, Engine::Transform* parent, Engine::Mesh* mesh) {
    Engine::GameObject* object = Engine::GameObject::Create(name, parent);
    auto* renderer = object->AddComponent<Engine::MeshRenderer>();
    renderer->SetMesh(mesh);
    renderer->SetSharedMaterial(Assets().Paint());
    return object;
}

}  // namespace

Engine::GameObject* ArenaScenery::Build(float roadSpeed) {
    Engine::GameObject* root = Engine::GameObject::Create(RootName);
    Engine::Transform* node = root->GetTransform();
    Drawn(GroundName, node, Assets().Ground());

    const int32_t layer = Engine::LayerMask::NameToLayer(SceneryLayerName);
    const float stretch = SegmentLength * static_cast<float>(SegmentsPerSide);
    Engine::DeferActivation defer;
    auto* scroller = root->AddComponent<EnviroScroller>();
    scroller->m_setObjectSpeedBasedOnTextureSpeed = false;
    // The speed's sign goes into the direction and its size into the scroll speed: -12 becomes 12
    // units per second towards -z.
    scroller->m_objectScrollDirection = {0.0f, 0.0f, roadSpeed < 0.0f ? -1.0f : 1.0f};
    scroller->m_objectScrollSpeed = std::abs(roadSpeed);
    for (int side : {-1, 1})
        for (int i = 0; i < SegmentsPerSide; ++i) {
            const std::string name = std::string(side < 0 ? "Left" : "Right") + "Segment_" + std::to_string(i);
            Engine::GameObject* segment = Drawn(name.c_str(), node, Assets().Segment(i, side));
            segment->SetLayer(layer);
            // Strip centres run from -130 to 220. The 0.6 puts the first near edge at -155, five
            // units short of the gate, where 0.5 would have it touching at the start.
            const float z = TeleportZ + SegmentLength * (static_cast<float>(i) + 0.6f);
            segment->GetTransform()->SetPosition({0.0f, 0.0f, z});
            auto* extent = segment->AddComponent<Engine::BoxCollider>();
            // The box covers the strip's full length whatever was scattered on it, so its near
            // edge alone decides when it meets the gate.
            extent->SetCenter({static_cast<float>(side) * (InnerEdge + OuterEdge) * 0.5f, 0.5f, 0.0f});
            extent->SetSize({OuterEdge - InnerEdge, 1.0f, SegmentLength});
            scroller->m_objectsToScroll.emplace_back(segment);
        }

    // A strip whose near edge reaches the gate has left the view; it goes on at the far end.
    Engine::GameObject* gate = Engine::GameObject::Create(TeleporterName, node);
    gate->GetTransform()->SetPosition({0.0f, 0.0f, TeleportZ - 5.0f});
    auto* area = gate->AddComponent<Engine::BoxCollider>();
    area->SetIsTrigger(true);
    // 360 across takes in both sides' strips, which reach 170 out; 10 along z puts the gate's far
    // face exactly at TeleportZ.
    area->SetSize({2.0f * OuterEdge + 20.0f, 4.0f, 10.0f});
    Engine::GameObject* output = Engine::GameObject::Create("SceneryTeleporterOutput", node);
    // The distance between gate and output must equal the row's length of 400: a strip caught with
    // its centre at -135 goes to 265, which is 50 beyond the last one, by then at 215.
    output->GetTransform()->SetPosition({0.0f, 0.0f, TeleportZ - 5.0f + stretch});
    auto* teleporter = gate->AddComponent<EnviroObjTeleporter>();
    teleporter->m_teleporterOutput = output->GetTransform();
    // Must be the layer given to the strips above, or the gate would not pick them out.
    teleporter->m_teleportMask = Engine::LayerMask::LayerBit(layer);
    return root;
}
