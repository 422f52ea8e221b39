#pragma once
#include "engine/core/TrackedService.h"

namespace Engine {

class Camera;
class RenderTexture;

// What draws a camera into an off-screen target. The window's renderer installs one; headless
// runs have none, and a render into a target then only counts (its pixels stay blank).
class ICameraTargetRenderer {
public:
    virtual ~ICameraTargetRenderer() = default;
    // Draws what the camera sees into the target at the target's size and stores the picture
    // on it (RenderTexture::SetPixels). Main thread, inside or outside the frame's steps.
    virtual void RenderInto(const Camera& camera, RenderTexture& target) = 0;
};

// The current runtime's target renderer, if one is installed.
class CameraTargetRenderer : public TrackedService<CameraTargetRenderer> {
public:
    // Installs `renderer` in the current runtime (null removes it); it must outlive the
    // installation or be removed first.
    static void Install(ICameraTargetRenderer* renderer);
    static ICameraTargetRenderer* Current();

private:
    ICameraTargetRenderer* m_renderer = nullptr;
};

}  // namespace Engine
