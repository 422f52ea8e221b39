/*
 * Checks the manager that builds a scrolling road from chunk records. Each record names a scene
 * and an index; the manager loads the scenes additively one after another, copies the chunks end
 * to end along z, and moves copies from the front to the back as the road scrolls. Two fixtures
 * give it small box chunks or the game's own road scenes, and wait for loading to end before a
 * test steps frames. Most checks read the road as text, in container order, with the rounded
 * centre of each copy. Singletons outlive a test, so they are reset around every one.
 */
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Camera.h"
#include "framework/utils/Singleton.h"
#include "game/battle/CameraManager.h"
#include "game/battle/ChunkManager.h"
#include "game/battle/DelayedDestroy.h"
#include "game/battle/RoadChunkScenes.h"
#include "game/scenes/GameScenes.h"
#include "game/shell/SceneLoader.h"
#include "support/EngineTest.h"
#include "tests/game/support/ArenaFixture.h"

namespace {

using Engine::Vector3;

// A chunk without a renderer: a box of the given length along z on the chunk layer.
Engine::GameObject* PlainChunk(const std::string& name, float length) {
    Engine::GameObject* chunk = Engine::GameObject::Create(name);
    // The layer is what marks an object as a chunk. The box gives its length, from which the
    // copies are spaced.
    chunk->SetLayer(Engine::LayerMask::NameToLayer("Chunk"));
    chunk->AddComponent<Engine::BoxCollider>()->SetSize({20.0f, 1.0f, length});
    return chunk;
}

MetaChunkData Record(const std::string& id, const std::string& scene, int index) { return {id, scene, index}; }

class ChunkManagerTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        // The singletons are static state, so an instance left from an earlier test would still be
        // registered here.
        VL::Utils::Singleton<>::ResetForTests();
        // Scene "A": chunks of 40 and 20 and an object off the chunk layer; "B": one of 60.
        Engine::SceneManager::SetBuildList({
            {"A",
             [](Engine::Scene&) {
                 PlainChunk("A0", 40.0f);
                 // Stands between the two chunks on purpose: index 1 of scene "A" has to mean A1,
                 // so objects off the chunk layer must not be counted.
                 Engine::GameObject::Create("Light");
                 PlainChunk("A1", 20.0f);
             }},
            {"B", [](Engine::Scene&) { PlainChunk("B0", 60.0f); }},
            {RoadChunkScenes::CountrySceneName, RoadChunkScenes::BuildList()[0].build},
        });
        Engine::SceneManager::SceneLoaded().Add([this](Engine::Scene* s, Engine::LoadSceneMode mode) {
            // Only additive loads are noted, while the unload listener notes every scene. A switch
            // of the main scene therefore shows up just as the unload of the old one.
            if (mode == Engine::LoadSceneMode::Additive) events.push_back("load " + s->Name());
        });
        Engine::SceneManager::SceneUnloaded().Add([this](Engine::Scene* s) { events.push_back("unload " + s->Name()); });
        Engine::GameObject::Create("SceneLoader")->AddComponent<SceneLoader>();
        container = Engine::GameObject::Create("Chunks");
        marker = Engine::GameObject::Create("Teleport");
        // A copy is due for recycling once its centre lies below -50 on z.
        marker->GetTransform()->SetPosition({0.0f, 0.0f, -50.0f});
    }
    void TearDown() override { VL::Utils::Singleton<>::ResetForTests(); }

    ChunkManager* Build(std::vector<MetaChunkData> chunks, float speed = -5.0f) {
        {
            // Holds back activation until the block ends, so the manager starts with its fields
            // already set.
            Engine::DeferActivation defer;
            road = Engine::GameObject::Create("ChunkManager")->AddComponent<ChunkManager>();
            road->m_overrideMetaChunks = std::move(chunks);
            road->m_chunkContainer = container;
            road->m_chunkTeleportPosition = marker;
            road->m_scrollSpeed = speed;
        }
        // Loading takes several frames. The limit of 100 turns a load that never ends into a
        // failed check instead of a hang.
        for (int i = 0; i < 100 && road->IsLoading(); ++i) Step();
        EXPECT_FALSE(road->IsLoading());
        return road;
    }
    // The road as "<name>@<box centre z>[ off]", in container order.
    std::vector<std::string> Road() const {
        std::vector<std::string> out;
        Engine::Transform* t = container->GetTransform();
        for (std::size_t i = 0; i < t->ChildCount(); ++i) {
            Engine::GameObject* c = t->GetChild(i)->GetGameObject();
            // The number comes from the box centre, not the pivot, and is rounded, so small float
            // errors in the scrolling do not upset the comparison.
            out.push_back(c->Name() + "@" + std::to_string(static_cast<int>(std::lround(ChunkManager::ChunkCenter(c).z))) +
                          (c->ActiveSelf() ? "" : " off"));
        }
        return out;
    }
    int ActiveCount() const {
        int n = 0;
        for (const auto& c : road->SpawnedChunks()) n += c->ActiveSelf() ? 1 : 0;
        return n;
    }

    std::vector<std::string> events;
    Engine::GameObject* container = nullptr;
    Engine::GameObject* marker = nullptr;
    ChunkManager* road = nullptr;
};

TEST_F(ChunkManagerTest, TwoChunksOfTwoScenesMakeARoadOfThreeEndToEnd) {
    Build({Record("a", "A", 0), Record("b", "B", 0)}, 0.0f);
    // Each scene is unloaded again before the next one is loaded.
    EXPECT_EQ(events, (std::vector<std::string>{"load A", "unload A", "load B", "unload B"}));
    // A (40), B (60), A again: box centres 0, 20 + 30, 50 + 30 + 20.
    EXPECT_EQ(Road(), (std::vector<std::string>{"2_A0(Clone)@0", "3_B0(Clone)@50", "4_A0(Clone)@100"}));
    EXPECT_EQ(ActiveCount(), 3);
    EXPECT_FALSE(road->IsLoadingChunks());
    // The object that holds the loaded originals must be gone once the copies stand.
    EXPECT_EQ(Engine::GameObject::Find(ChunkManager::LoadedChunksName), nullptr);
    EXPECT_TRUE(ChunkManager::Initialized());
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(ChunkManagerTest, ChunksOfOneSceneLoadItOnceAndTheRoadKeepsTheStagesOrder) {
    Build({Record("a1", "A", 1), Record("b", "B", 0), Record("a0", "A", 0), Record("a1", "A", 1)}, 0.0f);
    // Three records name scene "A", yet it is loaded once, at its first mention. The road still
    // follows the order of the records and not that of the scenes.
    EXPECT_EQ(events, (std::vector<std::string>{"load A", "unload A", "load B", "unload B"}));
    // 20, 60, 40, 20: centres 0, 40, 90, 120; the repeated chunk is a second copy of one template.
    EXPECT_EQ(Road(), (std::vector<std::string>{"2_A1(Clone)@0", "3_B0(Clone)@40", "4_A0(Clone)@90", "5_A1(Clone)@120 off"}));
    // Four copies exist but only the first three are on; the fourth waits, switched off.
    EXPECT_EQ(ActiveCount(), 3);
}

TEST_F(ChunkManagerTest, OneChunkIsRepeatedToThreeCopies) {
    Build({Record("a", "A", 0)}, 0.0f);
    EXPECT_EQ(Road(), (std::vector<std::string>{"2_A0(Clone)@0", "3_A0(Clone)@40", "4_A0(Clone)@80"}));
    EXPECT_EQ(ActiveCount(), 3);
}

TEST_F(ChunkManagerTest, MissingScenesAndChunksAreLeftOutAndTheRestIsBuilt) {
    // Three of the four records give nothing: an unknown scene, an index of 5 in a scene with two
    // chunks, and a blank scene name. The one that remains is repeated to three copies, 60 apart.
    Build({Record("x", "Nowhere", 0), Record("far", "A", 5), Record("blank", "  ", 0), Record("b", "B", 0)}, 0.0f);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Could not load scene Nowhere"));
    EXPECT_EQ(Road(), (std::vector<std::string>{"2_B0(Clone)@0", "3_B0(Clone)@60", "4_B0(Clone)@120"}));
}

TEST_F(ChunkManagerTest, NoChunksNoRoad) {
    Build({}, -5.0f);
    EXPECT_TRUE(road->SpawnedChunks().empty());
    EXPECT_EQ(road->ActiveChunkTransform(), nullptr);
    StepFrames(5);
    EXPECT_TRUE(Road().empty());
}

TEST_F(ChunkManagerTest, TheRoadScrollsTowardsMinusZByDefaultAndStopsOnlyUnderACompletePause) {
    EXPECT_LT(ChunkManager().m_scrollSpeed, 0.0f);
    Build({Record("b", "B", 0)});
    const float start = ChunkManager::ChunkCenter(road->SpawnedChunks()[0].Get()).z;
    StepFrames(2, 0.25f);
    // Two frames of 0.25 s at -5 units a second move the road by 2.5.
    EXPECT_NEAR(ChunkManager::ChunkCenter(road->SpawnedChunks()[0].Get()).z, start - 2.5f, 1e-4f);
    // A pause that is not complete is turned down, and the road goes on by another 2.5.
    EXPECT_FALSE(road->Pause(false));
    StepFrames(2, 0.25f);
    EXPECT_NEAR(ChunkManager::ChunkCenter(road->SpawnedChunks()[0].Get()).z, start - 5.0f, 1e-4f);
    EXPECT_TRUE(road->Pause(true));
    EXPECT_TRUE(road->IsPaused());
    StepFrames(10, 0.25f);
    EXPECT_NEAR(ChunkManager::ChunkCenter(road->SpawnedChunks()[0].Get()).z, start - 5.0f, 1e-4f);
    road->Unpause();
    StepFrames(2, 0.25f);
    // The road picks up where it stopped: 2.5 further, with no jump for the ten paused frames.
    EXPECT_NEAR(ChunkManager::ChunkCenter(road->SpawnedChunks()[0].Get()).z, start - 7.5f, 1e-4f);
}

TEST_F(ChunkManagerTest, PastTheMarkerTheFirstCopyMovesBehindTheLastOneAtATime) {
    // Four copies of 40 (centres 0, 40, 80, 120); the marker at -50.
    road = Build({Record("a", "A", 0), Record("a1", "A", 0), Record("a2", "A", 0), Record("a3", "A", 0)}, -10.0f);
    road->m_minChunksToSpawn = 3;
    EXPECT_EQ(Road(), (std::vector<std::string>{"2_A0(Clone)@0", "3_A0(Clone)@40", "4_A0(Clone)@80", "5_A0(Clone)@120 off"}));
    // Fifty frames of 0.1 s at 10 units a second bring the first centre to exactly -50, which does
    // not yet count as past the marker.
    StepFrames(50, 0.1f);  // -50: not yet behind the marker
    EXPECT_EQ(Road(), (std::vector<std::string>{"2_A0(Clone)@-50", "3_A0(Clone)@-10", "4_A0(Clone)@30", "5_A0(Clone)@70 off"}));
    Step(0.1f);  // -51: recycled behind the last, and the waiting copy comes on
    // The last centre is at 69, so the moved copy lands half a length for each of the two further
    // on: 69 + 20 + 20 = 109. It goes to the end of the container too, and it is switched off
    // there while the waiting copy takes its place among the three that are on.
    EXPECT_EQ(Road(), (std::vector<std::string>{"3_A0(Clone)@-11", "4_A0(Clone)@29", "5_A0(Clone)@69", "2_A0(Clone)@109 off"}));
    EXPECT_EQ(ActiveCount(), 3);
    // Over a long drive the road stays continuous, three copies on.
    StepFrames(300, 0.1f);
    std::vector<float> centres;
    for (std::size_t i = 0; i < container->GetTransform()->ChildCount(); ++i)
        centres.push_back(ChunkManager::ChunkCenter(container->GetTransform()->GetChild(i)->GetGameObject()).z);
    // Compared in container order, so this holds only if every recycle also made the copy the last
    // child. The 300 units driven are nearly two rounds of the 160 long road.
    for (std::size_t i = 1; i < centres.size(); ++i) EXPECT_NEAR(centres[i] - centres[i - 1], 40.0f, 1e-3f);
    EXPECT_EQ(ActiveCount(), 3);
}

TEST_F(ChunkManagerTest, ARecycledRoadPieceKeepsItsHeightAndItsPlaceAcross) {
    // The game's pieces have their box under the road's surface: a recycle that placed the
    // pivot at the box's centre would sink the road a little more each time, under the ground.
    Build({Record("c", RoadChunkScenes::CountrySceneName, 0), Record("c1", RoadChunkScenes::CountrySceneName, 1)}, -10.0f);
    ASSERT_EQ(road->SpawnedChunks().size(), 3u);
    // ChunkLength returns half of a piece's length, hence the doubling: 2 * 31.5 = 63.
    const float length = 2.0f * ChunkManager::ChunkLength(road->SpawnedChunks().front().Get());
    // A frame moves the road by one unit, so the number of frames equals the distance: 4 * 63 =
    // 252, against a road of 3 * 63 = 189.
    StepFrames(static_cast<int>(4.0f * length), 0.1f);  // four pieces' lengths: every copy went round at least once
    Engine::Transform* t = container->GetTransform();
    for (std::size_t i = 0; i < t->ChildCount(); ++i) {
        const Vector3 at = t->GetChild(i)->Position();
        EXPECT_FLOAT_EQ(at.y, 0.0f) << t->GetChild(i)->GetGameObject()->Name();
        EXPECT_FLOAT_EQ(at.x, 0.0f) << t->GetChild(i)->GetGameObject()->Name();
        if (i > 0) EXPECT_NEAR(at.z - t->GetChild(i - 1)->Position().z, length, 1e-2f);
    }
}

TEST_F(ChunkManagerTest, WithThreeCopiesARecycleLeavesTwoOn) {
    Build({Record("a", "A", 0)}, -10.0f);
    StepFrames(51, 0.1f);
    // No fourth copy is waiting, so nothing comes on when the recycled one is switched off. It
    // stands at 29 + 40 = 69.
    EXPECT_EQ(Road(), (std::vector<std::string>{"3_A0(Clone)@-11", "4_A0(Clone)@29", "2_A0(Clone)@69 off"}));
    EXPECT_EQ(ActiveCount(), 2);
}

TEST_F(ChunkManagerTest, AChunkOutOfEveryCamerasViewIsRecycledBeforeTheMarker) {
    // A camera high over z = 60 looking down sees the second and third road chunks only.
    Engine::GameObject* eye = Engine::GameObject::Create("Eye");
    // From a height of 60, a 30 degree view reaches about 60 * tan(15°) = 16 units either way, so
    // roughly z 79 to 111 on the ground. The second copy ends at 94.5 and the third begins there,
    // so both are seen, while the first ends at 31.5.
    eye->AddComponent<Engine::Camera>()->SetFieldOfView(30.0f);
    eye->GetTransform()->SetPosition({0.0f, 60.0f, 95.0f});
    eye->GetTransform()->SetEulerAngles({90.0f, 0.0f, 0.0f});
    Build({Record("c", RoadChunkScenes::CountrySceneName, 0)}, -1.0f);
    ASSERT_EQ(road->SpawnedChunks().size(), 3u);
    // Length 63: centres 0, 63, 126; the first is out of view and goes at once.
    Step();
    // The first centre is still close to 0 after one frame, far from the marker at -50, so only
    // the camera's view can have caused the recycle.
    EXPECT_EQ(container->GetTransform()->GetChild(2)->GetGameObject()->Name(), "2_Chunk_0(Clone)");
    EXPECT_EQ(container->GetTransform()->GetChild(0)->GetGameObject()->Name(), "3_Chunk_0(Clone)");
    StepFrames(3);
    EXPECT_EQ(container->GetTransform()->GetChild(0)->GetGameObject()->Name(), "3_Chunk_0(Clone)");  // in view: stays

    // The active copy nearest the battle camera is reported only with a battle camera.
    EXPECT_EQ(road->ActiveChunkTransform(), nullptr);
}

TEST_F(ChunkManagerTest, TheGamesChunkScenesHoldDistinctRoadPiecesOfTheLaneGridsLength) {
    std::vector<std::string> names;
    for (const auto& entry : GameScenes::BuildList()) names.push_back(entry.name);
    for (const char* scene : {RoadChunkScenes::CountrySceneName, RoadChunkScenes::ForestSceneName})
        EXPECT_NE(std::find(names.begin(), names.end(), scene), names.end()) << scene;

    Build({Record("c0", RoadChunkScenes::CountrySceneName, 0), Record("c1", RoadChunkScenes::CountrySceneName, 1)},
          0.0f);
    // Both records name one scene, so a single load and unload serves the two pieces.
    EXPECT_EQ(events, (std::vector<std::string>{std::string("load ") + RoadChunkScenes::CountrySceneName,
                                                std::string("unload ") + RoadChunkScenes::CountrySceneName}));
    // Six lanes of 10.5: 63 long, so the pieces meet every 63 units.
    EXPECT_EQ(Road(), (std::vector<std::string>{"2_Chunk_0(Clone)@0", "3_Chunk_1(Clone)@63", "4_Chunk_0(Clone)@126"}));
    // Half the length of a piece: 6 * 10.5 / 2 = 31.5.
    EXPECT_FLOAT_EQ(ChunkManager::ChunkLength(road->SpawnedChunks()[0].Get()), 31.5f);
    EXPECT_EQ(road->SpawnedChunks()[0]->Layer(), Engine::LayerMask::NameToLayer("Chunk"));
    EXPECT_NE(road->SpawnedChunks()[0]->GetComponent<Engine::Renderer>(), nullptr);
}

// The list points into the records, so the records must be filled first and must not grow
// afterwards, or the pointers would dangle.
struct StageWithChunks : IMetaStageData {
    std::vector<MetaChunkData> records;
    std::vector<const MetaChunkData*> list;
    const std::vector<const MetaChunkData*>* Chunks() const override { return &list; }
};

// The real path: the fight's context names the stage, the loader switches to the arena, and the
// loader's display stays up until the road is built.
TEST_F(ChunkManagerTest, TheArenaBuildsTheStagesRoadBehindTheLoadingDisplay) {
    auto stage = std::make_shared<StageWithChunks>();
    stage->records = {Record("b", "B", 0), Record("a", "A", 1)};
    // The null entry in the middle must be skipped without leaving a gap: the road below is B0, A1
    // and B0 again.
    stage->list = {&stage->records[0], nullptr, &stage->records[1]};
    std::vector<Engine::SceneBuildEntry> list = {
        {"Arena",
         [](Engine::Scene&) {
             Engine::GameObject* chunks = Engine::GameObject::Create("Chunks");
             // Lasts to the end of the builder, so the manager becomes active only after its
             // container and speed are set.
             Engine::DeferActivation defer;
             auto* manager = Engine::GameObject::Create("ChunkManager")->AddComponent<ChunkManager>();
             manager->m_chunkContainer = chunks;
             manager->m_scrollSpeed = 0.0f;
         }},
        {"A", [](Engine::Scene&) { PlainChunk("A0", 40.0f), PlainChunk("A1", 20.0f); }},
        {"B", [](Engine::Scene&) { PlainChunk("B0", 60.0f); }},
    };
    Engine::SceneManager::SetBuildList(list);
    Step();
    SceneLoader* loader = SceneLoader::Instance();
    loader->matchScene = "Arena";
    ArenaContext context;
    context.selectedStage = stage.get();
    loader->SwitchToArena(SceneLoader::Priority::Fight, context);
    bool sawRoadBeforeTheEnd = false;
    for (int i = 0; i < 200 && loader->loading(); ++i) {
        Step();
        // Looks for a frame in which the copies already exist while the manager is not yet
        // initialised and the loader is still busy. EarlyInstance is used because the manager has
        // to be reached before it counts as initialised.
        if (loader->loading() && ChunkManager::Instantiated() && !ChunkManager::EarlyInstance()->SpawnedChunks().empty() &&
            !ChunkManager::Initialized())
            sawRoadBeforeTheEnd = true;
    }
    ASSERT_FALSE(loader->loading());
    ASSERT_TRUE(ChunkManager::Initialized());
    EXPECT_TRUE(sawRoadBeforeTheEnd);
    std::vector<std::string> names;
    for (const auto& c : ChunkManager::Instance()->SpawnedChunks()) names.push_back(c->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"2_B0(Clone)", "3_A1(Clone)", "4_B0(Clone)"}));
    // "Untitled" is the scene the test began in, given up for the arena. The arena's own load is
    // missing because it was not additive.
    EXPECT_EQ(events, (std::vector<std::string>{"unload Untitled", "load A", "unload A", "load B", "unload B"}));
}

// A car's death explosion rides the road but is never part of a chunk: the chunk it was over
// is recycled (switched off) while the explosion plays on and goes back to its pool.
class RoadExplosionTest : public ArenaTest::ArenaFixture {
protected:
    void SetUp() override {
        VL::Utils::Singleton<>::ResetForTests();
        BuildArena();
        Engine::SceneManager::SetBuildList({{"A", [](Engine::Scene&) { PlainChunk("A0", 40.0f); }}});
        Engine::GameObject::Create("SceneLoader")->AddComponent<SceneLoader>();
        Engine::GameObject* container = Engine::GameObject::Create("Chunks");
        Engine::GameObject* marker = Engine::GameObject::Create("Teleport");
        marker->GetTransform()->SetPosition({0.0f, 0.0f, -50.0f});
        {
            Engine::DeferActivation defer;
            road = Engine::GameObject::Create("ChunkManager")->AddComponent<ChunkManager>();
            road->m_overrideMetaChunks = {Record("a", "A", 0)};
            road->m_chunkContainer = container;
            road->m_chunkTeleportPosition = marker;
            road->m_scrollSpeed = -10.0f;
        }
        for (int i = 0; i < 100 && road->IsLoading(); ++i) Step();
        Engine::GameObject* explosion = Engine::GameObject::CreateTemplate("Explosion");
        // The tag lets the test find the playing copy, which is a different object from this
        // template.
        explosion->SetTag("Explosion");
        effect = explosion->AddComponent<DelayedDestroy>();
        effect->m_activateOnStart = false;
        // Eight seconds outlast the scrolling that carries the chunk under the explosion past the
        // marker, so the recycle happens while the effect still plays.
        effect->m_destroyTime = 8.0f;
        settingsManager->Data()->deathExplosionFXTemplate.object = effect;
    }
    void TearDown() override { VL::Utils::Singleton<>::ResetForTests(); }

    ChunkManager* road = nullptr;
    DelayedDestroy* effect = nullptr;
};

TEST_F(RoadExplosionTest, TheExplosionTravelsWithTheRoadAndAlwaysReturnsToItsPool) {
    Car* car = PlaceCar(CarSetup{});
    car->Container()->GetTransform()->SetPosition({2.0f, 0.0f, 5.0f});
    Engine::GameObject* first = road->SpawnedChunks()[0].Get();
    const float before = ChunkManager::ChunkCenter(first).z;
    car->Die();
    ASSERT_EQ(PoolCount(effect), 0u);
    Engine::GameObject* playing = Engine::GameObject::FindWithTag("Explosion");
    ASSERT_NE(playing, nullptr);
    Engine::Transform* fx = playing->GetTransform();
    // As a child of the road's container it could be switched off along with its chunk.
    EXPECT_FALSE(fx->IsChildOf(road->ChunkContainer()->GetTransform()));

    StepFrames(60, 0.1f);  // 60 units: the chunk under it is recycled and switched off
    EXPECT_FALSE(first->ActiveSelf());
    EXPECT_TRUE(fx->GetGameObject()->ActiveSelf());
    // The first copy has been moved to the back, so its position no longer tells how far the road
    // has gone. The second began 40 behind it and has not been recycled: its shift, about -60, is
    // the distance the explosion must share.
    const float moved = ChunkManager::ChunkCenter(road->SpawnedChunks()[1].Get()).z - (before + 40.0f);
    EXPECT_NEAR(fx->Position().z, 5.0f + moved, 1e-3f);
    EXPECT_FLOAT_EQ(fx->Position().x, 2.0f);

    // With the 60 frames before, this makes 8.1 seconds, just past the effect's 8.
    StepFrames(21, 0.1f);
    EXPECT_EQ(PoolCount(effect), 1u);
    const float parked = fx->Position().z;
    StepFrames(10, 0.1f);
    EXPECT_FLOAT_EQ(fx->Position().z, parked);  // back in its pool it no longer moves
}

TEST_F(RoadExplosionTest, TheActiveChunkIsTheOneNearestTheBattleCamera) {
    EXPECT_EQ(road->ActiveChunkTransform(), nullptr);  // no battle camera yet
    Engine::GameObject* rig = Engine::GameObject::Create("Rig");
    Engine::GameObject::Create("Lens", rig->GetTransform())->AddComponent<Engine::Camera>();
    {
        Engine::DeferActivation defer;
        auto* cameras = Engine::GameObject::Create("CameraManager")->AddComponent<CameraManager>();
        cameras->m_cameraToMove = rig;
        cameras->m_followMode = CameraManagerMode::IDLE;
    }
    Step();
    // A complete pause keeps the centres fixed while the rig is moved and the answers are
    // compared.
    road->Pause(true);
    const auto& copies = road->SpawnedChunks();  // centres 0, 40, 80
    // At z = 45 the second copy is 5 away, the third 35 and the first 45. Once the second is
    // switched off, the third is therefore the nearest that is left.
    rig->GetTransform()->SetPosition({0.0f, 30.0f, 45.0f});
    EXPECT_EQ(road->ActiveChunkTransform(), copies[1]->GetTransform());
    copies[1]->SetActive(false);
    EXPECT_EQ(road->ActiveChunkTransform(), copies[2]->GetTransform());
}

}  // namespace
