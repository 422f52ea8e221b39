/*
 * Builds the showroom under one root object, swaps what stands on its stage and turns the camera
 * on or off with the page in front. Each build notes the asset store's count first and afterwards
 * claims whatever was added, so the floor's assets and the shown model's can be freed separately.
 * Showing anything empties the stage first, and the per-frame step turns it only for a car. Once
 * started, a routine waits for the screen manager and then subscribes to its switches until the
 * showroom is destroyed.
 */
#include "game/scenes/MetaShowroom.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/render/AssetStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Lighting.h"
#include "engine/render/MeshBuilder.h"
#include "game/meta_ui/CanvasScreen.h"
#include "game/meta_ui/CanvasScreenManager.h"
#include "game/models/CarModels.h"
#include "game/models/ChestModel.h"
#include "game/models/LockedCrateModel.h"
#include "game/models/ModelParts.h"
#include "game/progression/MetaCar.h"
#include "game/ui_kit/Theme.h"

namespace {

constexpr const char* kCarPrefix = "Car_";
constexpr const char* kCameraName = "Main Camera";

// Moves each channel the given fraction of the way to white: 0.2 with an amount of 0.18 becomes
// 0.2 + 0.8 * 0.18 = 0.344. The alpha is set to 1 whatever the input has.
Engine::Color Lifted(Engine::Color c, float amount) {
    return Engine::Color(c.r + (1.0f - c.r) * amount, c.g + (1.0f - c.g) * amount, c.b + (1.0f - c.b) * amount, 1.0f);
}

void BuildFloor(Engine::Transform* parent) {
    const Engine::Color base = Theme::Colors().background;
    Engine::MeshBuilder floor;
    floor.SetColor(Lifted(base, 0.08f));
    floor.AddQuad({0.0f, -0.02f, 0.0f}, {600.0f, 600.0f});
    // The turntable: a low disc with a lit rim in the interface's accent.
    floor.SetColor(Lifted(base, 0.18f));
    floor.AddCylinder({0.0f, -0.02f, 0.0f}, {0.0f, 0.12f, 0.0f}, 6.2f, 48);
    floor.SetColor(Theme::Colors().neutral);
    // The rim is wider than the disc (6.45 against 6.2) but lower (0.08 against 0.12), so only a
    // ring 0.25 wide shows around it.
    floor.AddCylinder({0.0f, -0.02f, 0.0f}, {0.0f, 0.08f, 0.0f}, 6.45f, 48);
    ModelParts::MeshPart("Floor", parent, floor, ModelParts::Paint("Showroom Floor"));
}

}  // namespace

MetaShowroom* MetaShowroom::Build() {
    // Taken before anything is built, so that the Keep below claims all the floor's assets.
    const std::size_t mark = Engine::AssetStore::Current().AssetCount();
    Engine::GameObject* root = Engine::GameObject::Create(ObjectName);
    // Three quarters from the front and above, the stage a little high in the picture so that
    // the screens' lower panels leave it in view.
    Engine::GameObject* eye = Engine::GameObject::Create(kCameraName, root->GetTransform());
    // The aim lies 1.4 below the floor's origin, which is what lifts the stage in the picture.
    const Engine::Vector3 at{10.5f, 7.5f, 15.5f}, aim{0.0f, -1.4f, 0.0f};
    eye->GetTransform()->SetPosition(at);
    eye->GetTransform()->SetRotation(Engine::Quaternion::LookRotation(aim - at));
    eye->SetTag(Engine::Camera::kMainCameraTag);
    auto* camera = eye->AddComponent<Engine::Camera>();
    camera->SetClearFlags(Engine::CameraClearFlags::SolidColor);
    camera->SetBackgroundColor(Theme::Colors().background);
    camera->SetFieldOfView(40.0f);

    Engine::GameObject* sun = Engine::GameObject::Create("Light", root->GetTransform());
    // From above and behind the camera's left shoulder, so the faces it sees are lit.
    sun->GetTransform()->SetRotation(Engine::Quaternion::Euler(50.0f, 200.0f, 0.0f));
    auto* light = sun->AddComponent<Engine::Light>();
    light->SetType(Engine::LightType::Directional);
    light->SetIntensity(0.75f);

    BuildFloor(root->GetTransform());
    // The stage is an empty node beside the floor, not above it, so turning or emptying it leaves
    // the floor and the camera alone.
    Engine::GameObject::Create(StageName, root->GetTransform());
    auto* showroom = root->AddComponent<MetaShowroom>();
    Keep(mark, showroom->m_ownAssets);
    return showroom;
}

// Claims everything the store adopted since the mark, whoever made it, so no unrelated asset
// should be made between taking the mark and this call.
void MetaShowroom::Keep(std::size_t mark, std::vector<Engine::Handle<Engine::RenderAsset>>& into) {
    for (Engine::RenderAsset* asset : Engine::AssetStore::Current().AdoptedSince(mark)) into.emplace_back(asset);
}

// The handles let an asset that is already gone be skipped, and the emptied list makes a second
// call harmless.
void MetaShowroom::Free(std::vector<Engine::Handle<Engine::RenderAsset>>& assets) {
    for (const auto& asset : assets)
        if (asset) Engine::Object::Destroy(asset.Get());
    assets.clear();
}

void MetaShowroom::OnDestroy() {
    // Unsubscribes only if FollowScreens got as far as subscribing, and only while there is still
    // a manager to unsubscribe from.
    if (m_followingScreens && CanvasScreenManager::Initialized())
        CanvasScreenManager::Instance()->ScreenSwitched().Remove(this, &MetaShowroom::OnScreenSwitched);
    m_followingScreens = false;
    Free(m_shownAssets);
    Free(m_ownAssets);
}

// Found by name under the root on each call, so callers must allow for null.
Engine::Camera* MetaShowroom::ShowroomCamera() const {
    Engine::Transform* eye = GetGameObject()->GetTransform()->Find(kCameraName);
    return eye ? eye->GetGameObject()->GetComponent<Engine::Camera>() : nullptr;
}

bool MetaShowroom::WorldShown() const {
    const Engine::Camera* camera = ShowroomCamera();
    return camera && camera->Enabled();
}

void MetaShowroom::Start() { StartRoutine(FollowScreens()); }

Engine::Routine MetaShowroom::FollowScreens() {
    // The manager is built with the scene's screens, after the showroom: waited for, never made.
    while (!CanvasScreenManager::Initialized()) co_await Engine::NextFrame();
    CanvasScreenManager* manager = CanvasScreenManager::Instance();
    // Subscribed before the current page is read, so the showroom hears of later switches
    // whichever branch is taken below.
    manager->ScreenSwitched().Add(this, &MetaShowroom::OnScreenSwitched);
    m_followingScreens = true;
    // A switch under way reports its page when it lands; else the page shown now decides.
    if (!manager->IsSwitching())
        if (VL::ScreenSystem::Screen* current = manager->Current()) ShowWorldFor(current);
}

void MetaShowroom::OnScreenSwitched(VL::ScreenSystem::Screen*, VL::ScreenSystem::Screen* to) { ShowWorldFor(to); }

// A null page, or one that is not a CanvasScreen, fails the cast and so shows the world; a
// CanvasScreen decides for itself.
void MetaShowroom::ShowWorldFor(const VL::ScreenSystem::Screen* page) {
    const auto* canvasPage = dynamic_cast<const CanvasScreen*>(page);
    // Without a page of the meta game in front there is nothing to hide the world behind.
    const bool shown = !canvasPage || canvasPage->ShowsWorld();
    if (Engine::Camera* camera = ShowroomCamera()) camera->SetEnabled(shown);
}

Engine::GameObject* MetaShowroom::Stage() const {
    Engine::Transform* stage = GetGameObject()->GetTransform()->Find(StageName);
    return stage ? stage->GetGameObject() : nullptr;
}

// Brings the stage back to its starting state: assets freed, name emptied, turning stopped,
// children destroyed. Both Show methods rely on this and set only what differs.
void MetaShowroom::Clear() {
    Free(m_shownAssets);
    m_shown.clear();
    m_turning = false;
    if (Engine::GameObject* stage = Stage()) {
        Engine::Transform* node = stage->GetTransform();
        // Counted down so that a child leaving the list cannot shift the ones still to be visited.
        for (std::size_t i = node->ChildCount(); i-- > 0;) Engine::Object::Destroy(node->GetChild(i)->GetGameObject());
        // A car leaves the stage at whatever angle it had turned to; without the reset a row of
        // chests would stand askew.
        stage->GetTransform()->SetLocalRotation(Engine::Quaternion::Identity());
    }
}

void MetaShowroom::ShowCar(const MetaCar* car) {
    Clear();
    Engine::GameObject* stage = Stage();
    if (!car || !stage) return;
    const std::size_t mark = Engine::AssetStore::Current().AssetCount();
    std::string name = car->metaID();
    // The models are looked up without the prefix: "Car_X" is searched as "X", and an ID without
    // the prefix is used whole.
    if (name.starts_with(kCarPrefix)) name = name.substr(std::string_view(kCarPrefix).size());
    if (!car->unlocked()) {
        constexpr float scale = LockedCrateModel::ShowroomScale;
        LockedCrateModel::Create(stage->GetTransform())->GetTransform()->SetLocalScale({scale, scale, scale});
        m_shown = LockedCrateModel::ControllerPath;
    } else if (std::optional<CarModel> model = CarModelFromName(name)) {
        CarModelBuilder::Create(*model, Theme::Colors().neutral, stage->GetTransform());
        m_shown = name;
    }
    Keep(mark, m_shownAssets);
    // An unlocked car whose name matches no model leaves the name empty, so the bare stage does
    // not turn.
    m_turning = !m_shown.empty();
}

void MetaShowroom::ShowChests(int count) {
    Clear();
    Engine::GameObject* stage = Stage();
    if (!stage || count <= 0) return;
    const std::size_t mark = Engine::AssetStore::Current().AssetCount();
    const float spacing = 3.4f;
    for (int i = 0; i < count; ++i) {
        Engine::GameObject* chest = ChestModel::Create(stage->GetTransform());
        // Centres the row on the stage: three chests stand at -3.4, 0 and 3.4, two at -1.7 and
        // 1.7. The height of 0.12 is the top of the turntable's disc.
        chest->GetTransform()->SetLocalPosition({(static_cast<float>(i) - static_cast<float>(count - 1) * 0.5f) * spacing, 0.12f, 0.0f});
        // Turned a little toward the camera, which stands to the right.
        chest->GetTransform()->SetLocalRotation(Engine::Quaternion::Euler(0.0f, 30.0f, 0.0f));
    }
    Keep(mark, m_shownAssets);
    // Turning stays off, as Clear left it, so the chests keep facing the camera.
    m_shown = ChestModel::ControllerPath;
}

// Unscaled time keeps the car turning at the same pace whatever the game's time scale; at 14
// degrees a second a full turn takes about 26 seconds.
void MetaShowroom::Update() {
    if (!m_turning) return;
    if (Engine::GameObject* stage = Stage())
        stage->GetTransform()->Rotate(Engine::Vector3(0.0f, TurnSpeed * Engine::Time::UnscaledDeltaTime(), 0.0f));
}
