#pragma once
#include "engine/ui/CanvasCamera.h"
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Frustum.h"
#include "engine/render/RenderTexture.h"

namespace Engine {

// A camera's world-to-viewport conversion frozen at one placement and projection: the matrices
// are built once, so converting many points of one frame costs a product each. It answers
// exactly as the camera's WorldToViewportPoint did when it was taken.
struct ViewportProjection {
    Matrix4x4 worldToCamera;
    Matrix4x4 projection;
    // Inline, so that a caller reading only some of the answer pays only for that part.
    Vector3 WorldToViewportPoint(Vector3 position) const {
        const Vector3 view = worldToCamera.MultiplyPoint3x4(position);
        const Vector4 clip = projection * Vector4(view.x, view.y, view.z, 1.0f);
        const float w = SafeW(clip.w);
        return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, -view.z};
    }
    // Keeps a perspective divide finite for points in the camera's own plane.
    static float SafeW(float w) {
        constexpr float kTiny = 1e-7f;
        if (std::fabs(w) >= kTiny) return w;
        return w < 0.0f ? -kTiny : kTiny;
    }
};

// The same with the camera's pixel rect: it answers exactly as the camera's WorldToScreenPoint
// did when it was taken.
struct ScreenProjection {
    ViewportProjection viewport;
    Rect pixels;
    // viewport.projection * viewport.worldToCamera.
    Matrix4x4 worldToClip;
    Vector3 WorldToScreenPoint(Vector3 position) const {
        const Vector3 v = viewport.WorldToViewportPoint(position);
        return {pixels.x + v.x * pixels.width, pixels.y + v.y * pixels.height, v.z};
    }
    // The screen bounds of a world box's eight corners, as WorldToScreenPoint would give them
    // to rounding, for a fraction of the cost (the corners share one product).
    Rect BoxOnScreen(const Bounds& box) const;
};

// What a camera clears before it draws: the sky, a solid colour, only the depth buffer (what
// is already drawn stays), or nothing.
enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

// A view of the world as data: placement from its transform (looking along its forward axis,
// +z), a perspective or orthographic projection, and the conversions between world, viewport
// (0..1 from the bottom left, z = distance in front of the camera in world units) and screen
// (pixels of PixelRect) points. It draws nothing; the draw list reads it.
//
// Until the interface's Screen facade exists, the screen is the pixel rectangle stored on the
// camera, (0, 0, 1280, 720) by default; a camera with a target texture uses the texture's size.
class Camera : public Component, public ICanvasCamera {
public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    // The first enabled camera (on an active object) whose object is tagged kMainCameraTag,
    // else the first enabled camera, in the order they were enabled; null when there is none.
    static Camera* Main();
    // The enabled cameras on active objects, in the order they were enabled.
    static std::vector<Camera*> AllCameras();

    bool Orthographic() const { return m_orthographic; }
    void SetOrthographic(bool orthographic) { m_orthographic = orthographic; }
    // Vertical field of view in degrees (perspective).
    float FieldOfView() const { return m_fieldOfView; }
    void SetFieldOfView(float degrees) { m_fieldOfView = degrees; }
    // Half the height of the view in world units (orthographic).
    float OrthographicSize() const { return m_orthographicSize; }
    void SetOrthographicSize(float size) { m_orthographicSize = size; }
    // Width over height: the pixel rectangle's unless set.
    float Aspect() const;
    void SetAspect(float aspect) { m_aspect = aspect; }
    void ResetAspect() { m_aspect.reset(); }
    float NearClipPlane() const { return m_near; }
    void SetNearClipPlane(float distance) { m_near = distance; }
    float FarClipPlane() const { return m_far; }
    void SetFarClipPlane(float distance) { m_far = distance; }

    // Drawing order among cameras: lower depth draws first.
    float Depth() const { return m_depth; }
    void SetDepth(float depth) { m_depth = depth; }
    CameraClearFlags ClearFlags() const { return m_clearFlags; }
    void SetClearFlags(CameraClearFlags flags) { m_clearFlags = flags; }
    Color BackgroundColor() const { return m_backgroundColor; }
    void SetBackgroundColor(Color color) { m_backgroundColor = color; }
    // The layers this camera draws (all by default).
    int32_t CullingMask() const { return m_cullingMask; }
    void SetCullingMask(int32_t mask) { m_cullingMask = mask; }
    bool DrawsLayer(int32_t layer) const { return LayerMask::Contains(m_cullingMask, layer); }

    // The part of the screen drawn into, normalised (0, 0, 1, 1 by default); kept for the draw list.
    Rect ViewportRect() const { return m_viewportRect; }
    void SetViewportRect(Rect rect) { m_viewportRect = rect; }
    // The screen in pixels (see the class comment).
    Rect PixelRect() const;
    // Fixes the pixel rect; by default it is the viewport rect over the screen size.
    void SetPixelRect(Rect rect) {
        m_pixelRect = rect;
        m_pixelRectFixed = true;
    }
    int PixelWidth() const { return static_cast<int>(PixelRect().width); }
    int PixelHeight() const { return static_cast<int>(PixelRect().height); }

    // Where Render draws; null draws to the screen.
    RenderTexture* TargetTexture() const { return m_targetTexture.Get(); }
    void SetTargetTexture(RenderTexture* texture) { m_targetTexture = texture; }

    // World to the camera's view space (OpenGL style: the camera looks down -z).
    Matrix4x4 WorldToCameraMatrix() const;
    Matrix4x4 CameraToWorldMatrix() const;
    Matrix4x4 ProjectionMatrix() const;
    // The view volume in world space.
    Frustum GetFrustum() const;
    // True when some of the world box may be inside the view volume.
    bool IsVisible(const Bounds& worldBounds) const { return GetFrustum().Intersects(worldBounds); }

    Vector3 WorldToViewportPoint(Vector3 position) const;
    // The conversion above for the camera's present placement, to convert many points at once.
    ViewportProjection GetViewportProjection() const { return {WorldToCameraMatrix(), ProjectionMatrix()}; }
    ScreenProjection GetScreenProjection() const;
    Vector3 WorldToScreenPoint(Vector3 position) const override;
    Vector3 ViewportToWorldPoint(Vector3 position) const;
    Vector3 ScreenToWorldPoint(Vector3 position) const;
    Vector3 ViewportToScreenPoint(Vector3 position) const;
    Vector3 ScreenToViewportPoint(Vector3 position) const;
    // The ray from the near plane through the viewport (or screen) point: from the camera's
    // position outwards in perspective, along the forward axis in orthographic.
    Ray ViewportPointToRay(Vector3 position) const;
    Ray ScreenPointToRay(Vector3 position) const;
    Ray ScreenPointToRay(Vector2 position) const override { return ScreenPointToRay(Vector3(position.x, position.y, 0.0f)); }

    // The ray against the ground plane y = 0: enter receives the distance along the ray (negative
    // when the plane lies behind, 0 when parallel); true only for a crossing in front.
    static bool RaycastGroundPlane(const Ray& ray, float& enter);
    // The crossing with the ground plane y = 0 in front of the ray's origin, if any.
    static std::optional<Vector3> GroundPoint(const Ray& ray);

    // Renders once now: counts the render and, with a target texture, records it there and
    // has the installed target renderer (CameraTargetRenderer) draw the view into it; without
    // one (headless) the target's picture stays as it was. Without a target the window draws
    // the camera with the frame. Works on a disabled camera, as a render-once camera is
    // usually one.
    void Render();
    int RenderCount() const { return m_renderCount; }

    // Takes every setting of other (projection, clearing, mask, depth, rects, target); the
    // placement and the object's tag stay.
    void CopyFrom(const Camera& other);

    void OnEnable() override;
    void OnDisable() override;

private:
    // The last matrices built, with what they were built from: a camera converts many points a
    // frame (bars and texts over cars) and moves or changes its lens far less often. A key
    // matches only bit for bit, so a cached matrix is always the one a fresh build would give.
    struct ViewKey {
        Vector3 position;
        Quaternion rotation;
    };
    struct ProjectionKey {
        float orthographic;  // 1 or 0
        float extent;        // the orthographic size or the field of view
        float aspect;
        float nearPlane;
        float farPlane;
    };
    template <class Key>
    struct Cached {
        Key key;
        Matrix4x4 matrix;
    };
    template <class Key>
    static bool SameBits(const Key& a, const Key& b) {
        return std::memcmp(&a, &b, sizeof(Key)) == 0;
    }
    struct CachedFrustum {
        ViewKey view;
        ProjectionKey projection;
        Frustum frustum;
    };
    // tan(field of view / 2), for the field of view it was taken of.
    float HalfFieldTangent() const;
    mutable std::optional<Cached<ViewKey>> m_view;
    mutable std::optional<Cached<ProjectionKey>> m_projection;
    mutable std::optional<CachedFrustum> m_frustum;
    mutable std::optional<std::pair<float, float>> m_halfFieldTangent;

    bool m_orthographic = false;
    float m_fieldOfView = 60.0f;
    float m_orthographicSize = 5.0f;
    std::optional<float> m_aspect;
    float m_near = 0.3f;
    float m_far = 1000.0f;
    float m_depth = 0.0f;
    CameraClearFlags m_clearFlags = CameraClearFlags::Skybox;
    Color m_backgroundColor{0.192156866f, 0.301960796f, 0.474509805f, 0.0f};
    int32_t m_cullingMask = LayerMask::kEverything;
    Rect m_viewportRect{0.0f, 0.0f, 1.0f, 1.0f};
    Rect m_pixelRect{0.0f, 0.0f, 1280.0f, 720.0f};
    bool m_pixelRectFixed = false;
    Handle<RenderTexture> m_targetTexture;
    int m_renderCount = 0;
};

}  // namespace Engine
