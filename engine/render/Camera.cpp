/*
 * Computes a camera's matrices, converts points between world, viewport and screen space, and
 * builds picking rays. Conversions rest on PixelRect and Aspect, which follow the target texture
 * or the screen. View, projection, frustum and half-angle tangent are cached beside the inputs
 * they were made from and rebuilt when these differ, so setters need not invalidate them. The
 * const getters write those caches, so one camera must not be queried from several threads at
 * once.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/ui/Screen.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Plane.h"
#include "engine/render/CameraTargetRenderer.h"
#include "engine/render/RenderWorld.h"

namespace Engine {
// Returns the first active camera with the main tag, or the first active one of any tag when none
// has it; null when there is neither.
Camera* Camera::Main() {
    RenderWorld* world = RenderWorld::Find();
    if (!world) return nullptr;
    Camera* first = nullptr;
    for (const Handle<Camera>& h : world->Cameras()) {
        Camera* c = h.Get();
        if (!c || !c->IsActiveAndEnabled()) continue;
        if (c->CompareTag(kMainCameraTag)) return c;
        if (!first) first = c;
    }
    return first;
}

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> out;
    if (RenderWorld* world = RenderWorld::Find())
        for (const Handle<Camera>& h : world->Cameras())
            if (Camera* c = h.Get(); c && c->IsActiveAndEnabled()) out.push_back(c);
    return out;
}

float Camera::Aspect() const {
    // An explicit aspect wins over the pixel area; an area without height gives 1 instead of a
    // division by zero.
    if (m_aspect) return *m_aspect;
    const Rect r = PixelRect();
    return r.height > 0.0f ? r.width / r.height : 1.0f;
}

Rect Camera::PixelRect() const {
    // A target texture is covered whole, whatever the viewport or fixed rectangle says. Otherwise
    // the viewport is a fraction of the screen: {0.5, 0, 0.5, 1} on 1920x1080 gives {960, 0, 960,
    // 1080}.
    if (RenderTexture* target = m_targetTexture.Get())
        return {0.0f, 0.0f, static_cast<float>(target->Width()), static_cast<float>(target->Height())};
    if (m_pixelRectFixed) return m_pixelRect;
    const float w = static_cast<float>(Screen::Width());
    const float h = static_cast<float>(Screen::Height());
    return {m_viewportRect.x * w, m_viewportRect.y * h, m_viewportRect.width * w, m_viewportRect.height * h};
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    const Transform* t = GetTransform();
    const ViewKey key{t->Position(), t->Rotation()};
    // The product applies from right to left: move the camera to the origin, undo its rotation,
    // then flip z, as camera space looks down negative z. An unrotated camera at z -5 sees a point
    // at z 5 as z -10.
    if (!m_view || !SameBits(m_view->key, key))
        m_view = Cached<ViewKey>{key, Matrix4x4::Scale({1.0f, 1.0f, -1.0f}) *
                                          Matrix4x4::Rotate(Quaternion::Inverse(key.rotation)) *
                                          Matrix4x4::Translate(-key.position)};
    return m_view->matrix;
}

Matrix4x4 Camera::CameraToWorldMatrix() const {
    const Transform* t = GetTransform();
    return Matrix4x4::Translate(t->Position()) * Matrix4x4::Rotate(t->Rotation()) *
           Matrix4x4::Scale({1.0f, 1.0f, -1.0f});
}

Matrix4x4 Camera::ProjectionMatrix() const {
    // Only the size of the mode in use enters the key, so changing the field of view of an
    // orthographic camera does not force a rebuild.
    const ProjectionKey key{m_orthographic ? 1.0f : 0.0f, m_orthographic ? m_orthographicSize : m_fieldOfView, Aspect(),
                            m_near, m_far};
    if (m_projection && SameBits(m_projection->key, key)) return m_projection->matrix;
    const float aspect = key.aspect;
    // The orthographic size is half the height: size 5 with aspect 2 spans -10 to 10 across and -5
    // to 5 up.
    Matrix4x4 matrix = m_orthographic ? Matrix4x4::Ortho(-m_orthographicSize * aspect, m_orthographicSize * aspect,
                                                         -m_orthographicSize, m_orthographicSize, m_near, m_far)
                                      : Matrix4x4::Perspective(m_fieldOfView, aspect, m_near, m_far);
    m_projection = Cached<ProjectionKey>{key, matrix};
    return matrix;
}

Frustum Camera::GetFrustum() const {
    // Both getters must run before the test below, since they fill m_projection and m_view, whose
    // keys it reads.
    const Matrix4x4 projection = ProjectionMatrix();
    const Matrix4x4 view = WorldToCameraMatrix();
    if (!m_frustum || !SameBits(m_frustum->view, m_view->key) || !SameBits(m_frustum->projection, m_projection->key))
        m_frustum = CachedFrustum{m_view->key, m_projection->key, Frustum::FromMatrix(projection * view)};
    return m_frustum->frustum;
}

Vector3 Camera::WorldToViewportPoint(Vector3 position) const { return GetViewportProjection().WorldToViewportPoint(position); }

// Here z is the distance along the camera's forward axis. With a field of view of 90 degrees,
// aspect 2 and z 10, half the height is 10, so viewport (1, 1) lies 20 to the right and 10 up, and
// (0.5, 0.5) straight ahead.
Vector3 Camera::ViewportToWorldPoint(Vector3 position) const {
    const float distance = position.z;
    const float aspect = Aspect();
    float halfHeight;
    if (m_orthographic)
        halfHeight = m_orthographicSize;
    else
        halfHeight = HalfFieldTangent() * distance;
    const Vector3 local{(position.x * 2.0f - 1.0f) * halfHeight * aspect, (position.y * 2.0f - 1.0f) * halfHeight,
                        distance};
    const Transform* t = GetTransform();
    // Just position and rotation are applied, as in the view matrix; the transform's scale plays
    // no part.
    return t->Position() + t->Rotation() * local;
}

float Camera::HalfFieldTangent() const {
    // Keeps the tangent with the angle it belongs to, which spares a tan call per point while the
    // angle stays the same.
    if (!m_halfFieldTangent || !SameBits(m_halfFieldTangent->first, m_fieldOfView))
        m_halfFieldTangent.emplace(m_fieldOfView, std::tan(m_fieldOfView * 0.5f * Mathf::Deg2Rad));
    return m_halfFieldTangent->second;
}

Vector3 Camera::ViewportToScreenPoint(Vector3 position) const {
    const Rect r = PixelRect();
    return {r.x + position.x * r.width, r.y + position.y * r.height, position.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 position) const {
    const Rect r = PixelRect();
    // An area without width or height maps to 0 instead of dividing by zero; z passes through
    // unchanged.
    const float x = r.width != 0.0f ? (position.x - r.x) / r.width : 0.0f;
    const float y = r.height != 0.0f ? (position.y - r.y) / r.height : 0.0f;
    return {x, y, position.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 position) const { return GetScreenProjection().WorldToScreenPoint(position); }

ScreenProjection Camera::GetScreenProjection() const {
    const ViewportProjection viewport = GetViewportProjection();
    // Multiplies the matrices once, so that many boxes can be tested against one projection.
    return {viewport, PixelRect(), viewport.projection * viewport.worldToCamera};
}

// Gives the smallest screen rectangle around the eight projected corners. One matrix product per
// corner is avoided by transforming the low corner once and adding the transformed edges.
Rect ScreenProjection::BoxOnScreen(const Bounds& box) const {
    // The clip point of a corner is the low corner's plus the box's edges, each taken or not;
    // only its x, y and w are read.
    const float* m = worldToClip.Data();
    // The matrix is stored by columns, so indices 0, 4, 8 and 12 form the x row.
    const Vector3 low = box.Min(), size = box.Max() - low;
    const float lowX = m[0] * low.x + m[4] * low.y + m[8] * low.z + m[12];
    const float lowY = m[1] * low.x + m[5] * low.y + m[9] * low.z + m[13];
    const float lowW = m[3] * low.x + m[7] * low.y + m[11] * low.z + m[15];
    const float edgeX[3] = {m[0] * size.x, m[4] * size.y, m[8] * size.z};
    const float edgeY[3] = {m[1] * size.x, m[5] * size.y, m[9] * size.z};
    const float edgeW[3] = {m[3] * size.x, m[7] * size.y, m[11] * size.z};
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    // The bits of i choose the edges: 5 is binary 101 and adds the x and z edges, and 0 is the low
    // corner itself.
    for (int i = 0; i < 8; ++i) {
        float x = lowX, y = lowY, w = lowW;
        for (int axis = 0; axis < 3; ++axis)
            if (i & (1 << axis)) x += edgeX[axis], y += edgeY[axis], w += edgeW[axis];
        // Folds the division by w and the step from -1..1 to 0..1 into one factor: x equal to w
        // gives 1, the right edge, and x equal to -w gives 0.
        const float half = 0.5f / ViewportProjection::SafeW(w);
        const float screenX = pixels.x + (x * half + 0.5f) * pixels.width;
        const float screenY = pixels.y + (y * half + 0.5f) * pixels.height;
        // The first corner sets the limits, or the initial zeros would stretch the box to the
        // screen's origin.
        if (i == 0) x0 = x1 = screenX, y0 = y1 = screenY;
        x0 = std::min(x0, screenX), y0 = std::min(y0, screenY), x1 = std::max(x1, screenX), y1 = std::max(y1, screenY);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 position) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(position));
}

// The ray starts on the near plane and ignores the z passed in. Orthographic rays all run along
// the camera's forward axis, while perspective rays spread out from its position.
Ray Camera::ViewportPointToRay(Vector3 position) const {
    const Vector3 origin = ViewportToWorldPoint({position.x, position.y, m_near});
    if (m_orthographic) return Ray(origin, GetTransform()->Forward());
    return Ray(origin, origin - GetTransform()->Position());
}

Ray Camera::ScreenPointToRay(Vector3 position) const { return ViewportPointToRay(ScreenToViewportPoint(position)); }

bool Camera::RaycastGroundPlane(const Ray& ray, float& enter) {
    // The ground is the plane y = 0, whatever the scene contains.
    return Plane(Vector3::Up(), Vector3::Zero()).Raycast(ray, enter);
}

std::optional<Vector3> Camera::GroundPoint(const Ray& ray) {
    float enter = 0.0f;
    if (!RaycastGroundPlane(ray, enter)) return std::nullopt;
    return ray.GetPoint(enter);
}

// Counts each call, even one without a target texture, for which nothing more is done here.
void Camera::Render() {
    ++m_renderCount;
    RenderTexture* target = m_targetTexture.Get();
    if (!target) return;
    // Recorded whether or not a renderer is installed to draw into the target.
    target->RecordRender(Time::FrameCount());
    if (ICameraTargetRenderer* renderer = CameraTargetRenderer::Current()) renderer->RenderInto(*this, *target);
}

// Copies the settings but not the transform, the render count or the caches; the caches compare
// their keys at the next use and so notice the new values. A setting added to the class has to be
// added here too.
void Camera::CopyFrom(const Camera& other) {
    if (&other == this) return;
    m_orthographic = other.m_orthographic;
    m_fieldOfView = other.m_fieldOfView;
    m_orthographicSize = other.m_orthographicSize;
    m_aspect = other.m_aspect;
    m_near = other.m_near;
    m_far = other.m_far;
    m_depth = other.m_depth;
    m_clearFlags = other.m_clearFlags;
    m_backgroundColor = other.m_backgroundColor;
    m_cullingMask = other.m_cullingMask;
    m_viewportRect = other.m_viewportRect;
    m_pixelRect = other.m_pixelRect;
    m_pixelRectFixed = other.m_pixelRectFixed;
    m_targetTexture = other.m_targetTexture;
}

void Camera::OnEnable() {
    // Puts the camera on the list that Main and AllCameras walk; OnDisable takes it off again.
    if (RenderWorld* world = RenderWorld::Get()) world->AddCamera(this);
}

void Camera::OnDisable() {
    if (RenderWorld* world = RenderWorld::Find()) world->RemoveCamera(this);
}

}  // namespace Engine
