/*
 * Shows a fraction either as a slider on a canvas or as a radial image. The slider kind is placed
 * from outside: SetPosition shifts a world point, projects it and hands the result to
 * SetPositionCanvas. The circular kind turns itself in Update. Each Awake records the size that
 * later calls scale against, the rest width or the full fill, so it has to run before those calls
 * change it.
 */
#include "game/battle_ui/StatBar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/battle/CameraManager.h"
#include "game/battle/GameSettingsManager.h"
#include "game/battle_ui/HudWaits.h"

namespace {

// Null means no settings: callers then apply no offset and hide nothing.
const GameSettingsData* Settings() {
    if (!GameSettingsManager::Initialized()) return nullptr;
    return GameSettingsManager::Instance()->Data();
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

void SetImageEnabled(Engine::Image* image, bool enabled) {
    if (image) image->SetEnabled(enabled);
}

Engine::Image* ChildImageNamed(Engine::GameObject* root, const std::string& name) {
    for (Engine::Image* image : root->GetComponentsInChildren<Engine::Image>(true))
        if (image->GetGameObject()->Name() == name) return image;
    return nullptr;
}

}  // namespace

void StatBar::SetParent(Engine::Transform* parent) {
    if (parent) GetTransform()->SetParent(parent, true);
}

void StatBar::OnEnable() {
    const GameSettingsData* settings = Settings();
    if (settings && settings->hideCarHUD) GetGameObject()->SetActive(false);
}

float SliderStatBar::Value() const { return m_slider ? m_slider->Value() : 0.0f; }

void SliderStatBar::SetValueRaw(float value) {
    if (m_slider) m_slider->SetValue(value);
}

void SliderStatBar::Awake() {
    if (!m_slider) m_slider = GetGameObject()->GetComponentInChildren<Engine::Slider>(true);
    if (!m_background) m_background = ChildImageNamed(GetGameObject(), "Background");
    if (!m_foreground) m_foreground = ChildImageNamed(GetGameObject(), "Fill");
    // A bar with a foreground but no background starts as not visible; without a foreground the
    // flag is left as it was.
    if (m_foreground) m_visible = m_background && m_background->IsActiveAndEnabled();
    if (!m_canvas) m_canvas = GetGameObject()->GetComponentInParent<Engine::Canvas>(true);
    // Read once here because FitWidth overwrites the size; a later reading could take a shrunken
    // width for the bar's own.
    if (const auto* rect = Engine::CachedCast<const Engine::RectTransform>(GetTransform())) m_restWidth = rect->SizeDelta().x;
}

// With a rest width of 90, a maxWidth of 75.8 gives 75, 12 gives the lower limit of 30, and 200
// gives 90.
void SliderStatBar::FitWidth(float maxWidth) {
    auto* rect = Engine::CachedCast<Engine::RectTransform>(GetTransform());
    // A rest width of zero means Awake found no rect or no width. A negative one would put the
    // clamp's lower bound above its upper bound.
    if (!rect || m_restWidth <= 0.0f) return;
    // Whole units: a bar whose room creeps with its car's depth is resized only now and then.
    const float width = std::clamp(std::floor(maxWidth), m_restWidth / 3.0f, m_restWidth);
    if (rect->SizeDelta().x != width) rect->SetSizeDelta({width, rect->SizeDelta().y});
}

std::optional<Engine::Rect> SliderStatBar::ScreenRect() const {
    const auto* rect = Engine::CachedCast<const Engine::RectTransform>(GetTransform());
    if (!rect) return std::nullopt;
    return rect->GetWorldRect();
}

// Only the images are switched, not the object, so a hidden bar can still be moved and given
// values.
void SliderStatBar::SetVisible(bool visible) {
    SetImageEnabled(m_foreground.Get(), visible);
    SetImageEnabled(m_background.Get(), visible);
    m_visible = visible;
}

void SliderStatBar::SetValue(float value) {
    if (m_slider) m_slider->SetValue(Clamp01(value));
}

void SliderStatBar::SetPosition(Engine::Vector3 worldPos) {
    // Without a battle camera the bar stays where it was.
    Engine::Camera* camera = CameraManager::Initialized() ? CameraManager::Instance()->MainCamera() : nullptr;
    if (camera) SetPosition(worldPos, camera->GetScreenProjection());
}

void SliderStatBar::SetPosition(Engine::Vector3 worldPos, const Engine::ScreenProjection& camera) {
    const GameSettingsData* settings = Settings();
    // Added before the projection, so its size on screen depends on the camera, unlike the offset
    // added in SetPositionCanvas.
    if (settings) worldPos = worldPos + settings->barWorldUnitOffset;
    SetPositionCanvas(camera.WorldToScreenPoint(worldPos));
}

void SliderStatBar::SetPositionCanvas(Engine::Vector3 canvasPos) {
    Engine::Vector3 offset{0.0f, 0.0f, 0.0f};
    const GameSettingsData* settings = Settings();
    // The scale factor turns canvas units into pixels: an offset of 10 at a factor of 1.5 moves
    // the bar by 15.
    if (m_canvas && settings) offset = settings->barScreenUnitOffset * m_canvas->ScaleFactor();
    // The z of a projected point is dropped, so depth does not push the bar off its canvas plane.
    GetTransform()->SetPosition(Engine::Vector3{canvasPos.x, canvasPos.y, 0.0f} + offset);
}

void SliderStatBar::SetColor(Engine::Color colour) {
    if (m_foreground) m_foreground->SetColor(colour);
}

void CircularStatBar::Awake() {
    if (m_background) m_maxFillValue = m_background->FillAmount();
}

void CircularStatBar::Start() { StartRoutine(FindCamera()); }

// Until this routine has found the camera, m_mainCamera is empty and Update skips the turn.
Engine::Routine CircularStatBar::FindCamera() {
    co_await WaitForManager<CameraManager>();
    if (CameraManager::Initialized()) m_mainCamera = CameraManager::Instance()->MainCamera();
}

void CircularStatBar::SetVisible(bool visible) {
    m_visible = visible;
    SetImageEnabled(m_background.Get(), visible);
    SetImageEnabled(m_foreground.Get(), visible);
}

void CircularStatBar::SetValue(float value) {
    // With a full fill of 0.75, a value of 0.5 fills 0.375 of the circle, which is half of the
    // drawn ring.
    if (m_foreground) m_foreground->SetFillAmount(Clamp01(value) * m_maxFillValue);
}

void CircularStatBar::SetColor(Engine::Color colour) {
    if (m_foreground) m_foreground->SetColor(colour);
}

void CircularStatBar::Update() {
    Engine::Transform* t = GetTransform();
    const Engine::Vector3 worldUp{0.0f, 1.0f, 0.0f};
    // Turning needs the flag, a visible bar and a camera; the flip further down runs regardless.
    if (m_rotateToCamera && m_visible && m_mainCamera) {
        const Engine::Vector3 u = (m_mainCamera->GetTransform()->Position() - t->Position()).Normalized();
        const Engine::Vector3 w{u.x, t->Position().y, u.z};
        const float a = Engine::Vector3::SignedAngle(w, t->Up(), worldUp);
        t->Rotate({0.0f, 0.0f, a + m_extraAngle});
    }
    // A bar turned upside down along the road reads wrong: flip it whenever its up axis points
    // towards negative world x.
    if (t->Up().x < 0.0f) t->Rotate({0.0f, 0.0f, 180.0f});
}
