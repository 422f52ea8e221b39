/*
 * Fits a world-space canvas to an orthographic camera's view and caches the development screen
 * size from the project preferences. OnEnable looks up the canvas and rect and adjusts at once;
 * LateUpdate adjusts again. Both go through Adjust, which picks a camera and then either drives
 * the rect or releases it. The development size is static, so all instances share it, and its
 * getters and setters load it before use.
 */
#include "framework/scene_system/CanvasWorldOverlay.h"

#include "engine/core/GameObject.h"
#include "framework/utils/ProjectPrefs.h"

namespace VL::SceneSystem {

bool CanvasWorldOverlay::s_DevelopmentInitialized = false;
int CanvasWorldOverlay::s_DevelopmentWidth = DefaultDevelopmentWidth;
int CanvasWorldOverlay::s_DevelopmentHeight = DefaultDevelopmentHeight;

int CanvasWorldOverlay::DevelopmentWidth() {
    InitDevelopment();
    return s_DevelopmentWidth;
}

void CanvasWorldOverlay::SetDevelopmentWidth(int value) {
    // Load before comparing: with 800 stored and nothing read yet, setting 1024 would match the
    // default and return without storing it.
    InitDevelopment();
    if (value == s_DevelopmentWidth) return;
    s_DevelopmentWidth = value;
    VL::Utils::ProjectPrefs::SetInt(DevelopmentWidthKey, value);
}

int CanvasWorldOverlay::DevelopmentHeight() {
    InitDevelopment();
    return s_DevelopmentHeight;
}

void CanvasWorldOverlay::SetDevelopmentHeight(int value) {
    InitDevelopment();
    if (value == s_DevelopmentHeight) return;
    s_DevelopmentHeight = value;
    VL::Utils::ProjectPrefs::SetInt(DevelopmentHeightKey, value);
}

void CanvasWorldOverlay::InitDevelopment() {
    if (s_DevelopmentInitialized) return;
    s_DevelopmentInitialized = true;
    s_DevelopmentWidth = VL::Utils::ProjectPrefs::GetInt(DevelopmentWidthKey, s_DevelopmentWidth);
    s_DevelopmentHeight = VL::Utils::ProjectPrefs::GetInt(DevelopmentHeightKey, s_DevelopmentHeight);
}

void CanvasWorldOverlay::ResetDevelopment() {
    // Clears only the cached state; the stored preferences stay, so the next getter or setter
    // reads them again.
    s_DevelopmentInitialized = false;
    s_DevelopmentWidth = DefaultDevelopmentWidth;
    s_DevelopmentHeight = DefaultDevelopmentHeight;
}

void CanvasWorldOverlay::OnEnable() {
    canvas = GetGameObject()->GetComponent<Engine::Canvas>();
    layoutRect = Engine::RectTransform::Of(GetGameObject());
    Adjust();
}

void CanvasWorldOverlay::LateUpdate() {
    Adjust();
    if (m_AdjustOnAwake) SetEnabled(false);
}

void CanvasWorldOverlay::OnDisable() { SetTracked(false); }

void CanvasWorldOverlay::Adjust() {
    Engine::Canvas* c = canvas.Get();
    const Engine::Camera* camera = nullptr;
    // The cast gives null for a missing world camera as well as for one of another type, and both
    // cases fall back to the main camera.
    if (c) camera = dynamic_cast<const Engine::Camera*>(c->WorldCamera().Get());
    if (!camera) camera = Engine::Camera::Main();
    if (CheckConditions(camera))
        AdjustToCamera(camera);
    else
        SetTracked(false);
}

bool CanvasWorldOverlay::CheckConditions(const Engine::Camera* camera) const {
    const Engine::Canvas* c = canvas.Get();
    // The null tests come first because the later terms dereference the canvas and the camera.
    return camera && c && layoutRect && c->IsRootCanvas() && c->GetRenderMode() == Engine::RenderMode::WorldSpace &&
           camera->Orthographic();
}

void CanvasWorldOverlay::AdjustToCamera(const Engine::Camera* camera) {
    SetTracked(true);
    Engine::RectTransform* rect = layoutRect.Get();
    const float size = camera->OrthographicSize();
    // With both anchors on one point, the size delta below is the rect's full size and not an
    // offset from its parent's size.
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetLocalScale({1.0f, 1.0f, 1.0f});
    // The orthographic size is half the view's height: size 5 with aspect 1.5 gives 15 by 10.
    rect->SetSizeDelta({2.0f * size * camera->Aspect(), 2.0f * size});
    Engine::Vector3 eye = camera->GetTransform()->Position();
    rect->SetPosition({eye.x, eye.y, 0.0f});
}

void CanvasWorldOverlay::SetTracked(bool value) {
    if (value == tracked) return;
    tracked = value;
    // Releasing assigns an empty handle, so DrivenRect then returns null while layoutRect stays
    // usable for a later Adjust.
    rectTracker = value ? layoutRect : Engine::Handle<Engine::RectTransform>();
}

}  // namespace VL::SceneSystem
