#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "game/progression/MetaFight.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/ScreenPictures.h"
#include "ShellTestSupport.h"

namespace ShellTests {
namespace {

class ScreenPicturesTest : public ShellTest {};

// `armored-lanes --screen NAME` over a fresh data folder: the named screen shows, not the tutorial
// a fresh installation starts in, and the tutorial is still ahead for the next ordinary start.
TEST_F(ScreenPicturesTest, AFreshDataFolderOpensTheNamedScreenAndKeepsTheTutorialForLater) {
    skipTutorial = false;
    RegisterScenes();
    ASSERT_TRUE(ScreenPictures::OpenWhenReady("Meta"));
    Boot();
    for (int i = 0; i < 1200 && (ActiveScene() != GameScenes::MetaScene || Loader()->loading() ||
                                 Engine::GameObject::Find("ScreenPictureOpener"));
         ++i)
        Step();
    EXPECT_EQ(ActiveScene(), GameScenes::MetaScene);
    EXPECT_EQ(Engine::GameObject::Find("ScreenPictureOpener"), nullptr) << "the entry was opened";
    ASSERT_TRUE(MetaFight::Initialized());
    EXPECT_FALSE(MetaFight::Instance()->IsGameplayTutorialCompleted());
}

}  // namespace
}  // namespace ShellTests
