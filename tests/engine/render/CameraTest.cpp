/*
 * Checks the camera's conversions between world, viewport and screen, its picking rays, its choice
 * of main camera and its rendering into textures. Most expectations are round trips or comparisons
 * of two routes to one answer: a point projected and brought back, a box against its eight
 * corners, a camera with kept matrices against a fresh one. The fixture builds cameras as
 * components of new game objects. Tests that loop over setups destroy each camera before the next,
 * and objects removed with Destroy are gone only after a Step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

// Distance from point to the line of the ray.
float DistanceToRay(const Ray& ray, Vector3 point) {
    const Vector3 d = point - ray.Origin();
    // Takes away the part of d that lies along the ray and measures what is left. This is the true
    // distance only because the direction has unit length. Points behind the origin count too, as
    // the line is endless both ways.
    return (d - ray.Direction() * Vector3::Dot(d, ray.Direction())).Magnitude();
}

class CameraTest : public TestSupport::EngineTest {
protected:
    // Builds a camera with default lens settings on its own object, placed before the component is
    // added. The returned pointer belongs to that object: destroying the object ends the camera
    // too.
    Camera* MakeCamera(const std::string& name, Vector3 position, Vector3 euler) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetPosition(position);
        go->GetTransform()->SetEulerAngles(euler);
        return go->AddComponent<Camera>();
    }
};

TEST_F(CameraTest, WorldToScreenAndTheScreenRayBackMeetAtThePoint) {
    struct Setup {
        const char* name;
        bool orthographic;
        Vector3 position;
        Vector3 euler;
    };
    const Setup setups[] = {
        {"perspective looking ahead", false, {0, 0, 0}, {0, 0, 0}},
        {"perspective looking down the road", false, {3, 12, -15}, {40, 10, 0}},
        {"orthographic turned", true, {-2, 5, 1}, {30, -60, 15}},
    };
    // Offsets are in the camera's own space with z above zero, so each point lies in front of the
    // camera whatever its placement, and z is directly the depth expected on screen.
    const Vector3 offsets[] = {{0, 0, 10}, {2, -1, 7}, {-4, 3, 25}, {0.5f, 0.5f, 1}};
    for (const Setup& s : setups) {
        SCOPED_TRACE(s.name);
        Camera* camera = MakeCamera(s.name, s.position, s.euler);
        camera->SetOrthographic(s.orthographic);
        Transform* t = camera->GetTransform();
        for (Vector3 offset : offsets) {
            const Vector3 world = t->TransformPoint(offset);
            const Vector3 screen = camera->WorldToScreenPoint(world);
            EXPECT_NEAR(screen.z, offset.z, 1e-3f) << "z is the distance in front of the camera";
            // Both ways back are tried: the ray through the pixel must pass through the point, and
            // ScreenToWorldPoint must use the depth in screen.z to find the point itself.
            EXPECT_LT(DistanceToRay(camera->ScreenPointToRay(screen), world), 1e-3f);
            const Vector3 back = camera->ScreenToWorldPoint(screen);
            EXPECT_LT(Vector3::Distance(back, world), 1e-3f);
        }
        Object::DestroyImmediate(camera->GetGameObject());
    }
}

// A box's screen bounds taken at once match those of its eight corners taken one by one,
// seen from ahead, from above at an angle and orthographically, into a target's pixels too.
TEST_F(CameraTest, ABoxOnScreenSpansItsCornersOnScreen) {
    struct Setup {
        const char* name;
        bool orthographic;
        Vector3 position;
        Vector3 euler;
        bool toTexture;
    };
    const Setup setups[] = {
        {"perspective looking ahead", false, {0, 0, 0}, {0, 0, 0}, false},
        {"perspective looking down the road", false, {3, 12, -15}, {40, 10, 0}, false},
        {"orthographic turned, into a texture", true, {-2, 5, 1}, {30, -60, 15}, true},
    };
    // The last box has no size, so its eight corners coincide and its rectangle must shrink to a
    // single point.
    const Bounds boxes[] = {Bounds({0, 0, 10}, {2, 1, 3}), Bounds({-3, 1, 20}, {0.5f, 4, 0.5f}),
                            Bounds({1, -2, 6}, {0, 0, 0})};
    RenderTexture* target = RenderTexture::Create(640, 360);
    for (const Setup& s : setups) {
        SCOPED_TRACE(s.name);
        Camera* camera = MakeCamera(s.name, s.position, s.euler);
        camera->SetOrthographic(s.orthographic);
        if (s.toTexture) camera->SetTargetTexture(target);
        // Taken once per camera after the projection mode and target are set, then used for all
        // boxes. It has to give what the camera itself gives for the same settings.
        const ScreenProjection screen = camera->GetScreenProjection();
        for (const Bounds& local : boxes) {
            // Only the centre is carried into world space; the size stays as it is. The box
            // therefore stays aligned with the world axes and is seen at an angle by the turned
            // cameras.
            const Bounds box(camera->GetTransform()->TransformPoint(local.center), local.Size());
            // Starting from infinities lets the first corner set all four limits.
            float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
            // Bits 0, 1 and 2 of i pick the maximum or minimum on x, y and z: i = 5 is binary 101
            // and gives maximum x, minimum y, maximum z.
            for (int i = 0; i < 8; ++i) {
                const Vector3 p = camera->WorldToScreenPoint({i & 1 ? box.Max().x : box.Min().x,
                                                              i & 2 ? box.Max().y : box.Min().y,
                                                              i & 4 ? box.Max().z : box.Min().z});
                // Compared exactly, not within a tolerance: the projection object must do the same
                // arithmetic as the camera. The rectangle below is allowed a small difference.
                EXPECT_EQ(p.x, screen.WorldToScreenPoint({i & 1 ? box.Max().x : box.Min().x, i & 2 ? box.Max().y : box.Min().y,
                                                          i & 4 ? box.Max().z : box.Min().z})
                                   .x);
                x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
            }
            const Rect r = screen.BoxOnScreen(box);
            EXPECT_NEAR(r.x, x0, 1e-3f);
            EXPECT_NEAR(r.y, y0, 1e-3f);
            EXPECT_NEAR(r.XMax(), x1, 1e-3f);
            EXPECT_NEAR(r.YMax(), y1, 1e-3f);
        }
        Object::DestroyImmediate(camera->GetGameObject());
    }
}

TEST_F(CameraTest, ViewportPointsFollowTheFieldOfViewAndAspect) {
    Camera* camera = MakeCamera("Cam", {0, 0, 0}, {0, 0, 0});
    EXPECT_FLOAT_EQ(camera->Aspect(), 1280.0f / 720.0f) << "the default screen is 1280 x 720";
    // Half the height seen at distance 10 with a vertical field of view of 60 degrees, the default
    // this relies on: 10 * tan(30°) is about 5.77. Times the aspect of 16:9 the half width is
    // about 10.26, so topRight lies exactly in the view's corner.
    const float halfHeight = 10.0f * std::tan(30.0f * Mathf::Deg2Rad);
    const Vector3 topRight{halfHeight * camera->Aspect(), halfHeight, 10.0f};

    const Vector3 centre = camera->WorldToViewportPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.5f, 1e-5f);
    const Vector3 corner = camera->WorldToViewportPoint(topRight);
    EXPECT_NEAR(corner.x, 1.0f, 1e-5f);
    EXPECT_NEAR(corner.y, 1.0f, 1e-5f);
    const Vector3 pixels = camera->WorldToScreenPoint(topRight);
    EXPECT_NEAR(pixels.x, 1280.0f, 1e-2f);
    EXPECT_NEAR(pixels.y, 720.0f, 1e-2f);

    camera->SetPixelRect({0, 0, 800, 800});
    EXPECT_FLOAT_EQ(camera->Aspect(), 1.0f);
    // An aspect set by hand overrides the one derived from the pixel size until ResetAspect; the
    // 800 x 800 rectangle then gives 1 again.
    camera->SetAspect(2.0f);
    EXPECT_FLOAT_EQ(camera->Aspect(), 2.0f);
    camera->ResetAspect();
    EXPECT_FLOAT_EQ(camera->Aspect(), 1.0f);

    RenderTexture* target = RenderTexture::Create(256, 128);
    camera->SetTargetTexture(target);
    EXPECT_EQ(camera->PixelWidth(), 256) << "a target texture is the screen";
    // 256 / 128 is 2, so the target's size now counts in place of the 800 x 800 rectangle set
    // before.
    EXPECT_FLOAT_EQ(camera->Aspect(), 2.0f);

    camera->SetOrthographic(true);
    // The orthographic size is half the height seen: 4 up and down, and with the aspect of 2 it is
    // 8 to each side. The point (8, -4) is thus the bottom right corner, viewport (1, 0), at
    // whatever depth.
    camera->SetOrthographicSize(4.0f);
    const Vector3 edge = camera->WorldToViewportPoint({8.0f, -4.0f, 3.0f});
    EXPECT_NEAR(edge.x, 1.0f, 1e-5f);
    EXPECT_NEAR(edge.y, 0.0f, 1e-5f);
    const Ray ray = camera->ViewportPointToRay({1.0f, 0.0f, 0.0f});
    EXPECT_EQ(ray.Direction(), Vector3::Forward()) << "orthographic rays run along the forward axis";
    // The ray starts on the view's bottom right corner, 0.3 ahead of the camera's position, and
    // not at the camera as a single shared origin would have it.
    EXPECT_EQ(ray.Origin(), Vector3(8.0f, -4.0f, 0.3f));
}

// The camera keeps the matrices it built until what they were built from changes: after each
// change it must answer bit for bit as a camera made afresh with the same placement and lens.
TEST_F(CameraTest, AChangedCameraConvertsAsAFreshOneWithItsSettings) {
    GameObject* rig = GameObject::Create("Rig");
    Camera* camera = MakeCamera("Cam", {1, 8, -12}, {35, 5, 0});
    camera->GetTransform()->SetParent(rig->GetTransform());
    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    // The changes add up: each is made on top of those before it, so their order matters, as with
    // the return to perspective after the orthographic steps. The two parent changes move the
    // camera without a call on its own transform, which a cache watching only that transform would
    // miss.
    const Change changes[] = {
        {"nothing", [] {}},
        {"moved", [&] { camera->GetTransform()->SetPosition({2, 9, -10}); }},
        {"turned", [&] { camera->GetTransform()->SetEulerAngles({40, -3, 1}); }},
        {"its parent moved", [&] { rig->GetTransform()->SetPosition({0, 0, 4.5f}); }},
        {"its parent turned", [&] { rig->GetTransform()->SetEulerAngles({0, 12, 0}); }},
        {"a wider field", [&] { camera->SetFieldOfView(75.0f); }},
        {"a nearer far plane", [&] { camera->SetFarClipPlane(80.0f); }},
        {"a fixed aspect", [&] { camera->SetAspect(1.25f); }},
        {"a square screen",
         [&] {
             camera->ResetAspect();
             camera->SetPixelRect({0, 0, 640, 640});
         }},
        {"orthographic", [&] { camera->SetOrthographic(true); }},
        {"a larger orthographic size", [&] { camera->SetOrthographicSize(9.0f); }},
        {"perspective again", [&] { camera->SetOrthographic(false); }},
    };
    const Vector3 points[] = {{0, 0, 0}, {3, -1, 20}, {-6, 2, 5}};
    // Compares the bytes, so even 0 and -0 count as different, which == would let pass.
    auto same = [](Vector3 a, Vector3 b) { return std::memcmp(&a, &b, sizeof(Vector3)) == 0; };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        // Asked once before the change, so that a stale answer would be at hand.
        (void)camera->WorldToViewportPoint(points[0]);
        (void)camera->GetFrustum();
        (void)camera->ViewportToWorldPoint({0.5f, 0.5f, 10.0f});
        change.apply();
        Camera* fresh = GameObject::Create("Fresh")->AddComponent<Camera>();
        fresh->CopyFrom(*camera);
        // CopyFrom takes the lens but leaves placement alone, so position and rotation are passed
        // on separately. The fresh camera has no parent; the rig's effect reaches it through these
        // values.
        fresh->GetTransform()->SetPositionAndRotation(camera->GetTransform()->Position(), camera->GetTransform()->Rotation());
        for (const Vector3 p : points) {
            EXPECT_TRUE(same(camera->WorldToViewportPoint(p), fresh->WorldToViewportPoint(p)));
            EXPECT_TRUE(same(camera->WorldToScreenPoint(p), fresh->WorldToScreenPoint(p)));
            EXPECT_TRUE(same(camera->ViewportToWorldPoint(p), fresh->ViewportToWorldPoint(p)));
            EXPECT_EQ(camera->IsVisible(Bounds(p, {1, 1, 1})), fresh->IsVisible(Bounds(p, {1, 1, 1})));
        }
        const Matrix4x4 a = camera->ProjectionMatrix() * camera->WorldToCameraMatrix();
        const Matrix4x4 b = fresh->ProjectionMatrix() * fresh->WorldToCameraMatrix();
        EXPECT_EQ(std::memcmp(a.Data(), b.Data(), 16 * sizeof(float)), 0);
        const Frustum fa = camera->GetFrustum(), fb = fresh->GetFrustum();
        for (std::size_t i = 0; i < fa.planes.size(); ++i) {
            EXPECT_TRUE(same(fa.planes[i].normal, fb.planes[i].normal));
            EXPECT_EQ(fa.planes[i].distance, fb.planes[i].distance);
        }
        Object::DestroyImmediate(fresh->GetGameObject());
    }
}

// A ray counts as hitting only if it comes down to y = 0 ahead of its origin. The distance is
// still written on a miss: -3 for a ray climbing from height 3, whose line crosses the plane
// behind it, and 0 for one parallel to the ground.
TEST_F(CameraTest, RaysMeetTheGroundPlaneInFrontOnly) {
    struct Case {
        Vector3 origin;
        Vector3 direction;
        bool hit;
        float enter;
    };
    // The first direction is not of unit length, yet the expected distance is 10 * sqrt(2), about
    // 14.14, and not 10: the distance is measured along the normalised direction.
    const Case cases[] = {
        {{0, 10, -10}, {0, -1, 1}, true, 10.0f * std::sqrt(2.0f)},
        {{4, 3, 0}, {0, -1, 0}, true, 3.0f},
        {{0, 3, 0}, {0, 1, 0}, false, -3.0f},
        {{0, 3, 0}, {1, 0, 0}, false, 0.0f},
    };
    for (const Case& c : cases) {
        // A start value that no case expects, so an output left unwritten would show.
        float enter = 99.0f;
        const Ray ray(c.origin, c.direction);
        EXPECT_EQ(Camera::RaycastGroundPlane(ray, enter), c.hit);
        EXPECT_NEAR(enter, c.enter, 1e-4f);
        EXPECT_EQ(Camera::GroundPoint(ray).has_value(), c.hit);
    }

    // The centre of a camera looking down 45 degrees from 10 up and 10 back is the origin.
    Camera* camera = MakeCamera("Cam", {0, 10, -10}, {45, 0, 0});
    const auto centre = Camera::GroundPoint(camera->ViewportPointToRay({0.5f, 0.5f, 0.0f}));
    ASSERT_TRUE(centre.has_value());
    EXPECT_LT(Vector3::Distance(*centre, Vector3::Zero()), 1e-3f);
    const auto top = Camera::GroundPoint(camera->ViewportPointToRay({0.5f, 1.0f, 0.0f}));
    ASSERT_TRUE(top.has_value());
    EXPECT_GT(top->z, 0.0f) << "the top of the view sees farther down the road";
}

// Walks one pair of cameras through tag, activity and enabled state. A tagged camera wins only
// while its object is active, and an untagged one serves only while it is enabled; with neither
// there is no main camera.
TEST_F(CameraTest, MainIsTheTaggedEnabledCameraElseTheFirstEnabled) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* first = MakeCamera("First", {}, {});
    Camera* tagged = MakeCamera("Tagged", {}, {});
    EXPECT_EQ(Camera::Main(), first);
    tagged->GetGameObject()->SetTag(Camera::kMainCameraTag);
    EXPECT_EQ(Camera::Main(), tagged);
    tagged->GetGameObject()->SetActive(false);
    EXPECT_EQ(Camera::Main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    tagged->GetGameObject()->SetActive(true);
    EXPECT_EQ(Camera::Main(), tagged);
    Object::Destroy(tagged->GetGameObject());
    // Destroy takes effect with the step, not at the call.
    Step();
    EXPECT_EQ(Camera::Main(), nullptr);
    // The first camera still exists but is disabled, so the list holds enabled cameras only.
    EXPECT_TRUE(Camera::AllCameras().empty());
}

TEST_F(CameraTest, RenderOnceRecordsIntoItsTargetAndCopyFromTakesTheSettings) {
    Camera* source = MakeCamera("Source", {}, {});
    source->SetFieldOfView(35.0f);
    source->SetCullingMask(LayerMask::GetMask({"UI_3DScene_Overlay"}));
    source->SetClearFlags(CameraClearFlags::Depth);
    source->SetDepth(9999.0f);
    RenderTexture* target = RenderTexture::Create(64, 64);
    source->SetTargetTexture(target);
    source->SetEnabled(false);

    // The source is disabled, and the count of 1 below shows that these three frames added no
    // render of their own. Only the explicit Render counts, and it is recorded under frame 3.
    StepFrames(3);
    source->Render();
    EXPECT_EQ(source->RenderCount(), 1);
    EXPECT_EQ(target->RenderCount(), 1);
    EXPECT_EQ(target->LastRenderFrame(), 3);

    Camera* copy = MakeCamera("Copy", {1, 2, 3}, {});
    copy->CopyFrom(*source);
    EXPECT_FLOAT_EQ(copy->FieldOfView(), 35.0f);
    EXPECT_EQ(copy->ClearFlags(), CameraClearFlags::Depth);
    EXPECT_FLOAT_EQ(copy->Depth(), 9999.0f);
    // The mask holds the one named layer, whose number is 10; layer 0 is therefore not drawn.
    EXPECT_TRUE(copy->DrawsLayer(10));
    EXPECT_FALSE(copy->DrawsLayer(0));
    EXPECT_EQ(copy->TargetTexture(), target);
    EXPECT_EQ(copy->GetTransform()->Position(), Vector3(1, 2, 3)) << "placement stays";

    Object::Destroy(target);
    Step();
    EXPECT_EQ(copy->TargetTexture(), nullptr) << "a destroyed target reads as none";
    // With its target gone the copy measures itself by the default screen again, 1280 wide instead
    // of 64.
    EXPECT_EQ(copy->PixelWidth(), 1280);
}

}  // namespace
