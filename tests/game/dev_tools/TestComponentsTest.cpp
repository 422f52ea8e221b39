/*
 * Checks small scene components by placing them on objects, running the engine where needed and
 * reading the result. The curve component computes its points when its object becomes active, so
 * its inputs are set while the object is off. The fractal and the development-only component do
 * their work in later frames, so their tests step the engine first. Development mode is shared by
 * the whole process and is put back at the end.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "framework/utils/Development.h"
#include "game/dev_tools/TestComponents.h"
#include "support/EngineTest.h"

namespace DevToolsTests {
namespace {

using VL::Utils::Development;

class TestComponentsTest : public TestSupport::EngineTest {};

// Creates an object at the position and returns its transform, which is what the curve component's
// fields take.
Engine::Transform* PlacedAt(const char* name, Engine::Vector3 position) {
    Engine::GameObject* object = Engine::GameObject::Create(name);
    object->GetTransform()->SetPosition(position);
    return object->GetTransform();
}

// Compares each axis on its own with a tolerance of 1e-4, as points on a curve carry rounding
// errors.
bool Near(Engine::Vector3 a, Engine::Vector3 b) {
    return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f && std::abs(a.z - b.z) < 1e-4f;
}

TEST_F(TestComponentsTest, BezierTestDrawsBothCurvesThroughTheirPointsIn101Points) {
    Engine::GameObject* object = Engine::GameObject::Create("Bezier");
    // The component draws on activation, so the three objects must be assigned while it is
    // inactive.
    object->SetActive(false);
    auto* test = object->AddComponent<BezierTest>();
    test->m_object1 = PlacedAt("A", {0.0f, 2.0f, 0.0f});
    test->m_objectMid = PlacedAt("Mid", {5.0f, -1.0f, 3.0f});
    test->m_object2 = PlacedAt("B", {10.0f, 2.0f, 0.0f});
    object->SetActive(true);

    // 101 points split the curve into 100 steps, which puts both ends on points and the halfway
    // mark at index 50.
    ASSERT_EQ(test->m_lines1.size(), 101u);
    ASSERT_EQ(test->m_lines2.size(), 101u);
    EXPECT_TRUE(Near(test->m_lines1.front(), {0.0f, 2.0f, 0.0f}));
    EXPECT_TRUE(Near(test->m_lines1[50], {5.0f, -1.0f, 3.0f})) << "the first curve passes through the middle object";
    EXPECT_TRUE(Near(test->m_lines1.back(), {10.0f, 2.0f, 0.0f}));
    EXPECT_TRUE(Near(test->m_lines2.front(), {0.0f, 2.0f, 0.0f}));
    EXPECT_TRUE(Near(test->m_lines2.back(), {10.0f, 2.0f, 0.0f}));
    // The ends lie at height 2 and the middle object at -1, so the arc's height is 2 - (-1) = 3.
    // Only the middle's height counts here, not its offset of 3 along z.
    const VL::Utils::QuadraticBezier arc = VL::Utils::QuadraticBezier::Arc({0.0f, 2.0f, 0.0f}, {10.0f, 2.0f, 0.0f}, 3.0f);
    EXPECT_TRUE(Near(test->m_lines2[50], arc.PositionAt(0.5f))) << "the arc's height is how far the middle lies below";
}

// The middle object is left out on purpose. Both curves must stay empty, even the second, which
// starts and ends at the two objects that are set.
TEST_F(TestComponentsTest, BezierTestWithoutAllThreeObjectsDrawsNothing) {
    Engine::GameObject* object = Engine::GameObject::Create("Bezier");
    object->SetActive(false);
    auto* test = object->AddComponent<BezierTest>();
    test->m_object1 = PlacedAt("A", {0.0f, 0.0f, 0.0f});
    test->m_object2 = PlacedAt("B", {1.0f, 0.0f, 0.0f});
    object->SetActive(true);
    EXPECT_TRUE(test->m_lines1.empty());
    EXPECT_TRUE(test->m_lines2.empty());
}

TEST_F(TestComponentsTest, FractalShowsItsMeshAndMakesOneEmptyChild) {
    Engine::MeshBuilder builder;
    builder.AddQuad({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f});
    Engine::Handle<Engine::Mesh> mesh = builder.Build("FractalMesh");
    Engine::Handle<Engine::Material> material = Engine::Material::Create("FractalMaterial");
    auto* fractal = Engine::GameObject::Create("Fractal")->AddComponent<Fractal>();
    // Set after AddComponent but before the first frame, so the fractal must not read its fields
    // until it starts running.
    fractal->mesh = mesh;
    fractal->material = material;
    // A depth above 1 would show if the child went on to make children of its own.
    fractal->maxDepth = 3;
    StepFrames(3);

    auto* renderer = fractal->GetComponent<Engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->Mesh(), mesh.Get());
    EXPECT_EQ(renderer->SharedMaterial(), material.Get());
    Engine::GameObject* child = Engine::GameObject::Find(Fractal::ChildName);
    ASSERT_NE(child, nullptr);
    auto* childFractal = child->GetComponent<Fractal>();
    ASSERT_NE(childFractal, nullptr);
    // The child does not get the parent's depth less one, which would be 2, but 0; it also has a
    // renderer without a mesh.
    EXPECT_EQ(childFractal->maxDepth, 0);
    ASSERT_NE(child->GetComponent<Engine::MeshRenderer>(), nullptr);
    EXPECT_EQ(child->GetComponent<Engine::MeshRenderer>()->Mesh(), nullptr);
    // Find returns a single object, so the children are counted over all components: each fractal
    // on an object with the child's name adds 1.
    int children = 0;
    runtime.ForEachComponent(
        [&](Engine::Component* c) { children += c->GetGameObject()->Name() == Fractal::ChildName && dynamic_cast<Fractal*>(c); },
        true);
    EXPECT_EQ(children, 1) << "the child goes no deeper";
}

TEST_F(TestComponentsTest, RemoveIfNotDevelopmentBuildKeepsItsObjectOnlyInADevelopmentRun) {
    // The mode outlives the test, so the old value is kept. The loop uses EXPECT and not ASSERT,
    // so a failed check still reaches the line that restores it.
    const bool before = Development::developmentMode();
    for (bool development : {true, false}) {
        Development::SetDevelopmentMode(development);
        // The handle becomes false when the object is destroyed, so it can be compared directly
        // with the mode.
        Engine::Handle<Engine::GameObject> object(Engine::GameObject::Create("DevOnly"));
        object->AddComponent<RemoveIfNotDevelopmentBuild>();
        // The component acts when the engine steps, not at the moment it is added.
        Step();
        EXPECT_EQ(static_cast<bool>(object), development) << development;
    }
    Development::SetDevelopmentMode(before);
}

}  // namespace
}  // namespace DevToolsTests
