/*
 * Drives a bubble that tracks a car through m_car: Show sets it, LateUpdate repositions the bubble
 * and its tail while it is set, and the end of the Hide tween clears it. Growing, waiting and
 * shrinking are chained through tween callbacks, and m_scaleTween and m_hideCall are killed before
 * a new phase starts so that two phases never compete. The static functions are separate geometry
 * helpers that touch no bubble state: RectIn brings rects into one space, AimTail computes a tail
 * between two of them and PlaceTail applies the result.
 */
#include "game/tutorial/SpeechBubble.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "game/battle/CameraManager.h"
#include "game/battle/Car.h"
#include "game/battle/CarContainer.h"
#include "game/tutorial/TutorialBattle.h"

namespace {

Engine::Camera* MainCamera() {
    if (CameraManager::Initialized())
        if (Engine::Camera* camera = CameraManager::Instance()->MainCamera()) return camera;
    return Engine::Camera::Main();
}

}  // namespace

Car* SpeechBubble::Following() const { return m_car.Get(); }

// Radians times 57.29578 give degrees: (0, 1) yields 90 and (0, -1) yields -90. A zero direction
// yields 0.
float SpeechBubble::TailAngle(Engine::Vector2 direction) {
    return std::atan2(direction.y, direction.x) * 57.29578f;
}

// The edge is chosen by the target's centre, vertical sides first, so a diagonal target gets the
// top or bottom edge. Example: bubble 0..200 by 0..100, target at (245, 195) sized 100 by 100,
// margin 20, gap 10. The base is (180, 100) and the aim point (270, 220), 150 away in direction
// (0.6, 0.8). The ray enters the target after 118.75, so the length is 108.75 and the angle about
// 143 degrees.
SpeechBubble::TailAim SpeechBubble::AimTail(const Engine::Rect& bubble, const Engine::Rect& target, float margin, float gap,
                                            float minLength, const std::optional<Engine::Rect>& keepClear) {
    TailAim aim;
    const Engine::Vector2 centre{target.x + target.width * 0.5f, target.y + target.height * 0.5f};
    const auto along = [margin](float value, float low, float high) {
        // An edge shorter than two margins has no valid range for clamp, so its midpoint is used:
        // 0..30 with margin 20 gives 15.
        return low + margin <= high - margin ? std::clamp(value, low + margin, high - margin) : (low + high) * 0.5f;
    };
    if (centre.y > bubble.YMax()) aim.base = {along(centre.x, bubble.XMin(), bubble.XMax()), bubble.YMax()};
    else if (centre.y < bubble.YMin()) aim.base = {along(centre.x, bubble.XMin(), bubble.XMax()), bubble.YMin()};
    else if (centre.x > bubble.XMax()) aim.base = {bubble.XMax(), along(centre.y, bubble.YMin(), bubble.YMax())};
    else if (centre.x < bubble.XMin()) aim.base = {bubble.XMin(), along(centre.y, bubble.YMin(), bubble.YMax())};
    else return aim;
    // Towards the nearest point of the target's middle half: as straight as the target allows,
    // and well inside it.
    const Engine::Vector2 to{std::clamp(aim.base.x, target.x + target.width * 0.25f, target.XMax() - target.width * 0.25f),
                             std::clamp(aim.base.y, target.y + target.height * 0.25f, target.YMax() - target.height * 0.25f)};
    const Engine::Vector2 d{to.x - aim.base.x, to.y - aim.base.y};
    const float distance = std::sqrt(d.x * d.x + d.y * d.y);
    // With the base already on the aim point there is no direction to divide out, so the aim stays
    // not shown.
    if (distance <= 0.0f) return aim;
    const Engine::Vector2 dir{d.x / distance, d.y / distance};
    // The ray aims inside the target, so it enters it.
    float reach = target.RayEntry(aim.base, dir).value_or(distance);
    // The kept-clear rect can only shorten the reach, and a ray that misses it changes nothing.
    // The gap is taken off afterwards, so it applies to whichever obstacle comes first.
    if (keepClear)
        if (const std::optional<float> arrow = keepClear->RayEntry(aim.base, dir)) reach = std::min(reach, *arrow);
    aim.shown = true;
    // A downward tail turned by this angle points along (sin, -cos), which is why y is negated
    // here.
    aim.angle = std::atan2(dir.x, -dir.y) * 57.29578f;
    aim.length = std::max(minLength, reach - gap);
    return aim;
}

void SpeechBubble::PlaceTail(Engine::RectTransform* tail, const TailAim& aim, float width) {
    if (!tail) return;
    tail->GetGameObject()->SetActive(aim.shown);
    if (!aim.shown) return;
    // Anchored at the parent's pivot, the anchored position is the local position.
    Engine::Vector2 pivot{0.5f, 0.5f};
    if (const auto* parent = dynamic_cast<const Engine::RectTransform*>(tail->Parent())) pivot = parent->Pivot();
    // Equal anchors make the size delta the tail's actual size, and the top-centre pivot keeps the
    // base fixed on the bubble's edge while the tail turns.
    tail->SetAnchors(pivot, pivot);
    tail->SetPivot({0.5f, 1.0f});
    tail->SetSizeDelta({width, aim.length});
    tail->SetLocalScale({1.0f, 1.0f, 1.0f});
    tail->SetLocalRotation(Engine::Quaternion::Euler(0.0f, 0.0f, aim.angle));
    tail->SetAnchoredPosition(aim.base);
}

// Takes the smallest and largest x and y over the corners, so a rotated rect yields its enclosing
// upright box. Depth is dropped.
Engine::Rect SpeechBubble::RectIn(const Engine::RectTransform& rect, const Engine::Transform& space) {
    const auto corners = rect.GetWorldCorners();
    Engine::Vector3 low = space.InverseTransformPoint(corners[0]);
    Engine::Vector3 high = low;
    for (const Engine::Vector3& corner : corners) {
        const Engine::Vector3 p = space.InverseTransformPoint(corner);
        low = {std::min(low.x, p.x), std::min(low.y, p.y), 0.0f};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), 0.0f};
    }
    return Engine::Rect::MinMaxRect(low.x, low.y, high.x, high.y);
}

void SpeechBubble::Show(Car* car, float showDuration) {
    if (!m_hudCanvas)
        if (Engine::GameObject* hud = TutorialBattle::Named(HudCanvasName)) m_hudCanvas = hud->GetComponent<Engine::Canvas>();
    if (!car) return;
    m_car = car;
    SetVisibility(true);
    GetTransform()->SetLocalScale(m_startScale);
    GetTransform()->SetAsLastSibling();
    // A hide still under way must be stopped here, or its completion would clear the new car and
    // switch the graphics off.
    m_scaleTween.Kill();
    m_hideCall.Kill();
    const Engine::AnimationCurve curve = m_animationCurve;
    const Engine::Handle<SpeechBubble> self(this);
    // The growing time counts towards the show time: 3 seconds with a duration of 0.25 leaves a
    // hold of 2.75 after the growth.
    const float hold = showDuration - m_duration;
    m_scaleTween = Engine::TransformTweens::Scale(GetTransform(), m_endScale, m_duration);
    m_scaleTween.SetUpdate(true)
        .SetEase([curve](float t) { return curve.Evaluate(t); })
        .OnComplete([self, showDuration, hold] {
            SpeechBubble* bubble = self.Get();
            if (!bubble) return;
            if (showDuration <= 0.0f) {
                bubble->Hide();
                return;
            }
            bubble->m_hideCall = Engine::Tween::DelayedCall(
                hold, [self] {
                    if (SpeechBubble* live = self.Get()) live->Hide();
                },
                true);
        });
}

void SpeechBubble::Hide() {
    m_hideCall.Kill();
    m_scaleTween.Kill();
    // Shrinking starts from full size, so a hide during growth jumps to the end scale first. The
    // car is kept until the tween completes, so the bubble goes on following while it shrinks.
    GetTransform()->SetLocalScale(m_endScale);
    const Engine::AnimationCurve curve = m_animationCurve;
    const Engine::Handle<SpeechBubble> self(this);
    m_scaleTween = Engine::TransformTweens::Scale(GetTransform(), m_startScale, m_duration);
    m_scaleTween.SetUpdate(true)
        .SetEase([curve](float t) { return curve.Evaluate(t); })
        .OnComplete([self] {
            if (SpeechBubble* bubble = self.Get()) {
                bubble->m_car = nullptr;
                bubble->SetVisibility(false);
            }
        });
}

// Switches the graphics and not the object itself; unassigned ones are skipped.
void SpeechBubble::SetVisibility(bool visible) {
    for (Engine::Graphic* graphic : {static_cast<Engine::Graphic*>(m_background.Get()), static_cast<Engine::Graphic*>(m_foreground.Get()),
                                     static_cast<Engine::Graphic*>(m_speechText.Get()),
                                     static_cast<Engine::Graphic*>(m_textBackground.Get()),
                                     static_cast<Engine::Graphic*>(m_bubbleTail.Get())})
        if (graphic) graphic->SetEnabled(visible);
}

void SpeechBubble::LateUpdate() {
    if (m_car) Follow();
}

void SpeechBubble::Follow() {
    Car* car = m_car.Get();
    CarContainer* container = car ? car->Container() : nullptr;
    Engine::BoxCollider* collider = container ? container->Collider() : nullptr;
    Engine::Camera* camera = MainCamera();
    if (!collider || !camera) return;
    const Engine::Vector3 world = collider->GetBounds().center;
    const Engine::Vector3 screen = camera->WorldToScreenPoint(world);
    GetTransform()->SetPosition({screen.x, screen.y, 0.0f});

    auto* rect = dynamic_cast<Engine::RectTransform*>(GetTransform());
    auto* parent = rect ? dynamic_cast<Engine::RectTransform*>(rect->Parent()) : nullptr;
    if (m_keepWithinParentBounds && rect && parent) {
        const Engine::Rect bounds = parent->GetRect();
        const Engine::Vector2 at = rect->AnchoredPosition();
        const Engine::Vector2 size = rect->GetRect().width > 0.0f ? Engine::Vector2(rect->GetRect().width, rect->GetRect().height)
                                                                   : rect->SizeDelta();
        // The anchored position is taken as the lower-left corner. With a parent spanning
        // -500..500, a bubble 100 wide at x 450 is 50 over and moves to 400.
        const float overUp = at.y + size.y - (bounds.y + bounds.height);
        const float overRight = at.x + size.x - (bounds.x + bounds.width);
        if (overUp > 0.0f || overRight > 0.0f)
            rect->SetAnchoredPosition({at.x - std::max(overRight, 0.0f), at.y - std::max(overUp, 0.0f)});
    }

    Engine::Image* tail = m_bubbleTail.Get();
    auto* tailRect = tail ? dynamic_cast<Engine::RectTransform*>(tail->GetTransform()) : nullptr;
    if (!tailRect) return;
    // Read after the bubble has been placed and shifted, so that the tail starts from its final
    // position and still reaches towards the car.
    const Engine::Vector3 from = tailRect->Position();
    Engine::Vector2 direction(screen.x - from.x, screen.y - from.y);
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    if (length > 0.0f) direction = Engine::Vector2(direction.x / length, direction.y / length);
    tailRect->SetLocalRotation(Engine::Quaternion::Euler(0.0f, 0.0f, TailAngle(direction)));
    // The length through the viewport, back in screen pixels, in the canvas's units.
    const Engine::Vector3 a = camera->ScreenToViewportPoint(from);
    const Engine::Vector3 b = camera->ScreenToViewportPoint(screen);
    // A viewport difference of 0.1 on a 1920 pixel wide screen is 192 pixels, and a canvas scale
    // of 1.5 makes that 128 units. Without a canvas the scale is 1.
    const float dx = (b.x - a.x) * static_cast<float>(Engine::Screen::Width());
    const float dy = (b.y - a.y) * static_cast<float>(Engine::Screen::Height());
    const Engine::Canvas* canvas = m_hudCanvas.Get();
    const float scale = canvas && canvas->ScaleFactor() > 0.0f ? canvas->ScaleFactor() : 1.0f;
    // The length goes into the width because TailAngle measures from (1, 0); the tail's height is
    // kept.
    tailRect->SetSizeDelta({std::sqrt(dx * dx + dy * dy) / scale, tailRect->SizeDelta().y});
}

void SpeechBubble::OnDestroy() {
    m_scaleTween.Kill();
    m_hideCall.Kill();
}
