#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/battle/CameraManager.h"
#include "game/battle/CarMovement.h"
#include "game/effects/BattleQueries.h"
#include "tests/game/support/ArenaFixture.h"
#include "tests/game/support/VectorExpect.h"

namespace {

using ArenaTest::ArenaFixture;
using ArenaTest::ExpectNear;
using Engine::Vector3;

class CameraManagerTest : public ArenaFixture {
protected:
    void SetUp() override {
        BuildArena();
        rig = Engine::GameObject::Create("Rig");
        Engine::GameObject* lens = Engine::GameObject::Create("Lens", rig->GetTransform());
        lensCamera = lens->AddComponent<Engine::Camera>();
        lensCamera->SetAspect(1.0f);
        lensCamera->SetFieldOfView(60.0f);
        // Ten units above the origin, looking straight down (the view's top towards +z).
        rig->GetTransform()->SetPosition({0.0f, 10.0f, 0.0f});
        rig->GetTransform()->SetEulerAngles({90.0f, 0.0f, 0.0f});
        {
            Engine::DeferActivation defer;
            cameras = Engine::GameObject::Create("CameraManager")->AddComponent<CameraManager>();
            cameras->m_cameraToMove = rig;
            cameras->m_followMode = CameraManagerMode::IDLE;
        }
        Step();
    }

    Car* Put(bool ally, float z, int position, bool real = false) {
        CarSetup s;
        s.ally = ally;
        s.lanePosition = position;
        s.realMovement = real;
        Car* car = PlaceCar(s);
        car->SetPositionWorld({0.0f, 0.0f, z});
        return car;
    }
    float RigZ() const { return rig->GetTransform()->Position().z; }

    Engine::GameObject* rig = nullptr;
    Engine::Camera* lensCamera = nullptr;
    CameraManager* cameras = nullptr;
};

TEST_F(CameraManagerTest, GroundPointAndVisibleAreaOfKnownPoses) {
    ASSERT_TRUE(CameraManager::Initialized());
    EXPECT_EQ(cameras->MainCamera(), lensCamera);
    EXPECT_EQ(cameras->MainCameraContainer(), rig->GetTransform());
    ExpectNear(cameras->GetCameraCenter(), {0.0f, 0.0f, 0.0f});
    // Half the view at ten units: 10 tan 30 in both directions (aspect 1).
    const float h = 10.0f * std::tan(30.0f * 3.14159265f / 180.0f);
    const auto area = cameras->GetVisibleArea();
    ASSERT_TRUE(area.has_value());
    const Vector3 expected[4] = {{-h, 0.0f, -h}, {-h, 0.0f, h}, {h, 0.0f, h}, {h, 0.0f, -h}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ExpectNear((*area)[i], expected[i]);
    }
    // The first corner of the smallest and of the largest z, in corner order.
    ExpectNear(cameras->GetLeftMinVisiblePoint(), expected[0]);
    ExpectNear(cameras->GetRightMaxVisiblePoint(), expected[1]);

    // Tilted 45 degrees down from (3, 10, -10): it looks at (3, 0, 0).
    rig->GetTransform()->SetPosition({3.0f, 10.0f, -10.0f});
    rig->GetTransform()->SetEulerAngles({45.0f, 0.0f, 0.0f});
    ExpectNear(cameras->GetCameraCenter(), {3.0f, 0.0f, 0.0f});
    // Looking at the horizon it gives the point below the rig.
    rig->GetTransform()->SetEulerAngles({0.0f, 0.0f, 0.0f});
    ExpectNear(cameras->GetCameraCenter(), {3.0f, 0.0f, -10.0f});
}

TEST_F(CameraManagerTest, MainCameraFollowsTheRigAndItsCamera) {
    ASSERT_EQ(cameras->MainCamera(), lensCamera);
    // A camera taken out from under the rig is no longer its camera.
    Engine::GameObject* elsewhere = Engine::GameObject::Create("Elsewhere");
    lensCamera->GetTransform()->SetParent(elsewhere->GetTransform());
    EXPECT_EQ(cameras->MainCamera(), nullptr);
    lensCamera->GetTransform()->SetParent(rig->GetTransform());
    EXPECT_EQ(cameras->MainCamera(), lensCamera);
    // A destroyed camera gives way to the next one under the rig.
    Engine::Camera* spare = Engine::GameObject::Create("Spare", rig->GetTransform())->AddComponent<Engine::Camera>();
    EXPECT_EQ(cameras->MainCamera(), lensCamera);
    Engine::Object::DestroyImmediate(lensCamera->GetGameObject());
    EXPECT_EQ(cameras->MainCamera(), spare);
    // Another rig answers with its own camera.
    Engine::GameObject* other = Engine::GameObject::Create("OtherRig");
    Engine::Camera* otherCamera = other->AddComponent<Engine::Camera>();
    cameras->m_cameraToMove = other;
    EXPECT_EQ(cameras->MainCamera(), otherCamera);
}

TEST_F(CameraManagerTest, WithoutARigTheQueriesGiveNoneAndTheSentinels) {
    cameras->m_cameraToMove = nullptr;
    EXPECT_EQ(cameras->MainCamera(), nullptr);
    EXPECT_FALSE(cameras->GetVisibleArea().has_value());
    const float huge = 3.4028235e38f;
    EXPECT_EQ(cameras->GetLeftMinVisiblePoint(), Vector3(huge, huge, huge));
    EXPECT_EQ(cameras->GetRightMaxVisiblePoint(), Vector3(-huge, -huge, -huge));
    ExpectNear(cameras->GetCameraCenter(), Vector3::Zero());
    cameras->FollowAllies();
    cameras->UpdatePosition(1.0f);  // nothing to move
    cameras->SetInitialCameraPos();
}

TEST_F(CameraManagerTest, EachModeCentresItsCarsAtMostTenUnitsASecond) {
    Put(true, 10.0f, 0);
    Put(true, 20.0f, 1);
    Put(true, 1000.0f, -999);  // not placed: ignored
    Put(false, 40.0f, 10);
    Put(false, 60.0f, 11);
    ExpectNear(cameras->GetAllyCarsCenter(), {0.0f, 0.0f, 15.0f});
    ExpectNear(cameras->GetEnemyCarsCenter(), {0.0f, 0.0f, 50.0f});
    ExpectNear(cameras->GetCarsCenter(), {0.0f, 0.0f, 35.0f});
    ExpectNear(CameraManager::GetCarsCenterPosition({}), Vector3::Zero());
    ExpectNear(CameraManager::GetCarsCenterPosition({director.allies[2]}), Vector3::Zero());

    struct Case {
        std::function<void()> mode;
        float target;
    };
    const Case cases[] = {{[this] { cameras->FollowAllies(); }, 15.0f},
                          {[this] { cameras->FollowEnemies(); }, 50.0f},
                          {[this] { cameras->FollowAllCars(); }, 35.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        rig->GetTransform()->SetPosition({0.0f, 10.0f, 0.0f});
        c.mode();
        cameras->UpdatePosition(0.5f);
        EXPECT_NEAR(RigZ(), 5.0f, 1e-4f);  // capped at 10 units a second
        cameras->UpdatePosition(100.0f);
        EXPECT_NEAR(RigZ(), c.target, 1e-4f);  // never past the target
        ExpectNear(rig->GetTransform()->Position(), {0.0f, 10.0f, c.target});
    }
    // A target behind the ground point moves the rig backwards; idle leaves it.
    cameras->FollowAllies();
    rig->GetTransform()->SetPosition({0.0f, 10.0f, 30.0f});
    cameras->UpdatePosition(0.1f);
    EXPECT_NEAR(RigZ(), 29.0f, 1e-4f);
    cameras->m_followMode = CameraManagerMode::IDLE;
    cameras->UpdatePosition(100.0f);
    EXPECT_NEAR(RigZ(), 29.0f, 1e-4f);
    // No cars of the followed side: the rig stays.
    director.enemies.clear();
    cameras->FollowEnemies();
    cameras->UpdatePosition(100.0f);
    EXPECT_NEAR(RigZ(), 29.0f, 1e-4f);
}

// Looking down at the road at a slant, the view shows far less ground below its centre than
// above it: framed in a band, the nearest and farthest cars stand equally far inside the band on
// the screen, whatever the mode, where the middle of their range would put the near ones under it.
TEST_F(CameraManagerTest, InABandTheNearAndFarCarsStandEquallyFarInsideItOnTheScreen) {
    lensCamera->SetAspect(16.0f / 9.0f);
    rig->GetTransform()->SetPosition({0.0f, 46.0f, -32.0f});
    rig->GetTransform()->SetEulerAngles({55.0f, 0.0f, 0.0f});
    Put(false, 0.0f, 0);
    Put(false, 10.0f, 2);
    Put(true, 40.0f, 8);
    Put(true, 52.0f, 10);
    auto height = [this](float z) { return lensCamera->WorldToViewportPoint({0.0f, 0.0f, z}).y; };
    cameras->FollowAllCars();
    cameras->UpdatePosition(1000.0f);
    EXPECT_LT(height(0.0f), 0.2f) << "the middle of the range leaves the near cars low on the screen";

    cameras->m_frameInBand = true;
    cameras->m_bandBottom = 0.25f;
    cameras->m_bandTop = 0.85f;
    struct Case {
        std::function<void()> mode;
        float nearZ, farZ;
    };
    const Case cases[] = {{[this] { cameras->FollowAllCars(); }, 0.0f, 52.0f},
                          {[this] { cameras->FollowAllies(); }, 40.0f, 52.0f},
                          {[this] { cameras->FollowEnemies(); }, 0.0f, 10.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.farZ);
        c.mode();
        cameras->UpdatePosition(1000.0f);
        const float below = height(c.nearZ) - cameras->m_bandBottom, above = cameras->m_bandTop - height(c.farZ);
        EXPECT_GT(below, 0.0f);
        EXPECT_NEAR(below, above, 1e-3f);
        EXPECT_NEAR(rig->GetTransform()->Position().y, 46.0f, 1e-4f) << "only z moves";
    }
    // A range too long for the band overflows it equally at both ends.
    Put(true, 200.0f, 11);
    cameras->FollowAllCars();
    cameras->UpdatePosition(1000.0f);
    EXPECT_NEAR(height(0.0f) - cameras->m_bandBottom, cameras->m_bandTop - height(200.0f), 1e-3f);
    EXPECT_LT(height(0.0f), cameras->m_bandBottom);
}

TEST_F(CameraManagerTest, TheTweenBlendsFromTheAlliesToAllCarsAsTheEnemiesArrive) {
    BuildLaneGrid();
    Car* ally = Put(true, 0.0f, 0, true);
    Car* enemy = Put(false, 0.0f, 10, true);
    auto* allyMove = dynamic_cast<CarMovement*>(ally->Movement());
    auto* enemyMove = dynamic_cast<CarMovement*>(enemy->Movement());
    allyMove->SetPositionToAnchor();  // z 5.25
    enemyMove->SetPositionToAnchor();  // z 57.75
    const Vector3 enemyAnchor = enemy->PositionWorld();
    enemy->SetPositionWorld(enemyAnchor + Vector3(0.0f, 0.0f, 40.0f));
    const float start = enemyMove->DistanceToAnchor();
    EXPECT_NEAR(start, 40.0f, 1e-3f);

    cameras->FollowAllCarsSoftTween(start);
    EXPECT_EQ(cameras->FollowMode(), CameraManagerMode::TWEEN);
    cameras->UpdatePosition(100.0f);
    EXPECT_NEAR(RigZ(), 5.25f, 1e-3f);  // t = 1: the allies' centre

    enemy->SetPositionWorld(enemyAnchor + Vector3(0.0f, 0.0f, 20.0f));  // half way: t = 0.5
    cameras->UpdatePosition(100.0f);
    const float allCentre = (5.25f + 57.75f + 20.0f) / 2.0f;
    EXPECT_NEAR(RigZ(), (allCentre + 5.25f) / 2.0f, 1e-3f);

    enemy->SetPositionWorld(enemyAnchor);  // every enemy on its anchor: all cars
    cameras->UpdatePosition(100.0f);
    EXPECT_NEAR(RigZ(), (5.25f + 57.75f) / 2.0f, 1e-3f);

    // A tween begun with the enemies already on their anchors follows all cars (no 0 / 0).
    rig->GetTransform()->SetPosition({0.0f, 10.0f, 0.0f});
    cameras->FollowAllCarsSoftTween(0.0f);
    cameras->UpdatePosition(100.0f);
    EXPECT_NEAR(RigZ(), (5.25f + 57.75f) / 2.0f, 1e-3f);
}

TEST_F(CameraManagerTest, ItFollowsOnRealTimeAndStopsOnlyUnderACompletePause) {
    Engine::GameObject* animated = Engine::GameObject::Create("Shake", rig->GetTransform());
    Engine::Animator* animator = animated->AddComponent<Engine::Animator>();
    {
        Engine::DeferActivation defer;
        Engine::Object::Destroy(cameras->GetGameObject());
    }
    Step();
    {
        Engine::DeferActivation defer;
        cameras = Engine::GameObject::Create("CameraManager2")->AddComponent<CameraManager>();
        cameras->m_cameraToMove = rig;
    }
    Step();
    Put(true, 30.0f, 0);
    rig->GetTransform()->SetPosition({0.0f, 10.0f, 0.0f});
    Engine::Time::SetTimeScale(0.0f);
    Step(0.1f);
    EXPECT_NEAR(RigZ(), 1.0f, 1e-4f);  // the battle is frozen, the camera is not

    EXPECT_FALSE(cameras->Pause(false));  // a soft pause changes nothing
    EXPECT_FALSE(cameras->IsPaused());
    EXPECT_TRUE(animator->Enabled());
    Step(0.1f);
    EXPECT_NEAR(RigZ(), 2.0f, 1e-4f);

    EXPECT_TRUE(cameras->Pause(true));
    EXPECT_TRUE(cameras->IsPaused());
    EXPECT_FALSE(animator->Enabled());
    Step(0.1f);
    EXPECT_NEAR(RigZ(), 2.0f, 1e-4f);
    cameras->Unpause();
    EXPECT_TRUE(animator->Enabled());
    Step(0.1f);
    EXPECT_NEAR(RigZ(), 3.0f, 1e-4f);

    // An animator that was off before the pause stays off after it.
    animator->SetEnabled(false);
    cameras->Pause(true);
    cameras->Unpause();
    EXPECT_FALSE(animator->Enabled());
    Engine::Time::SetTimeScale(1.0f);
}

TEST_F(CameraManagerTest, TheStartingPoseFollowsTheFirstWaveOnce) {
    Engine::GameObject* front = Engine::GameObject::Create("CameraFrontPos");
    front->GetTransform()->SetPosition({1.0f, 20.0f, -5.0f});
    front->GetTransform()->SetEulerAngles({50.0f, 0.0f, 0.0f});
    cameras->m_frontCameraPos = front;

    // A back wave without a back pose keeps the scene pose, and the handler is spent.
    director.approach = ApproachDirection::Back;
    bus->EmitOnAllyCarsSpawned();
    ExpectNear(rig->GetTransform()->Position(), {0.0f, 10.0f, 0.0f});
    director.approach = ApproachDirection::Front;
    bus->EmitOnAllyCarsSpawned();
    ExpectNear(rig->GetTransform()->Position(), {0.0f, 10.0f, 0.0f});

    // Called for a front wave, it takes the front pose.
    cameras->SetInitialCameraPos();
    ExpectNear(rig->GetTransform()->Position(), {1.0f, 20.0f, -5.0f});
    ExpectNear(rig->GetTransform()->EulerAngles(), {50.0f, 0.0f, 0.0f});
}

// Once the battle camera runs, the presentation's queries answer from the arena.
TEST_F(CameraManagerTest, ThePresentationsQueriesAnswerFromTheArena) {
    EXPECT_EQ(BattleQueries::GetMainCamera(), lensCamera);
    Car* car = Put(true, 0.0f, 0);
    EXPECT_EQ(BattleQueries::GetCarModel(*car->GetGameObject()), car->Model());
    EXPECT_EQ(BattleQueries::GetCarModel(*car->Container()->GetGameObject()), car->Model());
    EXPECT_EQ(BattleQueries::GetCarModel(*rig), nullptr);
    EXPECT_FALSE(BattleQueries::GetIsCarContainer(*car->Container()->GetGameObject()));
    car->Container()->GetGameObject()->SetTag("CarContainer");
    EXPECT_TRUE(BattleQueries::GetIsCarContainer(*car->Container()->GetGameObject()));
    Engine::Object::Destroy(cameras->GetGameObject());
    Step();
    EXPECT_EQ(BattleQueries::GetMainCamera(), nullptr);
    BattleQueries::Reset();
}

}  // namespace
