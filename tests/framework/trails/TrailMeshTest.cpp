#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Mesh.h"
#include "framework/trails/TrailMesh.h"
#include "support/EngineTest.h"

using Engine::Color;
using Engine::Vector2;
using Engine::Vector3;
using VL::Trails::TrailDesc;
using VL::Trails::TrailMesh;
using VL::Trails::TrailPoint;

namespace {

constexpr float kEps = 1e-5f;

// A strip of capacity 4 along +x, seen by a camera looking along +z, of constant half-width,
// built into a mesh of its own the way the batcher builds it into a combined one.
class TrailMeshTest : public TestSupport::EngineTest {
protected:
    TrailMeshTest() : strip(4) {
        desc.SizeOverLife = [](float) { return 0.5f; };
        desc.ColorOverLife = [](float t) { return Color(t, 0.0f, 0.0f, 1.0f); };
    }
    void Add(Vector3 position, float age, float distance) {
        TrailPoint point;
        point.Position = position;
        point.TimeActive = age;
        point.Distance = distance;
        strip.Points->Add(point);
    }
    void AddLine(int count, float spacing = 1.0f, float age = 0.0f) {
        for (int i = 0; i < count; ++i) Add({spacing * i, 0.0f, 0.0f}, age, spacing * i);
    }
    // Rewrites the mesh with just this strip.
    void Generate(TrailMesh& which, Vector3 cameraForward = Vector3::Forward()) {
        mesh->Rewrite(true, true, true);
        which.GenerateMesh(desc, cameraForward, *mesh);
    }
    void Generate() { Generate(strip); }
    const Engine::Mesh& Mesh() const { return *mesh; }

    TrailDesc desc;
    TrailMesh strip;
    Engine::Mesh* mesh = Engine::Mesh::Create("Strip");
};

void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, kEps);
    EXPECT_NEAR(actual.y, expected.y, kEps);
    EXPECT_NEAR(actual.z, expected.z, kEps);
}

TEST_F(TrailMeshTest, StraightStripHasTwoVerticesPerPointAcrossTheViewAndNoneForTheSpareSlots) {
    AddLine(3);
    Generate();

    EXPECT_EQ(strip.activePointCount, 3);
    EXPECT_EQ(strip.vertexCount, 6);
    const auto& v = Mesh().Vertices();
    ASSERT_EQ(v.size(), 6u);
    // Side = normalise(cross(+x, +z)) = -y, so the first vertex of a pair lies below the line.
    for (int k = 0; k < 3; ++k) {
        ExpectNear(v[2 * k], {float(k), -0.5f, 0.0f});
        ExpectNear(v[2 * k + 1], {float(k), 0.5f, 0.0f});
    }
    ASSERT_EQ(Mesh().Normals().size(), 6u);
    for (const Vector3& n : Mesh().Normals()) ExpectNear(n, Vector3::Forward());
    EXPECT_EQ(Mesh().Uvs().size(), 6u);
    EXPECT_EQ(Mesh().Colors().size(), 6u);
    ExpectNear(Mesh().GetBounds().Min(), {0.0f, -0.5f, 0.0f});
    ExpectNear(Mesh().GetBounds().Max(), {2.0f, 0.5f, 0.0f});
}

TEST_F(TrailMeshTest, ARebuildWritesTheMeshInPlaceAndAShorterStripLeavesNothingOfTheLonger) {
    AddLine(4);
    Generate();
    const Engine::Vector3* storage = Mesh().Vertices().data();
    const uint64_t version = Mesh().Version();
    strip.Points->Clear();
    AddLine(2, 3.0f);
    Generate();
    EXPECT_EQ(Mesh().Vertices().data(), storage) << "the mesh keeps its memory";
    EXPECT_GT(Mesh().Version(), version) << "a backend sees the change";
    ASSERT_EQ(Mesh().VertexCount(), 4);
    EXPECT_EQ(Mesh().TriangleCount(), 2);
    ExpectNear(Mesh().GetBounds().Max(), {3.0f, 0.5f, 0.0f});
}

TEST_F(TrailMeshTest, TrianglesKeepOneWindingAndCoverOnlyTheLivePoints) {
    AddLine(3);
    Generate();

    const std::vector<int32_t> expected = {0, 1, 2, 3, 2, 1, 2, 3, 4, 5, 4, 3};
    const std::vector<int32_t>& tris = Mesh().GetTriangles(0);
    EXPECT_EQ(tris, expected);
    EXPECT_EQ(strip.indexCount, 12);

    // Every real triangle faces the same way: towards the camera, which looks along +z.
    const auto& v = Mesh().Vertices();
    for (size_t t = 0; t < 12; t += 3) {
        const Vector3 normal = Vector3::Cross(v[tris[t + 1]] - v[tris[t]], v[tris[t + 2]] - v[tris[t]]);
        EXPECT_LT(normal.z, 0.0f) << "triangle " << t / 3;
    }
}

TEST_F(TrailMeshTest, TextureStretchesOverTheStripWithoutTiling) {
    AddLine(3);
    Generate();

    const std::vector<Vector2> expected = {{0.0f, 0.0f},        {1.0f / 6.0f, 1.0f}, {1.0f / 3.0f, 0.0f},
                                           {0.5f, 1.0f},        {2.0f / 3.0f, 0.0f}, {5.0f / 6.0f, 1.0f}};
    const auto& uvs = Mesh().Uvs();
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(uvs[i].x, expected[i].x, kEps) << i;
        EXPECT_EQ(uvs[i].y, expected[i].y) << i;
    }
}

TEST_F(TrailMeshTest, TileLengthRepeatsTheTextureByDistance) {
    desc.MaterialTileLength = 2.0f;
    AddLine(3, 3.0f);  // a strip of length 6
    Generate();

    const auto& uvs = Mesh().Uvs();
    const float expected[] = {0.0f, 1.5f, 3.0f};
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(uvs[2 * k].x, expected[k]);
        EXPECT_FLOAT_EQ(uvs[2 * k + 1].x, expected[k]);
    }
}

TEST_F(TrailMeshTest, ColourAndSizeFollowAgeOrPositionAlongTheStrip) {
    desc.SizeOverLife = [](float t) { return t; };
    desc.Lifetime = 2.0f;
    Add({0, 0, 0}, 1.0f, 0.0f);  // life 0.5
    Add({1, 0, 0}, 0.5f, 1.0f);  // life 0.25
    Add({2, 0, 0}, 0.0f, 2.0f);  // life 0
    Generate();
    const auto& v = Mesh().Vertices();
    EXPECT_NEAR(v[1].y, 0.5f, kEps);
    EXPECT_NEAR(v[3].y, 0.25f, kEps);
    EXPECT_NEAR(v[5].y, 0.0f, kEps);
    EXPECT_NEAR(Mesh().Colors()[2].r, 0.25f, kEps);

    // Stretched: 1 at the tail down to 1/A at the head, whatever the ages.
    desc.StretchSizeToFit = true;
    desc.StretchColorToFit = true;
    Generate();
    const auto& s = Mesh().Vertices();
    EXPECT_NEAR(s[1].y, 1.0f, kEps);
    EXPECT_NEAR(s[3].y, 2.0f / 3.0f, kEps);
    EXPECT_NEAR(s[5].y, 1.0f / 3.0f, kEps);
    EXPECT_NEAR(Mesh().Colors()[4].r, 1.0f / 3.0f, kEps);
}

TEST_F(TrailMeshTest, PointsPastTheLifetimeAreSkippedAndFewerThanTwoLiveDrawNothing) {
    Add({-1, 0, 0}, 1.5f, 0.0f);  // dead
    AddLine(2);
    Generate();
    EXPECT_EQ(strip.activePointCount, 2);
    EXPECT_EQ(Mesh().Vertices()[0].x, 0.0f);
    EXPECT_EQ(Mesh().TriangleCount(), 2);

    TrailMesh single(4);
    TrailPoint only;
    single.Points->Add(only);
    Generate(single);
    EXPECT_EQ(single.activePointCount, 1);
    EXPECT_EQ(single.vertexCount, 0);
    EXPECT_EQ(Mesh().VertexCount(), 0);
    EXPECT_EQ(Mesh().TriangleCount(), 0);
}

// A point whose age equals the lifetime is not counted as live; it must not be drawn either,
// or it would push the newest point out of the triangles.
TEST_F(TrailMeshTest, APointAtExactlyTheLifetimeDoesNotDropTheHead) {
    Add({0, 0, 0}, 1.0f, 0.0f);
    Add({1, 0, 0}, 0.5f, 1.0f);
    Add({2, 0, 0}, 0.0f, 2.0f);
    Generate();
    EXPECT_EQ(strip.activePointCount, 2);
    const auto& v = Mesh().Vertices();
    ExpectNear(v[0], {1.0f, -0.5f, 0.0f});
    ExpectNear(v[3], {2.0f, 0.5f, 0.0f});
}

TEST_F(TrailMeshTest, ForwardOverrideFacesTheStripAndRelativeOneUsesEachPointsFacing) {
    desc.UseForwardOverride = true;
    desc.ForwardOverride = {0.0f, 3.0f, 0.0f};  // normalised to up
    AddLine(2);
    Generate();
    // Side = normalise(cross(+x, +y)) = +z.
    ExpectNear(Mesh().Vertices()[0], {0.0f, 0.0f, 0.5f});
    ExpectNear(Mesh().Normals()[0], Vector3::Up());

    desc.ForwardOverrideRelative = true;
    TrailMesh relative(2);
    TrailPoint a;
    a.Forward = Vector3::Forward();
    TrailPoint b = a;
    b.Position = {1, 0, 0};
    relative.Points->Add(a);
    relative.Points->Add(b);
    Generate(relative, Vector3::Up());
    ExpectNear(Mesh().Vertices()[0], {0.0f, -0.5f, 0.0f});
    ExpectNear(Mesh().Normals()[3], Vector3::Forward());
}

TEST_F(TrailMeshTest, CoincidentPointsGiveAFlatStripWithoutNaN) {
    Add({1, 1, 1}, 0.0f, 0.0f);
    Add({1, 1, 1}, 0.0f, 0.0f);
    Generate();
    for (const Vector3& v : Mesh().Vertices()) ExpectNear(v, {1.0f, 1.0f, 1.0f});
}

// The batcher writes strip after strip into one mesh: each strip's triangles count from its
// own first vertex, and each strip knows where it landed.
TEST_F(TrailMeshTest, StripsWrittenIntoOneMeshFollowOneAnother) {
    AddLine(3);
    TrailMesh second(4);
    for (int i = 0; i < 2; ++i) {
        TrailPoint point;
        point.Position = {0.0f, 5.0f + float(i), 0.0f};
        second.Points->Add(point);
    }
    Generate();
    second.GenerateMesh(desc, Vector3::Forward(), *mesh);
    EXPECT_EQ(second.firstVertex, 6);
    EXPECT_EQ(second.firstIndex, 12);
    EXPECT_EQ(second.vertexCount, 4);
    ASSERT_EQ(Mesh().VertexCount(), 10);
    const std::vector<int32_t>& tris = Mesh().GetTriangles(0);
    ASSERT_EQ(tris.size(), 18u);
    EXPECT_EQ(std::vector<int32_t>(tris.begin() + 12, tris.end()), (std::vector<int32_t>{6, 7, 8, 9, 8, 7}));
    ExpectNear(Mesh().GetBounds().Max(), {2.0f, 6.0f, 0.0f});
    ExpectNear(Mesh().Vertices()[6], {0.5f, 5.0f, 0.0f});  // along +y the side is +x
}

// A mesh rewritten without some of the optional streams takes the strip's positions and
// triangles only, and nothing is written past its streams.
TEST_F(TrailMeshTest, AMeshWithoutTheOptionalStreamsTakesOnlyThePositions) {
    AddLine(3);
    mesh->Rewrite(false, false, false);
    strip.GenerateMesh(desc, Vector3::Forward(), *mesh);
    EXPECT_EQ(Mesh().VertexCount(), 6);
    EXPECT_EQ(Mesh().TriangleCount(), 4);
    EXPECT_TRUE(Mesh().Normals().empty());
    EXPECT_TRUE(Mesh().Uvs().empty());
    EXPECT_TRUE(Mesh().Colors().empty());
}

// The history is a ring: once it has wrapped around its storage the strip still runs from the
// oldest point to the newest.
TEST_F(TrailMeshTest, AWrappedHistoryStillDrawsOldestToNewest) {
    AddLine(6);  // capacity 4: points 2 .. 5 are kept, stored across the ring's end
    Generate();
    ASSERT_EQ(Mesh().VertexCount(), 8);
    for (int k = 0; k < 4; ++k) ExpectNear(Mesh().Vertices()[2 * k], {float(k + 2), -0.5f, 0.0f});
}

TEST_F(TrailMeshTest, DisposeDropsTheHistory) {
    AddLine(2);
    strip.Dispose();
    EXPECT_EQ(strip.Points, nullptr);
    strip.Dispose();
    Generate();
    EXPECT_EQ(strip.vertexCount, 0);
    EXPECT_EQ(Mesh().VertexCount(), 0);
    EXPECT_THROW(TrailMesh(0), VL::Utils::CapacityError);
}

TEST(TrailDescTest, DefaultSizeFallsFromOneToZeroWithFlatEnds) {
    EXPECT_EQ(TrailDesc::DefaultSize(0.0f), 1.0f);
    EXPECT_EQ(TrailDesc::DefaultSize(1.0f), 0.0f);
    EXPECT_FLOAT_EQ(TrailDesc::DefaultSize(0.5f), 0.5f);
    EXPECT_EQ(TrailDesc::DefaultSize(-1.0f), 1.0f);
    EXPECT_EQ(TrailDesc::DefaultSize(2.0f), 0.0f);
    TrailDesc empty;
    EXPECT_EQ(empty.EvaluateSize(0.3f), 0.0f);
    EXPECT_EQ(empty.EvaluateColor(0.3f), Color::White());
}

}  // namespace
