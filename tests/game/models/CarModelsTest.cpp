/*
 * Checks the procedurally built car and road meshes through measurable properties rather than
 * stored pictures: names, bounds, vertex colours, triangle counts and submeshes. The car tests
 * walk kAllCarModels, build a chassis and a weapon as separate meshes, and join them with
 * WeaponMount, the same offset that Create is expected to give the weapon child. The road test
 * builds one chunk from a default style, then rebuilds it to compare seeds. ASSERT guards the
 * pointers and counts that later lines depend on, while EXPECT lets a test go on and report
 * further differences.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <set>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/models/CarModels.h"
#include "game/models/RoadChunkModel.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

class CarModelsTest : public TestSupport::EngineTest {};

const Color kTeam{0.1f, 0.3f, 0.9f, 1.0f};

// Counts vertices, not triangles, and only those equal to the colour under Color's ==, so a shaded
// variant of the paint adds nothing.
int CountColour(const Mesh& mesh, Color colour) {
    int n = 0;
    for (const Color& c : mesh.Colors())
        if (c == colour) ++n;
    return n;
}

TEST_F(CarModelsTest, NamesAreTheGamesAndGoBothWays) {
    // The order matters: entry i is compared with the i-th model of kAllCarModels.
    const char* expected[] = {"Bomblin", "Ironstride", "Reradaduvuv", "VoduZired", "Knightress",
                              "Necrotos", "Verove",     "Tanking",     "Ballista",  "Catapult"};
    int i = 0;
    for (CarModel model : kAllCarModels) {
        EXPECT_STREQ(CarModelName(model), expected[i]);
        EXPECT_EQ(CarModelFromName(expected[i]), model);
        ++i;
    }
    // A model list shorter than the table would pass the loop unnoticed, so the number of steps is
    // checked too.
    EXPECT_EQ(i, 10);
    // Lookup is case-sensitive, and an unknown or empty name gives nullopt rather than a default
    // model.
    EXPECT_EQ(CarModelFromName("bomblin"), std::nullopt);
    EXPECT_EQ(CarModelFromName(""), std::nullopt);
}

TEST_F(CarModelsTest, EveryModelIsACarOfItsOwnInItsTeamsColour) {
    std::set<std::string> shapes;
    for (CarModel model : kAllCarModels) {
        const std::string name = CarModelName(model);
        Mesh* chassis = CarModelBuilder::BuildChassis(model, kTeam);
        Mesh* weapon = CarModelBuilder::BuildWeapon(model, kTeam);
        EXPECT_EQ(chassis->Name(), name + " Chassis");
        EXPECT_GT(chassis->TriangleCount(), 40) << name;
        EXPECT_GT(weapon->TriangleCount(), 10) << name;
        ASSERT_EQ(chassis->Normals().size(), chassis->Vertices().size()) << name;
        ASSERT_EQ(chassis->Colors().size(), chassis->Vertices().size()) << name;

        // On the ground (wheels of ten facets touch it within 0.05), facing +z, within the
        // size every car keeps to.
        const Bounds b = chassis->GetBounds();
        EXPECT_NEAR(b.Min().y, 0.0f, 0.05f) << name;
        EXPECT_LE(b.Size().x, 3.2f) << name;
        EXPECT_LE(b.Size().z, 6.0f) << name;
        EXPECT_GE(b.Size().z, b.Size().x) << name << " is longer than wide";
        Bounds whole = b;
        const Bounds w = weapon->GetBounds();
        // The weapon's bounds are in its own space, so the centre is shifted by the mount before
        // the two boxes are joined. The joined length may reach 6.6 against 6.0 for the chassis,
        // which leaves room for a barrel to overhang.
        whole.Encapsulate(Bounds(w.center + CarModelBuilder::WeaponMount(model), w.Size()));
        EXPECT_LE(whole.Size().y, 4.0f) << name;
        EXPECT_LE(whole.Size().z, 6.6f) << name;
        // The weapon sits on the car, above its wheels.
        EXPECT_GT(CarModelBuilder::WeaponMount(model).y, 1.0f) << name;

        // Painted in the team's colour, and a different colour for another team.
        EXPECT_GT(CountColour(*chassis, kTeam), 0) << name;
        Mesh* red = CarModelBuilder::BuildChassis(model, Color(0.9f, 0.1f, 0.1f, 1.0f));
        // No vertex may keep the first team's colour, which shows that the paint comes from the
        // argument. The equal vertex count below shows that paint does not alter the geometry.
        EXPECT_EQ(CountColour(*red, kTeam), 0) << name;
        EXPECT_EQ(red->VertexCount(), chassis->VertexCount()) << name;

        const Vector3 size = whole.Size();
        // The signature joins both vertex counts with the overall size in truncated tenths: 2.5 by
        // 3.25 by 5.5 becomes 25x32x55. Two models collide only if all five numbers agree.
        shapes.insert(std::to_string(chassis->VertexCount()) + "/" + std::to_string(weapon->VertexCount()) + "/" +
                      std::to_string(static_cast<int>(size.x * 10)) + "x" + std::to_string(static_cast<int>(size.y * 10)) +
                      "x" + std::to_string(static_cast<int>(size.z * 10)));
    }
    // The set drops duplicates, so ten entries mean ten distinct signatures.
    EXPECT_EQ(shapes.size(), 10u) << "no two models look alike";
}

TEST_F(CarModelsTest, CreateBuildsTheCarWithItsWeaponAtTheMount) {
    GameObject* parent = GameObject::Create("Cars");
    GameObject* car = CarModelBuilder::Create(CarModel::Ironstride, kTeam, parent->GetTransform());
    EXPECT_EQ(car->Name(), "Ironstride");
    EXPECT_EQ(car->GetTransform()->Parent(), parent->GetTransform());
    auto* body = car->GetComponent<MeshRenderer>();
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->Mesh(), nullptr);
    ASSERT_EQ(car->GetTransform()->ChildCount(), 1);
    Transform* weapon = car->GetTransform()->GetChild(0);
    EXPECT_EQ(weapon->GetGameObject()->Name(), "Weapon");
    EXPECT_EQ(weapon->LocalPosition(), CarModelBuilder::WeaponMount(CarModel::Ironstride));
    ASSERT_NE(weapon->GetGameObject()->GetComponent<MeshRenderer>(), nullptr);
    EXPECT_NE(weapon->GetGameObject()->GetComponent<MeshRenderer>()->Mesh(), nullptr);
    EXPECT_EQ(body->SharedMaterial()->MainColor(), Color::White()) << "the vertex colours show as they are";
}

TEST_F(CarModelsTest, RoadChunksHaveASurfaceLaneMarksAndTheirOwnRoadside) {
    RoadChunkStyle style;
    Mesh* road = RoadChunkModel::Build(style);
    ASSERT_EQ(road->SubMeshCount(), 3);
    const Bounds b = road->GetBounds();
    EXPECT_FLOAT_EQ(b.Size().z, style.length + 2.0f * RoadChunkModel::kSeamOverlap);
    EXPECT_NEAR(b.Size().x, style.width + 2.0f * RoadChunkModel::kVerge, 1e-3f);
    // The road and its verges: three quads, each reaching past both ends of the chunk's length
    // (the road lays chunks that far apart), so that two chunks end to end leave no crack.
    const auto& surface = road->GetTriangles(RoadChunkModel::kSurfaceSubMesh);
    // Three quads of two triangles with three indices each make 18 indices.
    EXPECT_EQ(surface.size(), 3u * 6u);
    // Each step of six takes one quad, which relies on a quad's indices being stored together.
    for (std::size_t q = 0; q < surface.size(); q += 6) {
        float lo = 1e9f, hi = -1e9f;
        for (std::size_t k = q; k < q + 6; ++k) {
            const float z = road->Vertices()[static_cast<std::size_t>(surface[k])].z;
            lo = std::min(lo, z);
            hi = std::max(hi, z);
        }
        // The chunk is centred on z = 0, so its nominal ends lie at plus and minus half the
        // length.
        EXPECT_GT(hi, style.length * 0.5f) << "quad " << q / 6;
        EXPECT_LT(lo, -style.length * 0.5f) << "quad " << q / 6;
    }
    // Two edge lines and the dashes, every one lying just above the surface within the road.
    const auto& marks = road->GetTriangles(RoadChunkModel::kMarksSubMesh);
    EXPECT_EQ(marks.size() / 6, 2u + 12u);
    for (int32_t i : marks) {
        const Vector3 v = road->Vertices()[static_cast<std::size_t>(i)];
        EXPECT_GT(v.y, 0.0f);
        EXPECT_LE(std::fabs(v.x), style.width * 0.5f);
    }
    // Roadside objects stand beyond the road.
    const auto& side = road->GetTriangles(RoadChunkModel::kRoadsideSubMesh);
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(side.empty());
    for (int32_t i : side) EXPECT_GT(std::fabs(road->Vertices()[static_cast<std::size_t>(i)].x), style.width * 0.5f);

    // The same seed gives the same chunk; another seed another roadside.
    Mesh* again = RoadChunkModel::Build(style);
    EXPECT_EQ(again->Vertices().size(), road->Vertices().size());
    EXPECT_EQ(again->GetBounds(), road->GetBounds());
    style.seed = 7;
    Mesh* other = RoadChunkModel::Build(style);
    // This compares index lists, so the new seed must change the triangles themselves, not just
    // move vertices.
    EXPECT_NE(other->GetTriangles(RoadChunkModel::kRoadsideSubMesh), side);

    GameObject* chunk = RoadChunkModel::Create(style);
    // One material for each of the three submeshes.
    EXPECT_EQ(chunk->GetComponent<MeshRenderer>()->MaterialCount(), 3u);
}

}  // namespace
