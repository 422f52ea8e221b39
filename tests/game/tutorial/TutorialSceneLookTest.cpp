#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "game/battle/CameraManager.h"
#include "game/battle/ChunkManager.h"
#include "game/battle/RoadChunkScenes.h"
#include "game/scenes/ArenaInterface.h"
#include "game/ui_kit/KitPictures.h"
#include "tests/game/scenes/RoadCoverage.h"
#include "tests/game/tutorial/TutorialPlayer.h"
#include "tests/game/tutorial/TutorialTestSupport.h"

namespace TutorialTests {
namespace {

// The game's own tutorial scene, from a fresh save, as a player sees it.
class TutorialSceneLookTest : public TutorialSceneTest {};

TEST_F(TutorialSceneLookTest, TheTutorialsBattleRunsOnARoadThatCoversTheViewWhileItIsPlayed) {
    StartTutorial(nullptr);
    ASSERT_EQ(ActiveScene(), GameScenes::TutorialScene);
    ChunkManager* road = ChunkManager::Instance();
    ASSERT_NE(road, nullptr);
    ASSERT_TRUE(RunUntil([road] { return !road->IsLoading(); }, 10.0f));
    ASSERT_EQ(road->SpawnedChunks().size(), 5u) << "the countryside's two pieces, filled up to five copies";
    for (const auto& chunk : road->SpawnedChunks()) ASSERT_TRUE(chunk);

    const Engine::Camera* camera = CameraManager::Instance()->MainCamera();
    ASSERT_NE(camera, nullptr);
    TutorialPlayer player([this] { Step(); });
    int uncovered = 0, firstUncovered = -1, frame = 0;
    // A minute of the tutorial, or all of it if it ends before.
    for (; frame < 60 * 60 && ActiveScene() == GameScenes::TutorialScene && ChunkManager::Initialized(); ++frame) {
        player.Play();
        if (!ChunkManager::Initialized()) break;
        const auto view = ShellTests::ViewOnTheGround(*camera);
        ASSERT_TRUE(view) << "the camera looks down on the road";
        if (!ShellTests::Covers(ShellTests::RoadPieces(*road), view->first, view->second)) {
            if (firstUncovered < 0) firstUncovered = frame;
            ++uncovered;
        }
    }
    EXPECT_GT(frame, 600) << "the tutorial played for a while";
    EXPECT_EQ(uncovered, 0) << "first frame with empty ground in view: " << firstUncovered;
}

}  // namespace
}  // namespace TutorialTests
