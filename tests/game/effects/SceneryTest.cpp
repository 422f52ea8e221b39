/*
 * Checks moving scenery, trails, tire smoke and delayed animators by running frames of a fixed
 * length and comparing positions and texture offsets with values worked out by hand. The road
 * scroller ties two things together: it takes the speed of its objects from the size and tiling of
 * the road, so that trees and texture move as one. Several tests set the time scale to 0 to tell
 * components on game time from those on real time. Frame lengths are passed to each step, so the
 * elapsed time is the frame count times that length.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "game/effects/CarFXManager.h"
#include "game/effects/EnviroObjTeleporter.h"
#include "game/effects/EnviroScroller.h"
#include "game/effects/ManualTrail.h"
#include "game/effects/RandomAnimatorStartDelay.h"
#include "game/effects/ResetTrail.h"
#include "game/effects/TextureScroll.h"
#include "EffectsTestSupport.h"

using Engine::GameObject;
using Engine::Material;
using Engine::Vector2;
using Engine::Vector3;

namespace EffectsTests {
namespace {

class SceneryTest : public EffectsTest {
protected:
    // A road renderer 40 units deep with its main texture tiled twice.
    Engine::MeshRenderer* Road() {
        auto* road = RendererWith("Road", {Material::Create("Road")});
        road->SharedMaterial()->SetTextureScale(Material::kMainTextureProperty, {2.0f, 1.0f});
        road->SetLocalBounds(Engine::Bounds(Vector3::Zero(), {10.0f, 1.0f, 40.0f}));
        return road;
    }
    // Fills the scroller while its object is inactive, so it finds complete lists when it is
    // switched on. The direction has a length of 2 on purpose: the distances expected later hold
    // only if it is brought to length 1 first.
    EnviroScroller* Scroller(std::vector<GameObject*> objects, std::vector<Engine::MeshRenderer*> renderers) {
        GameObject* object = GameObject::Create("Scroller");
        object->SetActive(false);
        auto* scroller = object->AddComponent<EnviroScroller>();
        for (GameObject* o : objects) scroller->m_objectsToScroll.emplace_back(o);
        for (Engine::MeshRenderer* r : renderers) scroller->m_texturesToScroll.emplace_back(r);
        scroller->m_objectScrollDirection = {0.0f, 0.0f, -2.0f};
        object->SetActive(true);
        return scroller;
    }
};

TEST_F(SceneryTest, ObjectsMoveWithTheTextureAtTheDerivedSpeed) {
    GameObject* tree = GameObject::Create("Tree");
    Engine::MeshRenderer* road = Road();
    // Both lists contain a null entry, which has to be skipped without stopping the entries next
    // to it.
    EnviroScroller* scroller = Scroller({tree, nullptr}, {road, nullptr});
    StepFrames(8, 0.25f);  // 2 seconds
    EXPECT_FLOAT_EQ(scroller->m_objectScrollSpeed, 5.0f);  // 40 / (2 / 0.25)
    // Two seconds at speed 5 make 10 units. With the raw direction of length 2 it would be 20.
    EXPECT_FLOAT_EQ(tree->GetTransform()->Position().z, -10.0f);
    // The texture moves 0.25 per second, so 0.5 after two seconds. With two tiles over 40 units,
    // half a tile is 10 units, the same distance that the tree covers.
    EXPECT_FLOAT_EQ(road->Material()->GetTextureOffset(Material::kMainTextureProperty).x, 0.5f);
    EXPECT_EQ(road->SharedMaterial()->Name(), "Road (Instance)");
}

TEST_F(SceneryTest, EmptyObjectListStillScrollsTexturesAndEmptyRendererListKeepsTheSetSpeed) {
    Engine::MeshRenderer* road = Road();
    Scroller({}, {road});
    StepFrames(4, 0.25f);
    EXPECT_FLOAT_EQ(road->Material()->GetTextureOffset(Material::kMainTextureProperty).x, 0.25f);

    GameObject* rock = GameObject::Create("Rock");
    EnviroScroller* scroller = Scroller({rock}, {});
    // Set after the object is active but before the first frame. Without a renderer there is no
    // road to work a speed out from, so the 3 must survive and move the rock 3 units in one
    // second.
    scroller->m_objectScrollSpeed = 3.0f;
    StepFrames(4, 0.25f);
    EXPECT_EQ(scroller->m_objectScrollSpeed, 3.0f);
    EXPECT_FLOAT_EQ(rock->GetTransform()->Position().z, -3.0f);
}

TEST_F(SceneryTest, AZeroTilingAndTextureSpeedKeepTheSetSpeedInsteadOfNaN) {
    Engine::MeshRenderer* road = Road();
    // Tiling and texture speed are both 0 here, so the speed formula would come to 0 / 0. One NaN
    // in the speed would spoil the rock's position for good, as each later frame adds to it.
    road->SharedMaterial()->SetTextureScale(Material::kMainTextureProperty, {0.0f, 1.0f});
    GameObject* rock = GameObject::Create("Rock");
    // Built by hand rather than with Scroller(), because the texture speed has to be 0 before the
    // object is switched on.
    GameObject* object = GameObject::Create("Scroller");
    object->SetActive(false);
    auto* scroller = object->AddComponent<EnviroScroller>();
    scroller->m_objectsToScroll.emplace_back(rock);
    scroller->m_texturesToScroll.emplace_back(road);
    scroller->m_textureScrollSpeed = 0.0f;
    scroller->m_objectScrollDirection = Vector3::Back();
    object->SetActive(true);
    StepFrames(4, 0.25f);
    // The speed was not set in this test, so 1 is the component's own default, and one second
    // moves the rock by one unit.
    EXPECT_EQ(scroller->m_objectScrollSpeed, 1.0f);
    EXPECT_FLOAT_EQ(rock->GetTransform()->Position().z, -1.0f);
}

TEST_F(SceneryTest, AtTimeScaleZeroSceneryStandsStillWhileTheAnimatorDelayRunsOut) {
    GameObject* tree = GameObject::Create("Tree");
    Engine::MeshRenderer* road = Road();
    Scroller({tree}, {road});
    auto* sign = RendererWith("Sign", {Material::Create("Sign")});
    sign->GetGameObject()->AddComponent<TextureScroll>();
    GameObject* flag = GameObject::Create("Flag");
    auto* animator = flag->AddComponent<Engine::Animator>();
    auto* delay = flag->AddComponent<RandomAnimatorStartDelay>();
    // Equal limits leave the random draw a single possible result, so the test knows when the
    // animator must start.
    delay->m_minDelay = 0.25f;
    delay->m_maxDelay = 0.25f;

    // Time is frozen before the first frame, so the offsets and the tree must still be exactly at
    // zero afterwards, without a tolerance.
    Engine::Time::SetTimeScale(0.0f);
    StepFrames(10, 0.05f);
    EXPECT_EQ(tree->GetTransform()->Position(), Vector3::Zero());
    EXPECT_EQ(road->Material()->GetTextureOffset(Material::kMainTextureProperty), Vector2(0.0f, 0.0f));
    EXPECT_EQ(sign->Material()->GetTextureOffset(Material::kMainTextureProperty), Vector2(0.0f, 0.0f));
    EXPECT_TRUE(animator->Enabled());  // 0.5 s of real time: the 0.25 s delay has run out

    Engine::Time::SetTimeScale(1.0f);
    StepFrames(4, 0.25f);
    EXPECT_FLOAT_EQ(sign->Material()->GetTextureOffset(Material::kMainTextureProperty).x, 0.5f);  // 1 s of game time
}

TEST_F(SceneryTest, TheAnimatorIsHeldForTheDrawnDelay) {
    GameObject* flag = GameObject::Create("Flag");
    auto* animator = flag->AddComponent<Engine::Animator>();
    flag->AddComponent<RandomAnimatorStartDelay>();
    // The limits are left at their defaults. The checks at 0.1 and 0.2 seconds come before the
    // shortest possible delay, and the one at 0.7 seconds comes well after the longest, so they
    // hold for every value drawn.
    Step(0.1f);
    EXPECT_FALSE(animator->Enabled());
    Step(0.1f);
    EXPECT_FALSE(animator->Enabled());  // at least 0.25 s
    StepFrames(5, 0.1f);
    EXPECT_TRUE(animator->Enabled());  // at most 0.5 s
    // Without an animator nothing happens.
    GameObject::Create("Empty")->AddComponent<RandomAnimatorStartDelay>();
    Step(0.1f);
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(SceneryTest, TheTeleporterMovesOnlyObjectsOnItsLayersBackToItsOutput) {
    constexpr int32_t kScenery = 9;
    GameObject* output = GameObject::Create("Output");
    output->GetTransform()->SetPosition({0.0f, 0.0f, 100.0f});
    GameObject* gate = GameObject::Create("Gate");
    auto* area = gate->AddComponent<Engine::BoxCollider>();
    area->SetIsTrigger(true);
    auto* teleporter = gate->AddComponent<EnviroObjTeleporter>();
    teleporter->m_teleporterOutput = output->GetTransform();
    // The mask holds one bit for each layer. The car is not put on this layer, so its bit is
    // absent and it must pass through the gate.
    teleporter->m_teleportMask = Engine::LayerMask::LayerBit(kScenery);

    GameObject* house = GameObject::Create("House");
    house->SetLayer(kScenery);
    house->GetTransform()->SetPosition({0.0f, 0.0f, -20.0f});
    house->AddComponent<Engine::BoxCollider>();
    GameObject* car = GameObject::Create("Car");
    car->GetTransform()->SetPosition({0.0f, 0.0f, -20.0f});
    car->AddComponent<Engine::BoxCollider>();
    // Both objects are still outside the gate. This frame lets the teleporter work out its offset,
    // output minus gate, which is 100 along z.
    Step();
    EXPECT_EQ(teleporter->m_offset, Vector3(0.0f, 0.0f, 100.0f));

    house->GetTransform()->SetPosition({0.0f, 0.0f, 0.2f});
    car->GetTransform()->SetPosition({0.0f, 0.0f, 0.2f});
    Step();
    // The offset is added to the object's position rather than replaced by the output's: 0.2 + 100
    // = 100.2. The distance past the gate is kept, so a row of scenery does not bunch up.
    EXPECT_FLOAT_EQ(house->GetTransform()->Position().z, 100.2f);
    EXPECT_FLOAT_EQ(car->GetTransform()->Position().z, 0.2f);
}

class CarFXManagerTest : public SceneryTest {
protected:
    // Builds a smoke template with three child objects and links them by index. The indexes follow
    // the order of the names in the loop, so changing that order would swap the wheels.
    CarFXManagerTest() {
        GameObject* smoke = GameObject::CreateTemplate("TireSmoke");
        smokeTemplate = smoke->AddComponent<TireSmokeFX>();
        for (const char* name : {"Left", "Right", "Middle"}) {
            GameObject* child = GameObject::CreateTemplate(name);
            child->GetTransform()->SetParent(smoke->GetTransform(), false);
        }
        smokeTemplate->m_leftWheelSmoke = smoke->GetTransform()->GetChild(0);
        smokeTemplate->m_rightWheelSmoke = smoke->GetTransform()->GetChild(1);
        smokeTemplate->m_middleSmoke = smoke->GetTransform()->GetChild(2);
    }
    // The position is set after the parent and in world space, so the points can be compared
    // directly with the smoke's world positions even though the car stands at x = 10.
    Engine::Transform* Point(const char* name, Vector3 at, Engine::Transform* parent) {
        Engine::Transform* t = GameObject::Create(name, parent)->GetTransform();
        t->SetPosition(at);
        return t;
    }
    TireSmokeFX* smokeTemplate = nullptr;
};

TEST_F(CarFXManagerTest, SmokeRidesTheModelAtTheRearWheelsAndFollowsTheSettingNextFrame) {
    GameObject* car = GameObject::Create("Car");
    car->GetTransform()->SetPosition({10.0f, 0.0f, 0.0f});
    Engine::Transform* model = Point("Model", {10.0f, 0.0f, 0.0f}, car->GetTransform());
    // Captured by reference below, so the test can change the player's setting between frames.
    bool showSmoke = true;
    BattleQueries::CarModel = [model](const GameObject&) { return model; };
    BattleQueries::ShowTireSmokeFX = [&showSmoke] { return showSmoke; };
    auto* fx = car->AddComponent<CarFXManager>();
    fx->m_tireSmokeFX = smokeTemplate;
    fx->m_leftRearWheel = Point("LeftWheel", {9.0f, 0.0f, -2.0f}, model);
    fx->m_rightRearWheel = Point("RightWheel", {11.0f, 0.0f, -2.0f}, model);
    fx->m_root = Point("Root", {10.0f, 0.0f, -2.5f}, model);
    Step();

    TireSmokeFX* smoke = fx->m_tireSmokeFXInstance.Get();
    ASSERT_NE(smoke, nullptr);
    // The smoke hangs under the model, not under the car's own object, so it follows the movements
    // of the model.
    EXPECT_EQ(smoke->GetTransform()->Parent(), model);
    EXPECT_EQ(smoke->LeftWheelSmoke()->Position(), Vector3(9.0f, 0.0f, -2.0f));
    EXPECT_EQ(smoke->RightWheelSmoke()->Position(), Vector3(11.0f, 0.0f, -2.0f));
    EXPECT_EQ(smoke->RootSmoke()->Position(), Vector3(10.0f, 0.0f, -2.5f));
    EXPECT_TRUE(smoke->GetGameObject()->ActiveSelf());

    // The setting is read again while the game runs, so the smoke disappears on the next frame
    // without being built anew.
    showSmoke = false;
    Step();
    EXPECT_FALSE(smoke->GetGameObject()->ActiveSelf());
    // The setting is on again, so it is now the component's own switch that hides the smoke. Both
    // have to be on for it to show.
    showSmoke = true;
    fx->m_showTireSmoke = false;
    Step();
    EXPECT_FALSE(smoke->GetGameObject()->ActiveSelf());
}

TEST_F(CarFXManagerTest, WithoutATemplateOrWheelsNothingBreaks) {
    auto* none = GameObject::Create("Bare")->AddComponent<CarFXManager>();
    // Gets a template but no wheels, and no model query is set in this test. The smoke is still
    // created, but it stays without a parent.
    auto* noWheels = GameObject::Create("NoWheels")->AddComponent<CarFXManager>();
    noWheels->m_tireSmokeFX = smokeTemplate;
    StepFrames(2);
    EXPECT_FALSE(none->m_tireSmokeFXInstance);
    ASSERT_TRUE(noWheels->m_tireSmokeFXInstance);
    EXPECT_EQ(noWheels->m_tireSmokeFXInstance->GetTransform()->Parent(), nullptr);
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(SceneryTest, ManualTrailLaysItsPointsAlongTheAxisAndLagsBehindTheObject) {
    GameObject* object = GameObject::Create("Rope");
    auto* line = object->AddComponent<Engine::LineRenderer>();
    auto* trail = object->AddComponent<ManualTrail>();
    trail->trailResolution = 4;
    trail->offset = 2.0f;
    trail->localDirectionToUse = ManualTrail::LocalDirections::XAxis;
    Step();
    ASSERT_EQ(line->PositionCount(), 4);
    // Point i lies i * offset along the chosen axis, so the last of the four is at 3 * 2 = 6.
    EXPECT_EQ(trail->lineSegmentPositions[3], Vector3(6.0f, 0.0f, 0.0f));

    object->GetTransform()->SetPosition({0.0f, 0.0f, 10.0f});
    // A single short frame after a jump of 10 units. The first point sits on the object at once,
    // and the others close part of the gap, less the further back they are.
    Step(0.05f);
    EXPECT_EQ(line->GetPosition(0), Vector3(0.0f, 0.0f, 10.0f));
    EXPECT_GT(line->GetPosition(1).z, 0.0f);
    EXPECT_LT(line->GetPosition(1).z, 10.0f);
    EXPECT_LT(line->GetPosition(2).z, line->GetPosition(1).z);
    // Given time, the tail catches up: the last point ends at the object's new z while keeping its
    // 6 units along x.
    StepSeconds(5.0f, 0.05f);
    EXPECT_NEAR(line->GetPosition(3).z, 10.0f, 1e-3f);
    EXPECT_NEAR(line->GetPosition(3).x, 6.0f, 1e-3f);

    // Stands still at time scale 0.
    const Vector3 before = line->GetPosition(2);
    // The object jumps again while time is frozen. The comparison is exact, so the point may not
    // move at all.
    Engine::Time::SetTimeScale(0.0f);
    object->GetTransform()->SetPosition({0.0f, 0.0f, 20.0f});
    StepFrames(5, 0.05f);
    EXPECT_EQ(line->GetPosition(2), before);
}

TEST_F(SceneryTest, ManualTrailReportsAnInvalidAxis) {
    GameObject* object = GameObject::Create("Rope");
    object->AddComponent<Engine::LineRenderer>();
    auto* trail = object->AddComponent<ManualTrail>();
    // A value outside the enum, as bad saved data could produce. GetDirection() answers with a
    // zero vector and an error that names the object, and it can be asked without a frame having
    // run.
    trail->localDirectionToUse = static_cast<ManualTrail::LocalDirections>(7);
    EXPECT_EQ(trail->GetDirection(), Vector3::Zero());
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"The variable 'localDirectionToUse' on the 'ManualTrail' script, located "
                                                     "on object Rope, was somehow invalid. Please investigate!"});
}

TEST_F(SceneryTest, ResetTrailClearsTheEngineTrailWhenEnabledOrDisabled) {
    GameObject* object = GameObject::Create("Bullet");
    auto* engineTrail = object->AddComponent<Engine::TrailRenderer>();
    auto* reset = object->AddComponent<ResetTrail>();
    // Clearing on disable has to be asked for, while clearing on enable is expected below without
    // a setting. Old points would otherwise draw a streak when the object is used again.
    reset->m_onDisable = true;
    engineTrail->AddPosition({1.0f, 0.0f, 0.0f});
    object->SetActive(false);
    EXPECT_EQ(engineTrail->PositionCount(), 0);
    // A point is added while the object is inactive, so the count of 0 after switching it on can
    // come only from the clearing on enable.
    engineTrail->AddPosition({2.0f, 0.0f, 0.0f});
    object->SetActive(true);
    EXPECT_EQ(engineTrail->PositionCount(), 0);

    // Nothing to clear here. The error is in the log as soon as the component has been added,
    // without a step.
    GameObject::Create("Plain")->AddComponent<ResetTrail>();
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"No TrailRenderer to reset. Please check if this script is on a "
                                                     "SceneObject with a TrailRenderer component."});
}

}  // namespace
}  // namespace EffectsTests
