/*
 * Checks meshes from their raw streams up to built, combined and rewritten ones. Each stream must
 * match the vertex count and triangle indices must stay inside it, so vertices are set first and
 * whatever does not fit is refused. MeshBuilder adds solids under the current colour, placement
 * and sub-mesh; combining and appending shift the indices of later pieces by the vertices already
 * there. A shared helper verifies that faces still point outward, above all after mirroring.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

// Adds nothing to the base fixture; it only gives the tests here a suite of their own.
class MeshTest : public TestSupport::EngineTest {};

// Every triangle's winding normal (clockwise seen from outside) agrees with the stored
// normals of its corners, and points away from the given centre.
void ExpectFacesOutward(const Mesh& mesh, Vector3 centre) {
    const auto& v = mesh.Vertices();
    const auto& n = mesh.Normals();
    // The normals are read by vertex index below, so a mismatch has to end the check here. ASSERT
    // leaves only this helper; the calling test carries on.
    ASSERT_EQ(n.size(), v.size());
    for (int s = 0; s < mesh.SubMeshCount(); ++s) {
        const auto& t = mesh.GetTriangles(s);
        for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
            const Vector3 a = v[static_cast<std::size_t>(t[i])], b = v[static_cast<std::size_t>(t[i + 1])],
                          c = v[static_cast<std::size_t>(t[i + 2])];
            // For a = (0,0,0), b = (0,1,0), c = (1,0,0) the product is (0,0,-1), the side from
            // which the corners run clockwise. It is compared with the stored normal at the
            // triangle's first corner.
            const Vector3 face = Vector3::Cross(b - a, c - a).Normalized();
            EXPECT_GT(Vector3::Dot(face, n[static_cast<std::size_t>(t[i])]), 0.99f) << "triangle " << i / 3;
            // The vector from the given centre to the middle of the triangle must have a part
            // along the normal. A centre lying in the plane of a face gives 0 and fails, so
            // callers pass a point truly inside.
            EXPECT_GT(Vector3::Dot(face, (a + b + c) / 3.0f - centre), 0.0f) << "triangle " << i / 3;
        }
    }
}

TEST_F(MeshTest, StreamsMustMatchTheVerticesAndTrianglesMustStayInside) {
    Mesh* mesh = Mesh::Create("Tri");
    mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    EXPECT_TRUE(mesh->SetColors({Color::White(), Color::White(), Color::White()}));
    EXPECT_FALSE(mesh->SetNormals({Vector3::Up()}));
    EXPECT_TRUE(mesh->Normals().empty());
    // Refused in turn: an incomplete triangle, an index equal to the vertex count, a negative
    // index and a negative sub-mesh. None of them may leave anything behind, hence the count of 0.
    EXPECT_FALSE(mesh->SetTriangles({0, 1}));
    EXPECT_FALSE(mesh->SetTriangles({0, 1, 3}));
    EXPECT_FALSE(mesh->SetTriangles({0, 1, -1}));
    EXPECT_FALSE(mesh->SetTriangles({0, 1, 2}, -1));
    EXPECT_EQ(mesh->TriangleCount(), 0);
    const uint64_t before = mesh->Version();
    EXPECT_TRUE(mesh->SetTriangles({0, 1, 2}, 2));
    EXPECT_GT(mesh->Version(), before);
    // Writing to sub-mesh 2 creates the empty ones 0 and 1 before it. Asking for a sub-mesh beyond
    // the last gives an empty list.
    EXPECT_EQ(mesh->SubMeshCount(), 3);
    EXPECT_EQ(mesh->TriangleCount(), 1);
    EXPECT_EQ(mesh->Triangles(), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_TRUE(mesh->GetTriangles(7).empty());
    EXPECT_EQ(mesh->GetBounds(), Bounds(Vector3(0.5f, 0.5f, 0.0f), Vector3(1.0f, 1.0f, 0.0f)));

    // Fewer vertices: the colours no longer match and the triangle would read past the end.
    mesh->SetVertices({{0, 0, 0}, {0, 1, 0}});
    EXPECT_TRUE(mesh->Colors().empty());
    EXPECT_EQ(mesh->TriangleCount(), 0);
}

TEST_F(MeshTest, RecalculatedNormalsFollowTheWinding) {
    Mesh* mesh = Mesh::Create();
    // Clockwise seen from -z: the face looks toward -z; the lone fourth vertex gets up.
    mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {5, 5, 5}});
    mesh->SetTriangles({0, 1, 2});
    mesh->RecalculateNormals();
    ASSERT_EQ(mesh->Normals().size(), 4u);
    EXPECT_EQ(mesh->Normals()[0], Vector3(0, 0, -1));
    // No triangle uses this vertex, so no face gives it a direction; it gets up instead of a zero
    // vector.
    EXPECT_EQ(mesh->Normals()[3], Vector3::Up());
}

TEST_F(MeshTest, SolidsHaveTheirFaceCountsNormalsAndBounds) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*build)(MeshBuilder&);
        int vertices;
        int triangles;
        Bounds bounds;
        // A point strictly inside the solid, for the outward check. For the full wedge the box's
        // centre would not do, because the slope runs through it.
        Vector3 inside;
    };
    // Corners are not shared between faces, so that each face keeps its own flat normal: a box has
    // 6 * 4 = 24 vertices. The full wedge has three quads and two triangles, which gives 18
    // vertices and 8 triangles; the half wedge again has six quads, like a box. The quad's inside
    // point lies below it, which makes it face up.
    const Case cases[] = {
        {"box", [](MeshBuilder& b) { b.AddBox({1, 2, 3}, {2, 4, 6}); }, 24, 12, Bounds({1, 2, 3}, {2, 4, 6}), {1, 2, 3}},
        {"wedge", [](MeshBuilder& b) { b.AddWedge({0, 0, 0}, {2, 2, 2}); }, 4 * 3 + 3 * 2, 3 * 2 + 2, Bounds({0, 0, 0}, {2, 2, 2}),
         {0, -0.5f, -0.5f}},
        {"half wedge", [](MeshBuilder& b) { b.AddWedge({0, 0, 0}, {2, 2, 2}, 0.5f); }, 24, 12, Bounds({0, 0, 0}, {2, 2, 2}),
         {0, -0.5f, 0}},
        // 8 sides of 4 vertices and two caps of 8; 2 triangles a side and 6 a cap.
        {"cylinder", [](MeshBuilder& b) { b.AddCylinder({0, 0, 0}, {0, 0, 4}, 1.0f, 8); }, 8 * 4 + 2 * 8, 8 * 2 + 2 * 6,
         Bounds({0, 0, 2}, {2, 2, 4}), {0, 0, 2}},
        {"quad", [](MeshBuilder& b) { b.AddQuad({0, 1, 0}, {4, 2}); }, 4, 2, Bounds({0, 1, 0}, {4, 0, 2}), {0, 0, 0}},
    };
    for (const Case& c : cases) {
        MeshBuilder builder;
        c.build(builder);
        Mesh* mesh = builder.Build(c.name);
        EXPECT_EQ(mesh->Name(), c.name);
        EXPECT_EQ(mesh->VertexCount(), c.vertices) << c.name;
        EXPECT_EQ(mesh->TriangleCount(), c.triangles) << c.name;
        EXPECT_EQ(mesh->GetBounds(), c.bounds) << c.name;
        EXPECT_EQ(mesh->Uvs().size(), mesh->Vertices().size()) << c.name;
        ExpectFacesOutward(*mesh, c.inside);
    }
}

TEST_F(MeshTest, PlacementColourAndSubMeshApplyToTheSolidsAddedAfter) {
    MeshBuilder builder;
    // Colour, placement and sub-mesh are state of the builder: they apply to what is added next
    // and leave the first box as it was.
    builder.SetColor(Color(1, 0, 0, 1));
    builder.AddBox({0, 0, 0}, {1, 1, 1});
    // Turned a quarter about y and mirrored in x: faces must still point outwards.
    builder.SetPlacement(Matrix4x4::TRS({10, 0, 0}, Quaternion::Euler(0, 90, 0), {-1, 2, 1}));
    builder.SetColor(Color(0, 0, 1, 1));
    builder.SetSubMesh(1);
    builder.AddBox({0, 0, 0}, {1, 1, 3});
    Mesh* mesh = builder.Build("Two");
    ASSERT_EQ(mesh->SubMeshCount(), 2);
    // 12 triangles of 3 indices for each box. The first box owns vertices 0 to 23, so index 24 is
    // the first corner of the second.
    EXPECT_EQ(mesh->GetTriangles(0).size(), 36u);
    EXPECT_EQ(mesh->GetTriangles(1).size(), 36u);
    EXPECT_EQ(mesh->Colors()[0], Color(1, 0, 0, 1));
    EXPECT_EQ(mesh->Colors()[24], Color(0, 0, 1, 1));
    // The second box is 3 long in z before the quarter turn: 3 along x after it, 2 high.
    EXPECT_EQ(mesh->GetBounds(), Bounds({5.5f, 0, 0}, {12, 2, 1}));
    // The second box is cut out into a mesh of its own because the outward check takes one centre
    // for the whole mesh. Vertices go in first, as the normals must match their count.
    Mesh* second = Mesh::Create();
    second->SetVertices({mesh->Vertices().begin() + 24, mesh->Vertices().end()});
    second->SetNormals({mesh->Normals().begin() + 24, mesh->Normals().end()});
    std::vector<int32_t> shifted;
    // Indices in the built mesh count from its first vertex, so the 24 of the first box are taken
    // off.
    for (int32_t i : mesh->GetTriangles(1)) shifted.push_back(i - 24);
    second->SetTriangles(shifted);
    ExpectFacesOutward(*second, {10, 0, 0});
}

TEST_F(MeshTest, CombiningPlacesEachMeshAndKeepsOrMergesSubMeshes) {
    MeshBuilder boxBuilder;
    boxBuilder.AddBox({0, 0, 0}, {1, 1, 1});
    Mesh* box = boxBuilder.Build("Box");
    Mesh* bare = Mesh::Create("Bare");  // no normals or colours: filled with up and white
    bare->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    bare->SetTriangles({0, 1, 2});

    // The null entry is skipped and adds no vertices and no sub-mesh: three pieces remain from
    // four entries.
    const std::vector<CombineInstance> instances{
        {box, Matrix4x4::Translate({5, 0, 0}), -1},
        {nullptr, Matrix4x4::Identity(), -1},
        {box, Matrix4x4::TRS({-5, 0, 0}, Quaternion::Identity(), {2, 2, 2}), -1},
        {bare, Matrix4x4::Translate({0, 10, 0}), -1},
    };
    Mesh* merged = Mesh::Create("Merged");
    merged->CombineMeshes(instances, true);
    EXPECT_EQ(merged->VertexCount(), 24 + 24 + 3);
    EXPECT_EQ(merged->SubMeshCount(), 1);
    EXPECT_EQ(merged->TriangleCount(), 12 + 12 + 1);
    // The doubled box around x = -5 reaches down to -6 and gives -1 on y and z. The maximum mixes
    // pieces: 5.5 from the first box, 11 from the lifted triangle and 1 from the doubled box.
    EXPECT_EQ(merged->GetBounds().Min(), Vector3(-6, -1, -1));
    EXPECT_EQ(merged->GetBounds().Max(), Vector3(5.5f, 11, 1));
    // Vertex 50 is the last of the bare triangle, after two boxes of 24, so it shows the filled-in
    // normal and colour.
    EXPECT_EQ(merged->Normals()[50], Vector3::Up());
    EXPECT_EQ(merged->Colors()[50], Color::White());
    // The second box's indices start after the first box's vertices.
    EXPECT_EQ(merged->GetTriangles(0)[36], 24 + box->GetTriangles(0)[0]);
    // The doubled box keeps unit normals pointing the same ways.
    for (int i = 0; i < 24; ++i) EXPECT_EQ(merged->Normals()[static_cast<std::size_t>(24 + i)], box->Normals()[static_cast<std::size_t>(i)]);

    Mesh* kept = Mesh::Create("Kept");
    kept->CombineMeshes(instances, false);
    EXPECT_EQ(kept->SubMeshCount(), 3);
    // Unmerged, each piece keeps its own sub-mesh, but all share one vertex list, so the
    // triangle's indices still start at 48.
    EXPECT_EQ(kept->GetTriangles(2), (std::vector<int32_t>{48, 49, 50}));

    // A mirroring transform keeps the faces outward.
    Mesh* mirrored = Mesh::Create("Mirrored");
    // Mirroring turns the winding round, so the corner order has to be swapped as well, or the
    // faces would point inward.
    mirrored->CombineMeshes({{box, Matrix4x4::Scale({-1, 1, 1}), -1}});
    ExpectFacesOutward(*mirrored, {0, 0, 0});

    Mesh* empty = Mesh::Create("Empty");
    empty->CombineMeshes({});
    EXPECT_EQ(empty->VertexCount(), 0);
    // Combining nothing leaves one empty sub-mesh and not none.
    EXPECT_EQ(empty->SubMeshCount(), 1);
}

}  // namespace

TEST_F(MeshTest, ARewriteAppendsPiecesInPlaceAndRefusesOnesThatDoNotFit) {
    Mesh* mesh = Mesh::Create();
    const std::vector<Vector3> quad = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    const std::vector<Vector3> up(4, Vector3::Up());
    const std::vector<Vector2> uvs(4, Vector2(0.5f, 0.5f));
    const std::vector<Color> red(4, Color(1, 0, 0, 1));
    const std::vector<int32_t> two = {0, 1, 2, 0, 2, 3};
    // Starts the mesh over and chooses its streams: normals and colours are in, texture
    // coordinates are out. Pieces appended later are measured against this choice.
    mesh->Rewrite(true, false, true);
    // The texture coordinates may be empty here since that stream is left out. The second piece
    // passes four of them, and they are ignored.
    ASSERT_TRUE(mesh->Append(quad, up, {}, red, two));
    std::vector<Vector3> moved = quad;
    for (Vector3& v : moved) v = v + Vector3(3, 0, -2);
    ASSERT_TRUE(mesh->Append(moved, up, uvs, red, two));
    EXPECT_EQ(mesh->VertexCount(), 8);
    // Indices are given relative to their piece; the second piece starts at vertex 4, so its 0, 1,
    // 2 become 4, 5, 6.
    EXPECT_EQ(mesh->GetTriangles(0), (std::vector<int32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    EXPECT_EQ(mesh->Normals().size(), 8u);
    EXPECT_TRUE(mesh->Uvs().empty()) << "a stream the rewrite left out stays out";
    EXPECT_EQ(mesh->Colors().size(), 8u);
    EXPECT_EQ(mesh->GetBounds().Min(), Vector3(0, 0, -2));
    EXPECT_EQ(mesh->GetBounds().Max(), Vector3(4, 1, 0));

    // The capacity reached with eight vertices, kept to show below that starting over does not
    // give the memory back.
    const std::size_t kept = mesh->Vertices().capacity();
    const struct {
        const char* name;
        std::vector<Vector3> normals;
        // Index 4 would be a valid vertex of the mesh, which already has eight. It is refused
        // because a piece may only refer to its own four, 0 to 3.
        std::vector<int32_t> triangles;
    } refused[] = {
            {"too few normals", {Vector3::Up()}, two},
            {"an index past the piece", up, {0, 1, 4}},
            {"a negative index", up, {0, -1, 2}},
            {"not whole triangles", up, {0, 1}},
    };
    for (const auto& c : refused) {
        EXPECT_FALSE(mesh->Append(quad, c.normals, {}, red, c.triangles)) << c.name;
        EXPECT_EQ(mesh->VertexCount(), 8) << c.name;
    }
    const uint64_t version = mesh->Version();
    // Empties the mesh and raises the version, so whoever compares versions sees the change even
    // before a new piece arrives.
    mesh->Rewrite(true, false, true);
    EXPECT_EQ(mesh->VertexCount(), 0);
    EXPECT_EQ(mesh->TriangleCount(), 0);
    EXPECT_GT(mesh->Version(), version);
    ASSERT_TRUE(mesh->Append(moved, up, {}, red, two));
    EXPECT_EQ(mesh->Vertices().capacity(), kept) << "no new memory for fewer vertices";
    EXPECT_EQ(mesh->GetBounds().Min(), Vector3(3, 0, -2)) << "nothing of the last rewrite's bounds";
}

// Writing in place gives what Append gives for the same piece, and a piece whose indices leave
// its own vertices is refused with nothing left of it.
TEST_F(MeshTest, AppendInPlaceWritesWhatAppendWritesAndRefusesBadIndices) {
    const std::vector<Vector3> quad = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    const std::vector<Vector3> up(4, Vector3::Up());
    const std::vector<Color> red(4, Color(1, 0, 0, 1));
    const std::vector<int32_t> two = {0, 1, 2, 0, 2, 3};
    Mesh* copied = Mesh::Create();
    Mesh* written = Mesh::Create();
    copied->Rewrite(true, false, true);
    written->Rewrite(true, false, true);
    // The second round starts from a mesh that already holds four vertices, so the index shift is
    // tested and not only the trivial case of 0.
    for (const Vector3 shift : {Vector3(0, 0, 0), Vector3(3, 0, -2)}) {
        std::vector<Vector3> moved = quad;
        for (Vector3& v : moved) v = v + shift;
        ASSERT_TRUE(copied->Append(moved, up, {}, red, two));
        const uint64_t version = written->Version();
        // Asks for room for 4 vertices and 6 indices, which the callback then fills. Every stream
        // that is in use needs filling, as the results are compared with the copied mesh.
        ASSERT_TRUE(written->AppendInPlace(4, 6, [&](Mesh::Slots& slots) {
            // The vertex count already includes the new slots while the callback runs, so the base
            // is 0 in the first round and 4 in the second.
            EXPECT_EQ(slots.base, static_cast<int32_t>(written->VertexCount()) - 4);
            EXPECT_TRUE(slots.uvs.empty()) << "a stream the rewrite left out gets no slots";
            ASSERT_EQ(slots.normals.size(), 4u);
            std::copy(moved.begin(), moved.end(), slots.vertices.begin());
            std::copy(up.begin(), up.end(), slots.normals.begin());
            std::copy(red.begin(), red.end(), slots.colors.begin());
            // Written as they are, without adding the base: the mesh shifts them afterwards, just
            // as Append does.
            std::copy(two.begin(), two.end(), slots.triangles.begin());
        }));
        EXPECT_GT(written->Version(), version);
    }
    EXPECT_EQ(written->Vertices(), copied->Vertices());
    EXPECT_EQ(written->Normals(), copied->Normals());
    EXPECT_EQ(written->Colors(), copied->Colors());
    EXPECT_EQ(written->GetTriangles(0), copied->GetTriangles(0));
    EXPECT_EQ(written->GetBounds().Min(), copied->GetBounds().Min());
    EXPECT_EQ(written->GetBounds().Max(), copied->GetBounds().Max());

    const struct {
        const char* name;
        std::vector<int32_t> triangles;
    } refused[] = {
            {"an index past the piece", {0, 1, 4}},
            {"a negative index", {0, -1, 2}},
            {"not whole triangles", {0, 1}},
    };
    for (const auto& c : refused) {
        // The indices can be checked only after the callback has written them, so the slots have
        // to be taken back on a refusal. Vertices, normals and triangles must then be as they were
        // before the call, with none of the 4 new vertices left.
        EXPECT_FALSE(written->AppendInPlace(4, c.triangles.size(), [&](Mesh::Slots& slots) {
            std::copy(quad.begin(), quad.end(), slots.vertices.begin());
            std::copy(c.triangles.begin(), c.triangles.end(), slots.triangles.begin());
        })) << c.name;
        EXPECT_EQ(written->VertexCount(), 8) << c.name;
        EXPECT_EQ(written->Normals().size(), 8u) << c.name;
        EXPECT_EQ(written->GetTriangles(0), copied->GetTriangles(0)) << c.name;
    }
}
