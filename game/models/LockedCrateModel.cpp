/*
 * Builds a crate from six separately movable panels and, in each late update, poses them from the
 * animator's state and time. The face table drives both halves: Create names each panel after its
 * index in the table, and LateUpdate finds it by that name and reads the same entry to know which
 * way it flies. The pose component keeps no state of its own; an exploding panel's place, turn and
 * size follow from the normalized time alone, so a skipped frame does no lasting harm.
 */
#include "game/models/LockedCrateModel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/SpriteRenderer.h"
#include "game/models/ModelParts.h"

using Engine::Color;
using Engine::Vector3;

namespace {

const Color kPlank{0.62f, 0.45f, 0.26f, 1.0f};
const Color kBatten{0.36f, 0.24f, 0.13f, 1.0f};
const Color kSteel{0.62f, 0.64f, 0.68f, 1.0f};
const Color kFlash{1.0f, 0.9f, 0.6f, 1.0f};

// Full outer size of the panel box, without battens and locks. The face table below reads it while
// being initialised, so it has to stay defined first.
const Vector3 kSize{3.8f, 4.4f, 6.6f};
constexpr float kThick = 0.16f;

// A panel's outward direction, and the size of its face (across, up) as seen from outside.
struct Face {
    Vector3 normal;
    Vector3 extent;  // full size of the panel box
};

// The order is the panel numbering: entry i is "Panel" plus i, so Create and LateUpdate must both
// index this table.
const std::array<Face, 6> kFaces{{
    {{1.0f, 0.0f, 0.0f}, {kThick, kSize.y, kSize.z}},
    {{-1.0f, 0.0f, 0.0f}, {kThick, kSize.y, kSize.z}},
    {{0.0f, 1.0f, 0.0f}, {kSize.x, kThick, kSize.z}},
    {{0.0f, -1.0f, 0.0f}, {kSize.x, kThick, kSize.z}},
    {{0.0f, 0.0f, 1.0f}, {kSize.x, kSize.y, kThick}},
    {{0.0f, 0.0f, -1.0f}, {kSize.x, kSize.y, kThick}},
}};

Vector3 Mul(Vector3 a, Vector3 b) { return Vector3(a.x * b.x, a.y * b.y, a.z * b.z); }
Vector3 Abs(Vector3 v) { return Vector3(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)); }

// One panel, built around its own centre: planks with a batten frame and a diagonal brace;
// the side and front panels carry a padlock.
void BuildPanel(Engine::MeshBuilder& b, const Face& face, bool padlock) {
    const Vector3 n = face.normal;
    // One on the two axes that lie in the face and zero along the normal: a normal of (1, 0, 0)
    // gives (0, 1, 1).
    const Vector3 flat = Vector3(1.0f, 1.0f, 1.0f) - Abs(n);
    b.SetColor(kPlank);
    b.AddBox({0.0f, 0.0f, 0.0f}, face.extent);
    // The battens stand out from the face, along its edges.
    b.SetColor(kBatten);
    // Battens are centred 0.096 out and 0.08 deep, so they span 0.056 to 0.136: sunk a little into
    // the panel, whose surface is at 0.08, and proud of it outside.
    const Vector3 out = n * (kThick * 0.6f);
    const float edge = 0.3f;
    for (int axis = 0; axis < 3; ++axis) {
        // The exact comparison works because the normals hold only 0 and 1 or -1.
        if (flat[axis] == 0.0f) continue;
        for (float side : {-1.0f, 1.0f}) {
            Vector3 centre = out;
            // Pulled in by half its width so the batten ends flush with the panel: along z, 3.3 -
            // 0.15 = 3.15.
            centre[axis] = side * (face.extent[axis] * 0.5f - edge * 0.5f);
            Vector3 size = Mul(face.extent, flat) + Abs(n) * (kThick * 0.5f);
            size[axis] = edge;
            b.AddBox(centre, size);
        }
    }
    if (!padlock) return;
    b.SetColor(kSteel);
    const Vector3 lockOut = n * (kThick * 0.9f + 0.12f);
    b.AddBox(lockOut + Vector3(0.0f, -0.2f, 0.0f), Abs(n) * 0.2f + flat * 0.8f - Vector3(0.0f, 0.15f, 0.0f) * flat.y);
    // The horizontal direction within the face, which spaces the two shackle legs; it assumes an
    // upright panel.
    const Vector3 across = n.x != 0.0f ? Vector3(0.0f, 0.0f, 1.0f) : Vector3(1.0f, 0.0f, 0.0f);
    for (float side : {-1.0f, 1.0f})
        b.AddBox(lockOut + across * (0.28f * side) + Vector3(0.0f, 0.35f, 0.0f), Abs(n) * 0.12f + across * 0.1f + Vector3(0.0f, 0.5f, 0.0f));
    // 0.66 wide to cover both legs: twice 0.28 between centres plus one leg's 0.1.
    b.AddBox(lockOut + Vector3(0.0f, 0.6f, 0.0f), Abs(n) * 0.12f + across * 0.66f + Vector3(0.0f, 0.1f, 0.0f));
}

float Clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }

}  // namespace

Engine::GameObject* LockedCrateModel::Create(Engine::Transform* parent) {
    Engine::GameObject* root = Engine::GameObject::Create("LockedCrate", parent);
    Engine::Material* paint = ModelParts::Paint("Crate Paint");
    Engine::GameObject* panels = Engine::GameObject::Create("Panels", root->GetTransform());
    panels->GetTransform()->SetLocalPosition({0.0f, kSize.y * 0.5f, 0.0f});
    for (int i = 0; i < PanelCount; ++i) {
        const Face& face = kFaces[static_cast<std::size_t>(i)];
        Engine::MeshBuilder builder;
        // True for both x faces and the +z face; the top, bottom and back get no lock.
        BuildPanel(builder, face, face.normal.y == 0.0f && face.normal.z >= 0.0f);
        const std::string name = "Panel" + std::to_string(i);
        Engine::GameObject* panel = ModelParts::MeshPart(name.c_str(), panels->GetTransform(), builder, paint);
        // Half a thickness inside the outer size, so the panel's outer surface lands on it: 1.82 +
        // 0.08 = 1.9 along x. LateUpdate repeats this sum as the rest position.
        panel->GetTransform()->SetLocalPosition(Mul(face.normal, (kSize - Vector3(kThick, kThick, kThick)) * 0.5f));
    }
    Engine::GameObject* flash = ModelParts::Glow("Glow", root->GetTransform(), 9.0f, kFlash.WithAlpha(0.0f));
    flash->GetTransform()->SetLocalPosition({0.0f, kSize.y * 0.5f, kSize.z * 0.5f + 0.5f});
    root->AddComponent<Engine::Animator>()->LoadController(ControllerPath);
    root->AddComponent<LockedCrateModelPose>();
    return root;
}

void LockedCrateModelPose::LateUpdate() {
    auto* animator = GetGameObject()->GetComponent<Engine::Animator>();
    Engine::Transform* panels = GetGameObject()->GetTransform()->Find("Panels");
    if (!animator || !panels) return;
    const std::string_view state = animator->GetCurrentStateName(LockedCrateModel::ExplosionLayer);
    const float t = Clamp01(animator->GetCurrentStateNormalizedTime(LockedCrateModel::ExplosionLayer));
    const bool exploding = state == LockedCrateModel::ExplosionState;
    const bool gone = state == LockedCrateModel::ExplodedState;
    panels->GetGameObject()->SetActive(!gone);
    float flash = 0.0f;
    if (exploding) {
        // A swell over the first tenth, then the panels fly out along their normals, rising and
        // falling, tumbling and shrinking to nothing.
        const float swell = 1.0f + 0.12f * std::sin(Clamp01(t / 0.12f) * 3.14159265f * 0.5f);
        // Stays 0 until t = 0.1 and reaches 1 at the end; t = 0.55 gives 0.5.
        const float fly = Clamp01((t - 0.1f) / 0.9f);
        for (int i = 0; i < LockedCrateModel::PanelCount; ++i) {
            Engine::Transform* panel = panels->Find("Panel" + std::to_string(i));
            if (!panel) continue;
            const Vector3 n = kFaces[static_cast<std::size_t>(i)].normal;
            // The swell pushes the panels apart without enlarging them: 1.82 along x becomes about
            // 2.04 at full swell.
            const Vector3 rest = Mul(n, (kSize - Vector3(kThick, kThick, kThick)) * 0.5f) * swell;
            const float distance = fly * 9.0f;
            // Peaks at 1 when fly is a third, is back to 0 at two thirds and ends at -3. The
            // bottom panel skips the arc and goes straight down.
            const float rise = (n.y < 0.0f ? 0.0f : 6.0f * fly - 9.0f * fly * fly);
            panel->SetLocalPosition(rest + n * distance + Vector3(0.0f, rise, 0.0f));
            const Vector3 spin = Vector3(n.z, n.x + n.y, n.x) * (fly * 240.0f);
            panel->SetLocalRotation(Engine::Quaternion::Euler(spin));
            // Full size until fly is 0.5, then down to zero at 1, so hiding the panels afterwards
            // causes no visible jump.
            const float scale = 1.0f - Clamp01((fly - 0.5f) / 0.5f);
            panel->SetLocalScale(Vector3(scale, scale, scale));
        }
        // Rises to full at t = 0.08 and fades out by t = 0.58.
        flash = t < 0.08f ? t / 0.08f : Clamp01(1.0f - (t - 0.08f) / 0.5f);
    } else if (!gone) {
        // Unscaled time keeps the sway going when game time is slowed or stopped. An explosion
        // starts from the last sway angle, which stays on the parent.
        const float sway = std::sin(Engine::Time::UnscaledTime() * 1.6f) * 1.2f;
        panels->SetLocalRotation(Engine::Quaternion::Euler(0.0f, 0.0f, sway));
    }
    // Written in every state, so the flash returns to zero alpha once the explosion is over.
    if (Engine::Transform* glow = GetGameObject()->GetTransform()->Find("Glow"))
        if (auto* sprite = glow->GetGameObject()->GetComponent<Engine::SpriteRenderer>()) sprite->SetColor(kFlash.WithAlpha(flash));
}
