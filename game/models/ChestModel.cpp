/*
 * Builds a chest from a base, a lid and a lock, either as a live object or as a still picture, and
 * poses the live one. Create hangs the lid on a hinge object and adds an Animator and a
 * ChestModelPose; on each LateUpdate the pose reads the animator's state and progress and works
 * out lid angle, glow, lock size and shake from them. It finds the parts by the names Create gave
 * them, so a renamed part would stop moving. The picture repeats the same hinge and lock
 * positions, which must be changed in both places.
 */
#include "game/models/ChestModel.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureImages.h"
#include "engine/ui/Sprite.h"
#include "game/models/ModelPicture.h"
#include "game/models/ModelParts.h"

using Engine::Color;
using Engine::Vector3;

namespace {

const Color kWood{0.55f, 0.32f, 0.16f, 1.0f};
const Color kBand{0.78f, 0.62f, 0.22f, 1.0f};
const Color kDark{0.2f, 0.13f, 0.08f, 1.0f};
const Color kGlowColor{1.0f, 0.82f, 0.35f, 1.0f};

// Shared by the meshes, the hinge and the lock position, so a change here keeps the parts fitted
// together.
constexpr float kWidth = 2.4f, kDepth = 1.7f, kBaseHeight = 1.15f, kLidHeight = 0.7f;

void BuildBase(Engine::MeshBuilder& b) {
    b.SetColor(kWood);
    b.AddBox({0.0f, kBaseHeight * 0.5f, 0.0f}, {kWidth, kBaseHeight, kDepth});
    b.SetColor(kDark);
    b.AddBox({0.0f, kBaseHeight - 0.03f, 0.0f}, {kWidth - 0.2f, 0.06f, kDepth - 0.2f});  // the dark inside
    b.SetColor(kBand);
    // The bands are 0.06 deeper than the box and so stand out 0.03 at front and back; at equal
    // depth the two surfaces would flicker.
    for (float x : {-kWidth * 0.5f + 0.25f, kWidth * 0.5f - 0.25f})
        b.AddBox({x, kBaseHeight * 0.5f, 0.0f}, {0.22f, kBaseHeight + 0.04f, kDepth + 0.06f});
    b.AddBox({0.0f, 0.08f, 0.0f}, {kWidth + 0.06f, 0.16f, kDepth + 0.06f});
}

// The lid is built around its hinge: it runs from the hinge (z = 0) forward to z = kDepth.
void BuildLid(Engine::MeshBuilder& b) {
    b.SetColor(kWood);
    b.AddBox({0.0f, kLidHeight * 0.35f, kDepth * 0.5f}, {kWidth, kLidHeight * 0.7f, kDepth});
    // The rounded top's axis lies on the lid box's upper face, 0.49 above the hinge, and its
    // radius of 0.714 stays within the half depth of 0.85.
    b.AddCylinder({-kWidth * 0.5f, kLidHeight * 0.7f, kDepth * 0.5f}, {kWidth * 0.5f, kLidHeight * 0.7f, kDepth * 0.5f},
                  kDepth * 0.42f, 14);
    b.SetColor(kBand);
    for (float x : {-kWidth * 0.5f + 0.25f, kWidth * 0.5f - 0.25f}) {
        b.AddBox({x, kLidHeight * 0.35f, kDepth * 0.5f}, {0.22f, kLidHeight * 0.7f + 0.04f, kDepth + 0.06f});
        b.AddCylinder({x - 0.11f, kLidHeight * 0.7f, kDepth * 0.5f}, {x + 0.11f, kLidHeight * 0.7f, kDepth * 0.5f},
                      kDepth * 0.42f + 0.03f, 14);
    }
}

// Built around its own centre, so that scaling it in the pose shrinks it in place.
void BuildLock(Engine::MeshBuilder& b) {
    b.SetColor(kBand);
    b.AddBox({0.0f, 0.0f, 0.0f}, {0.42f, 0.5f, 0.14f});
    b.SetColor(kDark);
    b.AddBox({0.0f, -0.04f, 0.07f}, {0.08f, 0.18f, 0.02f});
}

// Eases in and out between 0 and 1, with 0.5 staying 0.5. The clamp matters: callers pass values
// outside the range to delay or hurry a movement.
float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// An ease that overshoots a little before it settles, as a lid thrown open does.
float OutBack(float t) {
    // Shifts t to run from -1 to 0, so the curve starts at 0 and ends exactly at 1. It peaks at
    // about 1.07 near t = 0.61, which carries the lid some 7% past its open angle.
    t = std::clamp(t, 0.0f, 1.0f) - 1.0f;
    constexpr float s = 1.4f;
    return t * t * ((s + 1.0f) * t + s) + 1.0f;
}

}  // namespace

Engine::GameObject* ChestModel::Create(Engine::Transform* parent) {
    Engine::GameObject* root = Engine::GameObject::Create("Chest", parent);
    Engine::Material* paint = ModelParts::Paint("Chest Paint");
    Engine::MeshBuilder base, lid, lock;
    BuildBase(base);
    BuildLid(lid);
    BuildLock(lock);
    ModelParts::MeshPart("Base", root->GetTransform(), base, paint);
    // An empty pivot on the base's upper rear edge. The lid's mesh starts at this origin, so
    // turning the pivot swings the lid about that edge.
    Engine::GameObject* hinge = Engine::GameObject::Create("Lid", root->GetTransform());
    hinge->GetTransform()->SetLocalPosition({0.0f, kBaseHeight, -kDepth * 0.5f});
    ModelParts::MeshPart("LidBody", hinge->GetTransform(), lid, paint);
    Engine::GameObject* clasp = ModelParts::MeshPart("Lock", root->GetTransform(), lock, paint);
    clasp->GetTransform()->SetLocalPosition({0.0f, kBaseHeight - 0.05f, kDepth * 0.5f + 0.08f});
    // Starts fully transparent; the pose sets the alpha from its first update on.
    Engine::GameObject* glow = ModelParts::Glow("Glow", root->GetTransform(), 3.2f, kGlowColor.WithAlpha(0.0f));
    glow->GetTransform()->SetLocalPosition({0.0f, kBaseHeight + 0.35f, 0.0f});
    root->AddComponent<Engine::Animator>()->LoadController(ControllerPath);
    root->AddComponent<ChestModelPose>();
    return root;
}

const Engine::Sprite* ChestModel::Picture(bool open) {
    const char* name = open ? OpenPicture : ClosedPicture;
    // The name is the key: open and closed pictures are registered apart, and later calls return
    // the known sprite.
    if (const Engine::Sprite* known = Engine::SpriteRegistry::Find(name)) return known;
    // Drawn when a window first uploads it, as the car portraits are: never headless.
    return Engine::TextureImages::RegisterLazySprite(name, PictureSize, PictureSize, [open] { return DrawPicture(open); });
}

Engine::TextureImage ChestModel::DrawPicture(bool open) {
    Engine::MeshBuilder base, lid, lock;
    BuildBase(base);
    BuildLid(lid);
    BuildLock(lock);
    Engine::Mesh* baseMesh = base.Build("Base");
    Engine::Mesh* lidMesh = lid.Build("LidBody");
    // The open picture shows no lock, just as the open state of the live chest hides it.
    Engine::Mesh* lockMesh = open ? nullptr : lock.Build("Lock");
    using Engine::Matrix4x4;
    using Engine::Quaternion;
    // The same pivot as in Create. The lid extends toward +z, so a negative turn about x lifts its
    // front edge.
    const Matrix4x4 hinge = Matrix4x4::TRS({0.0f, kBaseHeight, -kDepth * 0.5f},
                                           Quaternion::Euler(open ? -OpenLidAngle : 0.0f, 0.0f, 0.0f), {1.0f, 1.0f, 1.0f});
    // From the front, a little to the left and above, as the showroom's camera sees its chests.
    const Matrix4x4 view = Matrix4x4::TRS(
        {0.0f, 0.0f, 0.0f}, Quaternion::Euler(-22.0f, 0.0f, 0.0f) * Quaternion::Euler(0.0f, 200.0f, 0.0f), {1.0f, 1.0f, 1.0f});
    Engine::TextureImage image =
        ModelPicture::Draw({{baseMesh, Matrix4x4::Identity()},
                            {lidMesh, hinge},
                            {lockMesh, Matrix4x4::Translate({0.0f, kBaseHeight - 0.05f, kDepth * 0.5f + 0.08f})}},
                           view, PictureSize, PictureSize);
    // These meshes serve this one picture, so they are destroyed once it is drawn; the lock is
    // null for an open chest.
    for (Engine::Mesh* mesh : {baseMesh, lidMesh, lockMesh})
        if (mesh) Engine::Object::DestroyImmediate(mesh);
    return image;
}

void ChestModelPose::LateUpdate() {
    auto* animator = GetGameObject()->GetComponent<Engine::Animator>();
    if (!animator) return;
    const std::string_view state = animator->GetCurrentStateName(0);
    // Clamped so that the end pose holds if the state's time runs past 1.
    const float t = std::clamp(animator->GetCurrentStateNormalizedTime(0), 0.0f, 1.0f);
    // Swings between 0 and 1 about every 2.1 seconds, on unscaled time so that it goes on while
    // the game's time is slowed or stopped.
    const float pulse = 0.5f + 0.5f * std::sin(Engine::Time::UnscaledTime() * 3.0f);
    // The closed pose, which also serves for any state not named below: lid shut, lock at full
    // size, glow between 0.12 and 0.2.
    float lid = 0.0f, glow = 0.12f + 0.08f * pulse, lock = 1.0f, shake = 0.0f;
    if (state == ChestModel::OpeningState) {
        // It rattles, then the lid bursts open and the light pours out.
        shake = t < 0.3f ? std::sin(t * 90.0f) * 3.0f * (1.0f - t / 0.3f) : 0.0f;
        // Negative until t = 0.3, where the clamps in OutBack and Smooth keep the lid shut. At t =
        // 0.65 it is 0.5 and the lid is already at 1.05 times its open angle.
        const float open = (t - 0.3f) / 0.7f;
        lid = ChestModel::OpenLidAngle * OutBack(open);
        // The maximum keeps the idle glow from dropping out during the rattle; full light comes at
        // two thirds of the opening.
        glow = std::max(glow, Smooth(open * 1.5f));
        // Shrinks from t = 0.15 to 0.35, so the lock is nearly gone when the lid starts to move at
        // 0.3.
        lock = 1.0f - Smooth((t - 0.15f) / 0.2f);
    } else if (state == ChestModel::OpeningImmediatelyState) {
        // The quick version has no rattle and no overshoot, and its lock is gone halfway through.
        lid = ChestModel::OpenLidAngle * Smooth(t);
        glow = Smooth(t);
        lock = 1.0f - Smooth(t * 2.0f);
    } else if (state == ChestModel::OpenState) {
        lid = ChestModel::OpenLidAngle;
        glow = 0.7f + 0.2f * pulse;
        lock = 0.0f;
    }
    m_lidAngle = lid;
    m_glow = glow;
    Engine::Transform* root = GetGameObject()->GetTransform();
    if (Engine::Transform* hinge = root->Find("Lid")) hinge->SetLocalRotation(Engine::Quaternion::Euler(-lid, 0.0f, 0.0f));
    if (Engine::Transform* clasp = root->Find("Lock")) {
        clasp->SetLocalScale(Vector3(lock, lock, lock));
        // Hides the lock once it has shrunk to 1% and shows it again when a later state brings it
        // back.
        clasp->GetGameObject()->SetActive(lock > 0.01f);
    }
    if (Engine::Transform* light = root->Find("Glow"))
        if (auto* sprite = light->GetGameObject()->GetComponent<Engine::SpriteRenderer>())
            sprite->SetColor(kGlowColor.WithAlpha(glow));
    // The shake stays within 3 degrees and is zero outside the rattle, so writing it on every
    // update also sets the base straight again.
    if (Engine::Transform* body = root->Find("Base")) body->SetLocalRotation(Engine::Quaternion::Euler(0.0f, 0.0f, shake));
}
