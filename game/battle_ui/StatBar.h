#pragma once
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

namespace Engine {
class Camera;
class Canvas;
class Image;
class Slider;
class Transform;
}  // namespace Engine

// A bar that shows one fraction (a car's health) over a car. The car's HUD talks to a bar only
// through these operations, so the settings' health-bar template may be either kind. Bars are
// made once per car and hidden, never destroyed, during the battle.
class StatBar : public Engine::Component {
public:
    bool IsVisible() const { return m_visible; }
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    virtual void SetVisible(bool visible) { m_visible = visible; }
    virtual void SetValue(float) {}
    virtual void SetPosition(Engine::Vector3) {}
    virtual void SetPositionCanvas(Engine::Vector3) {}
    virtual void SetColor(Engine::Color) {}
    // Re-parents the bar when a parent is given.
    void SetParent(Engine::Transform* parent);

    // With the battle settings' hideCarHUD on, the bar deactivates its own object.
    void OnEnable() override;

protected:
    bool m_visible = false;
};

// A slider on a screen-space canvas, moved every frame to the screen point above its car.
class SliderStatBar : public StatBar {
public:
    Engine::Handle<Engine::Slider> m_slider;
    Engine::Handle<Engine::Image> m_foreground;
    Engine::Handle<Engine::Image> m_background;
    Engine::Handle<Engine::Canvas> m_canvas;

    // The slider's value, unclamped.
    float Value() const;
    void SetValueRaw(float value);
    Engine::Canvas* Canvas() const { return m_canvas.Get(); }

    void SetVisible(bool visible) override;
    // Clamped to 0..1.
    void SetValue(float value) override;
    // The world point raised by the settings' barWorldUnitOffset, seen by the battle camera.
    void SetPosition(Engine::Vector3 worldPos) override;
    // The same seen through the battle camera's conversion of this frame.
    void SetPosition(Engine::Vector3 worldPos, const Engine::ScreenProjection& camera);
    // The screen point plus barScreenUnitOffset times the canvas's scale factor.
    void SetPositionCanvas(Engine::Vector3 canvasPos) override;
    void SetColor(Engine::Color colour) override;

    // The width the bar was made with, and the width it shows: its own, or less while maxWidth
    // (in canvas units, rounded down to a whole unit, never below a third of its own) is less.
    float RestWidth() const { return m_restWidth; }
    void FitWidth(float maxWidth);
    // Where the bar is drawn, in the canvas's world space (screen pixels); none without a rect.
    std::optional<Engine::Rect> ScreenRect() const;

    void Awake() override;

private:
    float m_restWidth = 0.0f;
};

// A radial fill in the world under the car's model, optionally turned towards the camera.
class CircularStatBar : public StatBar {
public:
    Engine::Handle<Engine::Image> m_background;
    Engine::Handle<Engine::Image> m_foreground;
    bool m_rotateToCamera = false;
    float m_extraAngle = 0.0f;
    // The background's fill at creation: a ring drawn as a partial circle stays partial when full.
    float m_maxFillValue = 1.0f;
    Engine::Handle<Engine::Camera> m_mainCamera;

    void SetVisible(bool visible) override;
    void SetValue(float value) override;
    void SetColor(Engine::Color colour) override;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    Engine::Routine FindCamera();
};
