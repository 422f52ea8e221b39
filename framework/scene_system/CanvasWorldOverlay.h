#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace VL::SceneSystem {

// Stretches a world-space root canvas over exactly what an orthographic camera sees: the
// canvas's own world camera, else the main camera. The canvas's layout rect is then driven by
// this component (centred on the camera at z = 0, sized 2 x size x aspect by 2 x size, unit
// scale, anchors and pivot in the middle). Any other canvas or camera is left alone, and a rect
// driven before is released. With m_AdjustOnAwake the component adjusts once and switches
// itself off; without it, it adjusts in every late step.
//
// The development screen size that interface and camera layouts are authored for comes from
// the project preferences (1024 x 768 unless they say otherwise).
class CanvasWorldOverlay : public Engine::Component {
public:
    static constexpr const char* DevelopmentWidthKey = "CanvasWorldOverlay/DevelopmentWidth";
    static constexpr const char* DevelopmentHeightKey = "CanvasWorldOverlay/DevelopmentHeight";
    static constexpr int DefaultDevelopmentWidth = 1024;
    static constexpr int DefaultDevelopmentHeight = 768;

    bool m_AdjustOnAwake = true;

    // Read from the project preferences on first use. Writing a different value stores it and
    // writes it to the project preferences for the rest of the run.
    static int DevelopmentWidth();
    static void SetDevelopmentWidth(int value);
    static int DevelopmentHeight();
    static void SetDevelopmentHeight(int value);
    // The first call reads both keys, with the current values as defaults; later calls do nothing.
    static void InitDevelopment();
    // Forgets what was read, back to 1024 x 768 (tests).
    static void ResetDevelopment();

    void OnEnable() override;
    void LateUpdate() override;
    void OnDisable() override;

    void Adjust();
    // A camera, a root canvas in world space, and an orthographic camera.
    bool CheckConditions(const Engine::Camera* camera) const;
    void AdjustToCamera(const Engine::Camera* camera);
    // Registers (true) or releases (false) the layout rect as driven by this component.
    void SetTracked(bool value);
    bool Tracked() const { return tracked; }
    // The rect this component drives, or null.
    Engine::RectTransform* DrivenRect() const { return rectTracker.Get(); }

private:
    Engine::Handle<Engine::Canvas> canvas;
    Engine::Handle<Engine::RectTransform> layoutRect;
    Engine::Handle<Engine::RectTransform> rectTracker;
    bool tracked = false;

    static bool s_DevelopmentInitialized;
    static int s_DevelopmentWidth;
    static int s_DevelopmentHeight;
};

}  // namespace VL::SceneSystem
