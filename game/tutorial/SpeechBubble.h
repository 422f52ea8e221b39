#pragma once
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichTextLabel.h"

class Car;
namespace Engine {
class RectTransform;
}

// A speech bubble that follows a battle car on screen, kept inside its parent's rectangle, with
// a tail stretched and turned towards the car. Show grows it (over m_duration of real time, on
// m_animationCurve) and hides it again once the show time has passed; it stops following when
// the hide has ended.
class SpeechBubble : public Engine::Component {
public:
    static constexpr const char* HudCanvasName = "HUDCanvas";

    Engine::Handle<Engine::Image> m_background;
    Engine::Handle<Engine::Image> m_foreground;
    Engine::Handle<Engine::RichTextLabel> m_speechText;
    Engine::Handle<Engine::Image> m_textBackground;
    Engine::Handle<Engine::Image> m_bubbleTail;
    Engine::Vector3 m_startScale{0.0f, 0.0f, 0.0f};
    Engine::Vector3 m_endScale{0.0f, 0.0f, 0.0f};
    float m_duration = 0.0f;
    Engine::AnimationCurve m_animationCurve = Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    bool m_keepWithinParentBounds = true;
    Engine::Handle<Engine::Canvas> m_hudCanvas;

    Car* Following() const;

    // Follows the car and shows the bubble for showDuration real seconds (0 or less: hides as
    // soon as it has grown). Nothing without a car.
    void Show(Car* car, float showDuration);
    void Hide();
    void SetVisibility(bool visible);

    // The tail's turn, in degrees about z, for a direction from the tail towards the car: the
    // signed angle from (1, 0), so that the tail points at cars above and below alike.
    static float TailAngle(Engine::Vector2 direction);

    // Where a tail drawn pointing down (its base the top edge of its rect) stands to point from
    // a bubble at a target, both rects in the tail parent's space: its base on the bubble's edge
    // that faces the target (at least `margin` in from the corners), turned towards the middle
    // half of the target, and long enough to end `gap` short of the target's edge (at least
    // `minLength`), and ending `gap` short of `keepClear` (the reach of an arrow pointing at the
    // same target) where it would run into it. Not shown when the target's middle lies inside
    // the bubble.
    struct TailAim {
        bool shown = false;
        Engine::Vector2 base{};
        // Degrees about z from pointing straight down.
        float angle = 0.0f;
        float length = 0.0f;
    };
    static TailAim AimTail(const Engine::Rect& bubble, const Engine::Rect& target, float margin, float gap, float minLength,
                           const std::optional<Engine::Rect>& keepClear = std::nullopt);
    // Puts the tail, a child of the bubble's parent space, where the aim says, `width` wide;
    // switches it off when the aim is not shown.
    static void PlaceTail(Engine::RectTransform* tail, const TailAim& aim, float width);
    // The rect's corners in the space of `space`, as a rect.
    static Engine::Rect RectIn(const Engine::RectTransform& rect, const Engine::Transform& space);

    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Follow();

    Engine::Handle<Car> m_car;
    Engine::TweenHandle m_scaleTween;
    Engine::TweenHandle m_hideCall;
};
