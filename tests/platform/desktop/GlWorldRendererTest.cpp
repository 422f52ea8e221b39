#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Lighting.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureImages.h"
#include "engine/render/WorldFrame.h"
#include "engine/ui/Screen.h"
#include "platform/desktop/GlUiRenderer.h"
#include "platform/desktop/GlWorldRenderer.h"
#include "platform/desktop/WorldBackdrop.h"
#include "support/EngineTest.h"
#include "tests/platform/desktop/OffscreenGlContext.h"

using namespace Engine;

namespace {

// A camera looking along +z at a lit box; collecting needs no OpenGL context, drawing would.
class GlWorldRendererTest : public TestSupport::EngineTest {
protected:
    GlWorldRendererTest() {
        RenderWorld::Get();
        camera = GameObject::Create("Camera")->AddComponent<Camera>();
        camera->GetTransform()->SetPosition(Vector3(0.0f, 0.0f, -10.0f));
        MeshBuilder builder;
        builder.AddBox(Vector3::Zero(), Vector3::One());
        mesh = builder.Build("Cube");
        material = Material::Create("Paint");
        box = GameObject::Create("Box");
        auto* renderer = box->AddComponent<MeshRenderer>();
        renderer->SetMesh(mesh);
        renderer->SetSharedMaterial(material);
        Step();
    }
    Camera* camera = nullptr;
    Mesh* mesh = nullptr;
    Material* material = nullptr;
    GameObject* box = nullptr;
    Desktop::GlWorldRenderer world;
};

TEST_F(GlWorldRendererTest, ASecondLookAtAnUnchangedWorldFindsNothingNew) {
    EXPECT_TRUE(world.Collect(1280, 720)) << "the first frame is always new";
    Step();
    EXPECT_FALSE(world.Collect(1280, 720));
    EXPECT_FALSE(world.Collect(1280, 720));
}

TEST_F(GlWorldRendererTest, EveryChangeToWhatACameraShowsIsSeen) {
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    int width = 1280;
    const Case cases[] = {
        {"the camera moved", [&] { camera->GetTransform()->SetPosition(Vector3(0.5f, 0.0f, -10.0f)); }},
        {"the camera's sky changed", [&] { camera->SetBackgroundColor(Color(0.2f, 0.3f, 0.4f, 1.0f)); }},
        {"the camera's view widened", [&] { camera->SetFieldOfView(70.0f); }},
        {"the box moved", [&] { box->GetTransform()->SetPosition(Vector3(0.0f, 1.0f, 0.0f)); }},
        {"the box's mesh changed", [&] { mesh->SetVertices(std::vector<Vector3>(mesh->Vertices().size(), Vector3::One())); }},
        {"the box's paint changed", [&] { material->SetMainColor(Color(1.0f, 0.0f, 0.0f, 1.0f)); }},
        {"the box was hidden", [&] { box->SetActive(false); }},
        {"a picture was registered", [&] {
             TextureImage image;
             image.width = image.height = 1;
             image.rgba = {1, 2, 3, 4};
             TextureImages::Register("GlWorldRendererTestPicture", image);
         }},
        {"the window was resized", [&] { width = 1920; }},
    };
    world.Collect(width, 720);
    for (const Case& c : cases) {
        c.change();
        Step();
        EXPECT_TRUE(world.Collect(width, 720)) << c.what;
        Step();
        EXPECT_FALSE(world.Collect(width, 720)) << "nothing more after " << c.what;
    }
}

}  // namespace

namespace {

// An object drawing the mesh in a material of its own, of that colour and queue.
GameObject* Thing(const char* name, Mesh* mesh, Color paint, int queue) {
    Material* material = Material::Create(name);
    material->SetMainColor(paint);
    material->SetRenderQueue(queue);
    GameObject* object = GameObject::Create(name);
    auto* meshRenderer = object->AddComponent<MeshRenderer>();
    meshRenderer->SetMesh(mesh);
    meshRenderer->SetSharedMaterial(material);
    return object;
}

// A battle's layers seen by a camera tipped down at them, drawn by the world renderer in an
// OpenGL context of SDL's offscreen driver into a target with a depth buffer: a wide road lying
// flat, a car standing on it, and a wide see-through dark plane just above the road and under
// the car (the darkening of a special's preparation).
class GlWorldRendererPictureTest : public TestSupport::EngineTest {
protected:
    static constexpr int kSize = 64;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(gl.Open("GlWorldRendererPictureTest", kSize, kSize));
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSize, kSize);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kSize, kSize);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        renderer = std::make_unique<Desktop::GlWorldRenderer>();
        std::string error;
        ASSERT_TRUE(renderer->Initialise(error)) << error;

        Screen::SetSize(kSize, kSize);
        RenderWorld::Get();
        camera = GameObject::Create("Camera")->AddComponent<Camera>();
        camera->SetBackgroundColor(Color(0.0f, 0.0f, 1.0f, 1.0f));
        // Pitched 60 degrees down from 10 units away: it looks at the origin.
        camera->GetTransform()->SetPosition(Vector3(0.0f, 8.66f, -5.0f));
        camera->GetTransform()->SetRotation(Quaternion::Euler(60.0f, 0.0f, 0.0f));
    }
    void TearDown() override {
        renderer.reset();  // its buffers go while the context is there
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (colour) glDeleteRenderbuffers(1, &colour);
        if (depth) glDeleteRenderbuffers(1, &depth);
        if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
        gl.Close();
    }

    static Mesh* Flat(float y, float width, float length) {
        MeshBuilder builder;
        builder.AddQuad(Vector3(0.0f, y, 0.0f), Vector2(width, length));
        return builder.Build("Flat");
    }
    // Steps the world and draws a picture of it.
    void Picture() {
        Step();
        renderer->Collect(kSize, kSize);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        renderer->Draw();
    }
    // The last picture's pixel where the world's point shows.
    std::array<uint8_t, 4> At(Vector3 point) {
        const Vector3 p = camera->WorldToScreenPoint(point);
        std::array<uint8_t, 4> pixel{};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(static_cast<int>(p.x), static_cast<int>(p.y), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        return pixel;
    }
    // The picture's pixel at the centre, where the camera looks.
    std::array<uint8_t, 4> Centre() {
        Picture();
        return At(Vector3::Zero());
    }

    TestSupport::OffscreenGlContext gl;
    unsigned framebuffer = 0, colour = 0, depth = 0;
    std::unique_ptr<Desktop::GlWorldRenderer> renderer;
    Camera* camera = nullptr;
};

TEST_F(GlWorldRendererPictureTest, NeitherTheRoadNorTheDarkPlaneUnderACarIsDrawnOverIt) {
    const Color road(0.3f, 0.5f, 0.3f, 1.0f), car(1.0f, 0.0f, 0.0f, 1.0f);
    MeshBuilder box;
    box.AddBox(Vector3(0.0f, 0.6f, 0.0f), Vector3(1.0f, 1.2f, 2.0f));
    // The road's centre lies nearer the camera than the car's or beyond it, so it is drawn
    // before or after the car among the opaque draws; the plane's centre is nearer, so it comes
    // after the car.
    GameObject* roadObject = Thing("Road", Flat(0.0f, 40.0f, 40.0f), road, Material::kGeometryQueue);
    GameObject* carObject = Thing("Car", box.Build("Car"), car, Material::kGeometryQueue);
    GameObject* plane = Thing("Dark plane", Flat(0.05f, 60.0f, 60.0f), Color(0.0f, 0.0f, 0.0f, 0.5f),
                              Material::kTransparentQueue);
    plane->GetTransform()->SetPosition(Vector3(0.0f, 0.0f, -8.0f));
    for (float roadCentre : {-6.0f, 6.0f}) {
        SCOPED_TRACE(roadCentre < 0.0f ? "the road's centre nearer than the car" : "the road's centre beyond the car");
        roadObject->GetTransform()->SetPosition(Vector3(0.0f, 0.0f, roadCentre));
        plane->SetActive(false);
        const std::array<uint8_t, 4> bare = Centre();
        EXPECT_GT(bare[0], 200) << "the car shows where the camera looks";
        EXPECT_LT(bare[1], 40);
        EXPECT_LT(bare[2], 40);

        plane->SetActive(true);
        EXPECT_EQ(Centre(), bare) << "the dark plane under the car is drawn over it";
    }

    // The road and the plane drawn by themselves, for a check that the plane does darken.
    carObject->SetActive(false);
    const std::array<uint8_t, 4> darkened = Centre();
    EXPECT_LT(darkened[1], 0.5f * road.g * 255.0f + 4.0f) << "the plane darkens the road";
    EXPECT_GT(darkened[1], 20);
}

TEST_F(GlWorldRendererPictureTest, AMeshIsLitByTheLightsAngleToItsFaces) {
    // Ambient 0.4 (the frame's own) plus the light's colour times the cosine of its angle.
    const Color paint(0.8f, 0.6f, 0.4f, 1.0f);
    Thing("Road", Flat(0.0f, 40.0f, 40.0f), paint, Material::kGeometryQueue);
    GameObject* sun = GameObject::Create("Sun");
    auto* light = sun->AddComponent<Light>();
    light->SetType(LightType::Directional);
    light->SetColor(Color(0.5f, 0.5f, 0.5f, 1.0f));
    light->SetIntensity(1.0f);
    struct Case {
        const char* what;
        float pitch;  // of the light, down from the horizon
        float lighting;
    };
    const Case cases[] = {
        {"straight down on the road", 90.0f, 0.4f + 0.5f},
        {"30 degrees over the horizon", 30.0f, 0.4f + 0.5f * 0.5f},
        {"from under the road", -90.0f, 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sun->GetTransform()->SetRotation(Quaternion::Euler(c.pitch, 0.0f, 0.0f));
        const std::array<uint8_t, 4> pixel = Centre();
        EXPECT_NEAR(pixel[0], paint.r * c.lighting * 255.0f, 2.0f);
        EXPECT_NEAR(pixel[1], paint.g * c.lighting * 255.0f, 2.0f);
        EXPECT_NEAR(pixel[2], paint.b * c.lighting * 255.0f, 2.0f);
    }
}

TEST_F(GlWorldRendererPictureTest, APictureDrawnFarSmallerThanItsPixelsShowsTheirMean) {
    // A 64x64 picture of red and blue one-pixel squares shown 8 pixels wide: only the smaller
    // levels of its chain are sampled, a purple mean where every level is there (a chain
    // missing a level leaves the texture incomplete, and it samples black).
    TextureImage checker;
    checker.width = checker.height = 64;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool red = (x + y) % 2 == 0;
            checker.rgba.insert(checker.rgba.end(), {uint8_t(red ? 255 : 0), 0, uint8_t(red ? 0 : 255), 255});
        }
    TextureImages::Register("GlWorldRendererTestChecker", checker);
    GameObject* marker = GameObject::Create("Marker");
    marker->GetTransform()->SetRotation(camera->GetTransform()->Rotation());
    auto* sprite = marker->AddComponent<SpriteRenderer>();
    sprite->SetSprite("GlWorldRendererTestChecker");
    sprite->SetSize(Vector2(1.2f, 1.2f));
    const std::array<uint8_t, 4> pixel = Centre();
    EXPECT_NEAR(pixel[0], 128, 24) << "the red and the blue squares mix";
    EXPECT_LT(pixel[1], 16);
    EXPECT_NEAR(pixel[2], 128, 24);
}

TEST_F(GlWorldRendererPictureTest, DrawsInOneLookGoTogetherAndEachStillShowsWhereItIs) {
    // A car of two sub-meshes in one paint (one draw), twice; two markers of one picture (one
    // draw); and behind them a small block whose mesh changes every frame, uploaded between the
    // second car's draw being gathered and made.
    MeshBuilder twoPart;
    twoPart.AddBox(Vector3(0.0f, 0.3f, 0.0f), Vector3(1.0f, 0.6f, 2.0f));
    twoPart.SetSubMesh(1);
    twoPart.AddBox(Vector3(0.0f, 0.9f, 0.0f), Vector3(1.0f, 0.6f, 2.0f));
    Mesh* car = twoPart.Build("Car");
    MeshBuilder small;
    small.AddBox(Vector3(0.0f, 0.05f, 0.0f), Vector3(0.1f, 0.1f, 0.1f));
    Mesh* block = small.Build("Block");
    const Color road(0.3f, 0.5f, 0.3f, 1.0f), red(1.0f, 0.0f, 0.0f, 1.0f);
    Thing("Road", Flat(0.0f, 40.0f, 40.0f), road, Material::kGeometryQueue);
    Thing("Left car", car, red, Material::kGeometryQueue)->GetTransform()->SetPosition(Vector3(-2.0f, 0.0f, 0.0f));
    Thing("Right car", car, red, Material::kGeometryQueue)->GetTransform()->SetPosition(Vector3(2.0f, 0.0f, 0.0f));
    Thing("Block", block, Color(0.0f, 0.0f, 1.0f, 1.0f), Material::kGeometryQueue)
        ->GetTransform()
        ->SetPosition(Vector3(0.0f, 0.0f, 6.0f));
    TextureImage white;
    white.width = white.height = 1;
    white.rgba = {255, 255, 255, 255};
    TextureImages::Register("GlWorldRendererTestMarker", white);
    const Vector3 markers[] = {{-1.5f, 0.5f, -3.0f}, {1.5f, 0.5f, -3.0f}};
    for (const Vector3& at : markers) {
        GameObject* marker = GameObject::Create("Marker");
        marker->GetTransform()->SetPosition(at);
        marker->GetTransform()->SetRotation(camera->GetTransform()->Rotation());
        auto* sprite = marker->AddComponent<SpriteRenderer>();
        sprite->SetSprite("GlWorldRendererTestMarker");
        sprite->SetSize(Vector2(0.8f, 0.8f));
        sprite->SetColor(Color(1.0f, 1.0f, 0.0f, 1.0f));
    }
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        block->SetVertices(std::vector<Vector3>(block->Vertices()));
        Picture();
        EXPECT_EQ(renderer->LastDrawCount(), 5) << "road, two cars, the block and the markers";
        for (float x : {-2.0f, 2.0f}) {
            SCOPED_TRACE(x < 0.0f ? "the left car" : "the right car");
            for (float y : {0.3f, 0.9f}) {
                const std::array<uint8_t, 4> pixel = At(Vector3(x, y, -1.0f));
                EXPECT_GT(pixel[0], 60) << "both halves of the car show at height " << y;
                EXPECT_LT(pixel[1], 10);
                EXPECT_LT(pixel[2], 10);
            }
        }
        for (const Vector3& at : markers) {
            const std::array<uint8_t, 4> pixel = At(at);
            EXPECT_GT(pixel[0], 200) << "each marker shows";
            EXPECT_GT(pixel[1], 200);
            EXPECT_LT(pixel[2], 40);
        }
    }
}

}  // namespace

namespace {

// The showroom's case, drawn in an OpenGL context of SDL's offscreen driver into framebuffers
// with colour and depth as the window draws: a box turning on a floor under a camera looking
// down at it, a see-through pane before part of it, and a still interface over it (a
// see-through panel, and a clipped one).
class RegionDrawingTest : public TestSupport::EngineTest {
protected:
    static constexpr int kWidth = 160, kHeight = 90;
    struct Target {
        unsigned framebuffer = 0, colour = 0, depth = 0;
    };

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(gl.Open("RegionDrawingTest", kWidth, kHeight));
        for (Target* target : {&kept, &whole}) {
            glGenFramebuffers(1, &target->framebuffer);
            glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
            glGenRenderbuffers(1, &target->colour);
            glBindRenderbuffer(GL_RENDERBUFFER, target->colour);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target->colour);
            glGenRenderbuffers(1, &target->depth);
            glBindRenderbuffer(GL_RENDERBUFFER, target->depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kWidth, kHeight);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target->depth);
            ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        }
        world = std::make_unique<Desktop::GlWorldRenderer>();
        interface = std::make_unique<Desktop::GlUiRenderer>();
        std::string error;
        ASSERT_TRUE(world->Initialise(error)) << error;
        ASSERT_TRUE(interface->Initialise(error)) << error;

        Screen::SetSize(kWidth, kHeight);
        RenderWorld::Get();
        camera = GameObject::Create("Camera")->AddComponent<Camera>();
        camera->SetClearFlags(CameraClearFlags::SolidColor);
        camera->SetBackgroundColor(Color(0.1f, 0.1f, 0.2f, 1.0f));
        camera->GetTransform()->SetPosition(Vector3(0.0f, 4.0f, -8.0f));
        camera->GetTransform()->SetRotation(Quaternion::Euler(25.0f, 0.0f, 0.0f));
        auto* light = GameObject::Create("Light")->AddComponent<Light>();
        light->SetType(LightType::Directional);
        light->GetTransform()->SetRotation(Quaternion::Euler(50.0f, 200.0f, 0.0f));
        MeshBuilder floor;
        floor.AddQuad(Vector3::Zero(), Vector2(30.0f, 30.0f));
        Thing("Floor", floor.Build("Floor"), Color(0.3f, 0.35f, 0.3f, 1.0f), Material::kGeometryQueue);
        MeshBuilder car;
        car.AddBox(Vector3(0.0f, 0.6f, 0.0f), Vector3(2.0f, 1.2f, 3.0f));
        car.AddBox(Vector3(0.0f, 1.5f, -0.3f), Vector3(1.2f, 0.6f, 1.4f));
        box = Thing("Car", car.Build("Car"), Color(0.2f, 0.4f, 0.9f, 1.0f), Material::kGeometryQueue);
        MeshBuilder pane;
        pane.AddBox(Vector3::Zero(), Vector3(1.5f, 1.5f, 0.05f));
        Thing("Pane", pane.Build("Pane"), Color(1.0f, 0.8f, 0.2f, 0.5f), Material::kTransparentQueue)
            ->GetTransform()
            ->SetPosition(Vector3(-1.2f, 1.0f, -2.5f));

        // The interface: a see-through panel over the car's right, and a panel clipped to the
        // window's left third crossing the car's bottom.
        list.Add(Panel(Rect(90.0f, 30.0f, 40.0f, 40.0f), Color(0.9f, 0.9f, 0.9f, 0.6f)));
        DrawCommand clip = Panel(Rect(0.0f, 0.0f, kWidth / 3.0f, kHeight), Color::White());
        clip.kind = DrawKind::PushClip;
        list.Add(clip);
        list.Add(Panel(Rect(20.0f, 20.0f, 120.0f, 12.0f), Color(0.8f, 0.1f, 0.1f, 1.0f)));
        DrawCommand pop;
        pop.kind = DrawKind::PopClip;
        list.Add(pop);
    }
    void TearDown() override {
        world.reset();
        interface.reset();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        for (Target* target : {&kept, &whole}) {
            if (target->colour) glDeleteRenderbuffers(1, &target->colour);
            if (target->depth) glDeleteRenderbuffers(1, &target->depth);
            if (target->framebuffer) glDeleteFramebuffers(1, &target->framebuffer);
        }
        gl.Close();
    }

    static DrawCommand Panel(Rect r, Color color) {
        DrawCommand command;
        command.kind = DrawKind::Rect;
        command.color = color;
        command.corners = {Vector3(r.x, r.y, 0.0f), Vector3(r.x, r.y + r.height, 0.0f), Vector3(r.x + r.width, r.y + r.height, 0.0f),
                           Vector3(r.x + r.width, r.y, 0.0f)};
        return command;
    }
    // Draws the frame collected last into the target, everywhere or only inside the region,
    // and reads the target back.
    std::vector<uint8_t> DrawInto(const Target& target, std::optional<Desktop::PixelRect> region) {
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        world->Draw(region);
        interface->Draw(region);
        std::vector<uint8_t> pixels(static_cast<std::size_t>(kWidth) * kHeight * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    // Steps a frame and gathers it, as the window does.
    void Collect() {
        Step();
        const bool changed = world->Collect(kWidth, kHeight);
        interface->Prepare(list, kWidth, kHeight, changed);
    }
    static int Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        int differing = 0;
        for (std::size_t i = 0; i < a.size(); i += 4) differing += std::equal(&a[i], &a[i] + 4, &b[i]) ? 0 : 1;
        return differing;
    }

    TestSupport::OffscreenGlContext gl;
    Target kept, whole;
    std::unique_ptr<Desktop::GlWorldRenderer> world;
    std::unique_ptr<Desktop::GlUiRenderer> interface;
    Camera* camera = nullptr;
    GameObject* box = nullptr;
    DrawList list;
};

TEST_F(RegionDrawingTest, EachFrameDrawnOnlyWhereTheWorldChangedIsTheFrameDrawnWhole) {
    Collect();
    DrawInto(kept, std::nullopt);
    int partial = 0;
    for (int frame = 1; frame <= 24; ++frame) {
        box->GetTransform()->Rotate(Vector3(0.0f, 9.0f, 0.0f));
        if (frame == 12) box->GetTransform()->SetPosition(Vector3(0.8f, 0.0f, 0.5f));
        Collect();
        const std::optional<Desktop::PixelRect> region = world->ChangedRegion();
        ASSERT_TRUE(region) << "frame " << frame << ": only the car changed";
        if (!region->Empty() && region->width * region->height < kWidth * kHeight / 2) ++partial;
        const std::vector<uint8_t> drawn = DrawInto(kept, region);
        EXPECT_EQ(Differing(drawn, DrawInto(whole, std::nullopt)), 0) << "frame " << frame;
    }
    EXPECT_EQ(partial, 24) << "every frame drew a part of the window";
}

TEST_F(RegionDrawingTest, DrawingInsideARegionLeavesEverythingElseAsItWas) {
    Collect();
    const std::vector<uint8_t> all = DrawInto(whole, std::nullopt);
    glBindFramebuffer(GL_FRAMEBUFFER, kept.framebuffer);
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Across the car, both panels and the clip's edge.
    const Desktop::PixelRect region{40, 15, 80, 45};
    const std::vector<uint8_t> drawn = DrawInto(kept, region);
    int inside = 0, outside = 0, unlike = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * kWidth + x) * 4;
            if (region.Contains(Desktop::PixelRect{x, y, 1, 1})) {
                ++inside;
                unlike += std::equal(&drawn[at], &drawn[at] + 4, &all[at]) ? 0 : 1;
            } else {
                const bool untouched = drawn[at] == 255 && drawn[at + 1] == 0 && drawn[at + 2] == 255;
                outside += untouched ? 0 : 1;
            }
        }
    EXPECT_EQ(inside, 80 * 45);
    EXPECT_EQ(unlike, 0) << "inside, the frame as drawn whole";
    EXPECT_EQ(outside, 0) << "outside, what was there";
}

}  // namespace

namespace {

// The whole picture of the picture tests' target, bottom row first.
std::vector<uint8_t> ReadPicture(int size) {
    std::vector<uint8_t> pixels(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

TEST_F(GlWorldRendererPictureTest, AGroundCoveringTheViewDrawnAsTheClearColourLeavesThePictureAsItWas) {
    // One ground quad covering the view (a backdrop: cleared to its colour, the rest clipped at
    // its plane), against the same ground in two halves (drawn in full). A box stands on it, a
    // rock sinks into it and a crate and a puff lie under it, all of them to stay hidden under
    // the ground.
    MeshBuilder halves;
    halves.AddQuad(Vector3(-100.0f, -0.06f, 0.0f), Vector2(200.0f, 400.0f));
    halves.AddQuad(Vector3(100.0f, -0.06f, 0.0f), Vector2(200.0f, 400.0f));
    Mesh* whole = Flat(-0.06f, 400.0f, 400.0f);
    GameObject* ground = Thing("Ground", whole, Color::White(), Material::kGeometryQueue);
    GameObject* split = Thing("Ground in halves", halves.Build("Halves"), Color::White(), Material::kGeometryQueue);
    MeshBuilder box;
    box.AddBox(Vector3(0.0f, 0.6f, 0.0f), Vector3(1.0f, 1.2f, 2.0f));
    Thing("Box", box.Build("Box"), Color(0.9f, 0.2f, 0.1f, 1.0f), Material::kGeometryQueue);
    MeshBuilder rock;
    rock.AddWedge(Vector3(1.5f, -0.2f, 1.0f), Vector3(1.6f, 1.0f, 1.3f), 0.45f);
    Thing("Rock", rock.Build("Rock"), Color(0.48f, 0.46f, 0.43f, 1.0f), Material::kGeometryQueue);
    // Wholly under the ground: a buried crate, and a see-through puff just below it.
    MeshBuilder buried;
    buried.AddBox(Vector3(-1.5f, -0.8f, 1.0f), Vector3(1.0f, 1.0f, 1.0f));
    Thing("Buried", buried.Build("Buried"), Color(0.1f, 0.9f, 0.3f, 1.0f), Material::kGeometryQueue);
    Thing("Low puff", Flat(-0.1f, 2.0f, 2.0f), Color(1.0f, 1.0f, 0.0f, 0.5f), Material::kTransparentQueue);
    GameObject* sun = GameObject::Create("Sun");
    auto* light = sun->AddComponent<Light>();
    light->SetType(LightType::Directional);
    uint32_t seed = 12345u;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    int asBackdrop = 0;
    constexpr int kCases = 24;
    for (int i = 0; i < kCases; ++i) {
        const Color paint(next(), next(), next(), 1.0f);
        SCOPED_TRACE(testing::Message() << "case " << i << ": paint " << paint.r << " " << paint.g << " " << paint.b);
        for (GameObject* g : {ground, split})
            g->GetComponent<MeshRenderer>()->SharedMaterial()->SetMainColor(paint);
        light->SetColor(Color(next(), next(), next(), 1.0f));
        light->SetIntensity(0.5f + next());
        sun->GetTransform()->SetRotation(Quaternion::Euler(20.0f + 70.0f * next(), 360.0f * next(), 0.0f));
        ground->SetActive(true);
        split->SetActive(false);
        Picture();
        const std::vector<uint8_t> cleared = ReadPicture(kSize);
        WorldFrame frame;
        frame.Collect(*camera, *RenderWorld::Get());
        for (const WorldDraw& draw : frame.Draws())
            if (draw.mesh == whole && Desktop::WorldBackdrop(draw, frame, kSize, kSize)) ++asBackdrop;
        ground->SetActive(false);
        split->SetActive(true);
        Picture();
        const std::vector<uint8_t> drawn = ReadPicture(kSize);
        int differing = 0;
        for (std::size_t p = 0; p < drawn.size(); p += 4) differing += std::equal(&drawn[p], &drawn[p] + 4, &cleared[p]) ? 0 : 1;
        EXPECT_EQ(differing, 0);
    }
    // A channel within 0.02 of a half step is left to the driver: at most a few cases.
    EXPECT_GE(asBackdrop, kCases * 3 / 4);
}

TEST_F(GlWorldRendererPictureTest, ACameraKeepingTheDepthBufferStillFindsTheGroundInIt) {
    // The ground covers the first camera's view; a second camera drawing over it without
    // clearing sees only a crate buried under the ground, which the ground's depth hides.
    constexpr int32_t kBuriedLayer = 7;
    Thing("Ground", Flat(-0.06f, 400.0f, 400.0f), Color(0.2f, 0.8f, 0.4f, 1.0f), Material::kGeometryQueue);
    MeshBuilder crate;
    crate.AddBox(Vector3(0.0f, -0.8f, 0.0f), Vector3(1.0f, 1.0f, 1.0f));
    Thing("Buried", crate.Build("Buried"), Color(0.9f, 0.1f, 0.1f, 1.0f), Material::kGeometryQueue)->SetLayer(kBuriedLayer);
    camera->SetCullingMask(~(1 << kBuriedLayer));
    Camera* over = GameObject::Create("Over")->AddComponent<Camera>();
    over->GetTransform()->SetPosition(camera->GetTransform()->Position());
    over->GetTransform()->SetRotation(camera->GetTransform()->Rotation());
    over->SetDepth(1.0f);
    over->SetClearFlags(CameraClearFlags::Nothing);
    over->SetCullingMask(1 << kBuriedLayer);
    const std::array<uint8_t, 4> seen = Centre();
    EXPECT_EQ(seen, (std::array<uint8_t, 4>{51, 204, 102, 255})) << "the ground, not the crate";
}

TEST_F(GlWorldRendererPictureTest, AMeshWhoseCornersDifferInColourShowsThemBlended) {
    // A road red at its left corners and blue at its right: flat colour (for faceted meshes)
    // would give each triangle one corner's colour.
    Mesh* road = Flat(0.0f, 4.0f, 4.0f);
    std::vector<Color> colours;
    for (const Vector3& v : road->Vertices()) colours.push_back(v.x < 0.0f ? Color(1.0f, 0.0f, 0.0f, 1.0f) : Color(0.0f, 0.0f, 1.0f, 1.0f));
    ASSERT_TRUE(road->SetColors(colours));
    Material* unlit = Material::Create("Road");
    GameObject* object = GameObject::Create("Road");
    auto* meshRenderer = object->AddComponent<MeshRenderer>();
    meshRenderer->SetMesh(road);
    meshRenderer->SetSharedMaterial(unlit);
    const std::array<uint8_t, 4> pixel = Centre();
    // Unlit (the world has no light): the centre pixel is about half of each.
    EXPECT_NEAR(pixel[0], 127.5f, 16.0f) << "half red";
    EXPECT_NEAR(pixel[2], 127.5f, 16.0f) << "half blue";
}

}  // namespace
