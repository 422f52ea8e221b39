#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/scenes/ArenaScenery.h"
#include "game/battle/CameraManager.h"
#include "game/battle/ChunkManager.h"
#include "game/battle/MatchManager.h"
#include "engine/render/Lighting.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Screen.h"
#include "framework/trails/SimpleTrail.h"
#include "framework/trails/SmoothTrail.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "game/battle/GameSettingsManager.h"
#include "game/battle_ui/CombatText.h"
#include "game/battle_ui/NotificationManager.h"
#include "game/combat/kits/CarKit.h"
#include "game/combat/kits/CarTemplateLibrary.h"
#include "game/combat/kits/CarWeaponsCatapult.h"
#include "game/combat/kits/CarWeaponsIronstride.h"
#include "game/effects/CameraFOWAdjuster.h"
#include "game/effects/CarFXManager.h"
#include "game/effects/LightController.h"
#include "game/models/CarModels.h"
#include "ArenaSceneSupport.h"
#include "RoadCoverage.h"

namespace ShellTests {
namespace {

// The arena as the game assembles it, over a stage that names the shipped road chunks.
class ArenaLookTest : public ArenaSceneTest {
protected:
    void SetUp() override {
        ArenaSceneTest::SetUp();
        WriteMeta("Stage_Forest1", "MetaStage",
                  {{"chapter", "Chapter_Forest"},
                   {"stageNumber", 1},
                   {"waves", {"Wave_A", "Wave_B"}},
                   {"chunks", {"Chunk_Country1", "Chunk_Country2"}}});
    }
    void TearDown() override {
        Engine::Screen::SetSize(Engine::Screen::kDefaultWidth, Engine::Screen::kDefaultHeight);
        ArenaSceneTest::TearDown();
    }
};

// The stretches of z of the drawn countryside strips on one side of the road.
std::vector<std::pair<float, float>> SceneryPieces(float side) {
    std::vector<std::pair<float, float>> pieces;
    Engine::GameObject* root = Engine::GameObject::Find(ArenaScenery::RootName);
    if (!root) return pieces;
    for (std::size_t i = 0; i < root->GetTransform()->ChildCount(); ++i) {
        Engine::GameObject* strip = root->GetTransform()->GetChild(i)->GetGameObject();
        const auto* box = strip->GetComponent<Engine::BoxCollider>();
        if (!box || box->IsTrigger() || !strip->ActiveInHierarchy() || !strip->GetComponent<Engine::MeshRenderer>()) continue;
        const Engine::Bounds b = box->GetBounds();
        if (b.center.x * side <= 0.0f) continue;
        pieces.emplace_back(b.center.z - b.extents.z, b.center.z + b.extents.z);
    }
    return pieces;
}

// The window's shape changes how far along the road the camera sees (it keeps the road's width).
class ArenaLookAtWindowSizeTest : public ArenaLookTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(ArenaLookAtWindowSizeTest, TheRoadAndTheCountrysideCoverTheViewForAWholeNinetySecondBattle) {
    Engine::Screen::SetSize(GetParam().first, GetParam().second);
    ASSERT_NO_FATAL_FAILURE(FightWithTheScout());
    ChunkManager* road = ChunkManager::Instance();
    ASSERT_NE(road, nullptr);
    for (int i = 0; i < 600 && road->IsLoading(); ++i) Step();
    ASSERT_FALSE(road->IsLoading());
    EXPECT_EQ(road->SpawnedChunks().size(), 5u) << "two chunks, filled up to five copies";
    MatchManager* match = MatchManager::Instance();
    ASSERT_TRUE(RunUntilReleased(match));

    const Engine::Camera* camera = CameraManager::Instance()->MainCamera();
    ASSERT_NE(camera, nullptr);
    // The ground reaches past every corner of the view, to the horizon.
    const Engine::GameObject* ground = Engine::GameObject::Find(ArenaScenery::GroundName);
    ASSERT_NE(ground, nullptr);
    const Engine::Bounds land = ground->GetComponent<Engine::MeshRenderer>()->GetBounds();
    for (float x : {0.0f, 1.0f})
        for (float y : {0.0f, 1.0f}) {
            const auto p = Engine::Camera::GroundPoint(camera->ViewportPointToRay(Engine::Vector3(x, y, 0.0f)));
            ASSERT_TRUE(p);
            EXPECT_TRUE(std::abs(p->x) < land.extents.x && std::abs(p->z - land.center.z) < land.extents.z);
        }
    int uncovered = 0, firstUncovered = -1, bareSides = 0;
    const int frames = 90 * 60;
    for (int frame = 0; frame < frames; ++frame) {
        Step();
        const auto view = ViewOnTheGround(*camera);
        ASSERT_TRUE(view) << "the battle camera looks down on the road";
        if (!Covers(RoadPieces(*road), view->first, view->second)) {
            if (firstUncovered < 0) firstUncovered = frame;
            ++uncovered;
        }
        for (float side : {-1.0f, 1.0f})
            if (!Covers(SceneryPieces(side), view->first, view->second)) ++bareSides;
    }
    EXPECT_EQ(uncovered, 0) << "first frame with empty ground in view: " << firstUncovered;
    EXPECT_EQ(bareSides, 0) << "frames with a side of the road without countryside in view";
    EXPECT_FALSE(match->HasMatchEnded()) << "the cars without weapons never end the fight";
    // The road has moved on by far more than its own length, piece by piece: no piece has been
    // left behind, none lies further than a piece's length behind the near edge of the view.
    const auto view = ViewOnTheGround(*camera);
    ASSERT_TRUE(view);
    for (const auto& chunk : road->SpawnedChunks()) {
        const float half = ChunkManager::ChunkLength(chunk.Get());
        EXPECT_GT(ChunkManager::ChunkCenter(chunk.Get()).z + half, view->first - 2.0f * half) << chunk->Name();
    }
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, ArenaLookAtWindowSizeTest,
                         ::testing::Values(std::pair{1280, 720}, std::pair{1024, 768}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

// Whether the drawn texts of two shown texts overlap on the screen (their labels are wider than
// their words, and the layout may set two words side by side within a label's width).
bool Cover(const CombatText* a, const CombatText* b) {
    const std::optional<Engine::Rect> ra = a->ShownRect(), rb = b->ShownRect();
    return ra && rb && ra->Overlaps(*rb);
}

TEST_F(ArenaLookTest, TextsOfDifferentKindsOverOneCarStackWithoutCoveringEachOther) {
    ASSERT_NO_FATAL_FAILURE(FightWithTheScout());
    MatchManager* match = MatchManager::Instance();
    ASSERT_TRUE(RunUntilReleased(match));
    ASSERT_TRUE(NotificationManager::Initialized());
    NotificationManager* texts = NotificationManager::Instance();
    Car* car = match->AllyCars()[0];
    Car* other = match->EnemyCars()[0];
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        texts->PhysicalDamage(car, 5.0f);
        texts->PhysicalCritDamage(car, 9.0f);
        texts->Heal(car, 4.0f);
        texts->Stun(car);
        texts->PhysicalDamage(other, 3.0f);
        const std::vector<CombatText*> shown{texts->LiveText(car, texts->Physical()), texts->LiveText(car, texts->PhysicalCrit()),
                                             texts->LiveText(car, texts->Heals()), texts->LiveText(car, texts->Stuns())};
        for (int i = 0; i < 3; ++i) Step();
        for (std::size_t i = 0; i < shown.size(); ++i) {
            ASSERT_NE(shown[i], nullptr);
            for (std::size_t j = i + 1; j < shown.size(); ++j) EXPECT_FALSE(Cover(shown[i], shown[j])) << i << " " << j;
        }
        // The other car's text keeps its own car's place, the first row.
        EXPECT_EQ(texts->LiveText(other, texts->Physical())->StackRow(), 0);
        // A hit of a kind already shown still adds up on its text.
        texts->PhysicalDamage(car, 6.0f);
        EXPECT_EQ(shown[0]->m_text->Text(), "11");
        // Once they have faded and gone back, the next texts start from the first row again.
        for (int i = 0; i < 200; ++i) Step();
    }
    texts->Heal(car, 1.0f);
    EXPECT_EQ(texts->LiveText(car, texts->Heals())->StackRow(), 0);
}

// On a window larger than the interface's reference size the canvas is scaled up; a text that
// has been back in its pool (outside the canvas) comes back at the canvas's scale, not at the
// scale it had on the screen multiplied by the canvas's again.
TEST_F(ArenaLookTest, CombatTextsKeepTheirSizeOnALargeWindowEveryTimeTheyComeBackFromTheirPool) {
    Engine::Screen::SetSize(1920, 1080);
    ASSERT_NO_FATAL_FAILURE(FightWithTheScout());
    MatchManager* match = MatchManager::Instance();
    ASSERT_TRUE(RunUntilReleased(match));
    NotificationManager* texts = NotificationManager::Instance();
    Car* car = match->AllyCars()[0];
    std::vector<float> scales;
    float canvasScale = 0.0f;
    for (int round = 0; round < 4; ++round) {
        texts->PhysicalDamage(car, 5.0f);
        CombatText* text = texts->LiveText(car, texts->Physical());
        ASSERT_NE(text, nullptr);
        for (int i = 0; i < 3; ++i) Step();
        const Engine::Canvas* canvas = text->GetGameObject()->GetComponentInParent<Engine::Canvas>();
        ASSERT_NE(canvas, nullptr);
        canvasScale = canvas->GetTransform()->LossyScale().x;
        scales.push_back(text->GetTransform()->LossyScale().x);
        // Faded and back in the pool before the next hit.
        for (int i = 0; i < 200; ++i) Step();
    }
    EXPECT_NEAR(canvasScale, 1.5f, 0.01f) << "the canvas is scaled to the window";
    for (float scale : scales) EXPECT_NEAR(scale, canvasScale, 0.01f) << ::testing::PrintToString(scales);
}

TEST_F(ArenaLookTest, CarsRaiseTireSmokeAtTheirRearWheelsWhileTheSettingsShowIt) {
    ASSERT_NO_FATAL_FAILURE(StartInTheMetaScene());
    Scout()->template_ = BuildCarBody(CarBody{CarModel::Tanking}).root;
    Fight()->Run(Stage(), {Scout()}, true);
    Settle();
    ASSERT_EQ(ActiveScene(), "Arena");
    MatchManager* match = MatchManager::Instance();
    ASSERT_TRUE(RunUntilReleased(match));
    ASSERT_EQ(match->AllyCarsCount(), 1);
    Car* car = match->AllyCars()[0];
    auto* fx = car->GetGameObject()->GetComponent<CarFXManager>();
    ASSERT_NE(fx, nullptr);
    TireSmokeFX* smoke = fx->m_tireSmokeFXInstance.Get();
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(smoke->GetTransform()->Parent(), car->Container()->Model()) << "the model carries it";
    EXPECT_TRUE(smoke->GetGameObject()->ActiveInHierarchy());
    const auto near = [](const Engine::Transform* a, const Engine::Transform* b) {
        return Engine::Vector3::Distance(a->Position(), b->Position()) < 1e-3f;
    };
    EXPECT_TRUE(near(smoke->LeftWheelSmoke(), fx->m_leftRearWheel.Get()));
    EXPECT_TRUE(near(smoke->RightWheelSmoke(), fx->m_rightRearWheel.Get()));
    EXPECT_TRUE(near(smoke->RootSmoke(), fx->m_root.Get()));
    for (int i = 0; i < 30; ++i) Step();
    const auto* puffs = smoke->LeftWheelSmoke()->GetGameObject()->GetComponent<Engine::ParticleSystem>();
    ASSERT_NE(puffs, nullptr);
    EXPECT_GT(puffs->ParticleCount(), 0);

    GameSettingsManager::Instance()->Data()->showTireSmokeFX = false;
    Step();
    Step();
    EXPECT_FALSE(smoke->GetGameObject()->ActiveSelf());
}

TEST_F(ArenaLookTest, ShotsLeaveTrailsAndTheBattleCameraKeepsTheRoadsWidthOnEveryScreen) {
    // Straight shots draw a plain trail; thrown rocks and bombs on their arcs a smooth one.
    auto trailOf = [](Engine::GameObject* projectile) -> VL::Trails::TrailBase* {
        return projectile ? projectile->GetComponent<VL::Trails::TrailBase>() : nullptr;
    };
    CarContainer* ironstride = CarTemplateLibrary::CarTemplate("Ironstride");
    CarContainer* catapult = CarTemplateLibrary::CarTemplate("Catapult");
    ASSERT_TRUE(ironstride && catapult);
    auto* gun = ironstride->GetGameObject()->GetComponentInChildren<CarWeaponsIronstride>(true);
    auto* thrower = catapult->GetGameObject()->GetComponentInChildren<CarWeaponsCatapult>(true);
    ASSERT_TRUE(gun && gun->m_bullet && thrower && thrower->m_catapultProjectile);
    VL::Trails::TrailBase* shot = trailOf(gun->m_bullet->GetGameObject());
    VL::Trails::TrailBase* rock = trailOf(thrower->m_catapultProjectile->GetGameObject());
    ASSERT_NE(dynamic_cast<VL::Trails::SimpleTrail*>(shot), nullptr);
    ASSERT_NE(dynamic_cast<VL::Trails::SmoothTrail*>(rock), nullptr);
    for (VL::Trails::TrailBase* trail : {shot, rock}) {
        EXPECT_TRUE(trail->Emit);
        EXPECT_TRUE(trail->TrailData.TrailMaterial);
        EXPECT_GT(trail->TrailData.EvaluateSize(0.0f), 0.0f);
    }

    ASSERT_NO_FATAL_FAILURE(FightWithTheScout());
    Engine::Camera* camera = CameraManager::Instance()->MainCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_NE(camera->GetGameObject()->GetComponent<CameraFOWAdjuster>(), nullptr);
    // The view is as wide 100 units ahead on a 16:10 screen as on a 16:9 one.
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1280, 800}}) {
        Engine::Screen::SetSize(w, h);
        camera->ResetAspect();
        Step();
        const float halfHeight = std::tan(camera->FieldOfView() * 0.5f * 3.14159265f / 180.0f) * 100.0f;
        EXPECT_NEAR(2.0f * halfHeight * camera->Aspect(), 205.2801f, 0.05f) << w << "x" << h;
    }
    Engine::Screen::SetSize(Engine::Screen::kDefaultWidth, Engine::Screen::kDefaultHeight);
    // The sun lights the arena through its controller.
    const Engine::GameObject* sun = Engine::GameObject::Find("Sun");
    ASSERT_NE(sun, nullptr);
    const auto* controller = sun->GetComponent<LightController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->m_light.Get(), sun->GetComponent<Engine::Light>());
    EXPECT_FLOAT_EQ(sun->GetComponent<Engine::Light>()->Intensity(), controller->m_intensity);
}

}  // namespace
}  // namespace ShellTests
