#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "framework/window_system/WindowManager.h"
#include "game/meta_ui/QuestionWindow.h"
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

// `--screen QuestionWindow` pictures the quit question over the hub, although the entry opens
// while the loading screen may still show (when the back key is left alone). It opens without
// its animation, as every picture entry does: a picture taken in the frame it opened shows the
// whole window, not the first step of its scaling in.
TEST_F(ScreenPicturesTest, TheQuestionWindowEntryShowsTheQuitQuestionWithoutItsAnimation) {
    RegisterScenes();
    ASSERT_TRUE(ScreenPictures::OpenWhenReady("QuestionWindow"));
    Boot();
    for (int i = 0; i < 1200 && (ActiveScene() != GameScenes::MetaScene || Loader()->loading() ||
                                 Engine::GameObject::Find("ScreenPictureOpener"));
         ++i)
        Step();
    ASSERT_EQ(Engine::GameObject::Find("ScreenPictureOpener"), nullptr) << "the entry was opened";
    ASSERT_TRUE(VL::WindowSystem::WindowManager::Initialized());
    QuestionWindow* question = VL::WindowSystem::WindowManager::Instance()->GetOpenWindow<QuestionWindow>();
    ASSERT_NE(question, nullptr) << "the question is open";
    EXPECT_EQ(question->state(), VL::WindowSystem::Window::State::Opened) << "opened in the frame of the entry";
    EXPECT_EQ(question->GetTransform()->LocalScale(), Engine::Vector3(1.0f, 1.0f, 1.0f));
    const Engine::Handle<QuestionWindow> held(question);
    for (int i = 0; i < 60; ++i) Step();
    ASSERT_TRUE(held) << "the question stays";
    EXPECT_EQ(held->state(), VL::WindowSystem::Window::State::Opened);
    EXPECT_TRUE(held->GetGameObject()->ActiveInHierarchy());
}

}  // namespace
}  // namespace ShellTests
