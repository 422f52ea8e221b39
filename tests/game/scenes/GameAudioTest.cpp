#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "framework/audio_system/AudioManager.h"
#include "framework/audio_system/AudioSample.h"
#include "framework/audio_system/InputManagerAudio.h"
#include "framework/utils/InputManager.h"
#include "game/scenes/SyncScene.h"
#include "ShellTestSupport.h"

namespace ShellTests {
namespace {

using VL::AudioSystem::AudioManager;

class GameAudioTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        AudioManager::ResetForTests();
    }
    void TearDown() override {
        ShellTest::TearDown();
        AudioManager::ResetForTests();
    }
};

TEST_F(GameAudioTest, SyncSceneBringsTheAudioManagerAndTheMetaSceneItsMusic) {
    RegisterScenes();
    Boot();
    Settle();
    StepSeconds(1.2f);
    ASSERT_EQ(ActiveScene(), GameScenes::MetaScene);
    ASSERT_TRUE(AudioManager::Initialized());
    AudioManager* manager = AudioManager::Instance();
    ASSERT_TRUE(manager->DefaultSound());
    EXPECT_EQ(manager->DefaultSound()->Name(), "Click");
    EXPECT_EQ(manager->GetTransform()->Parent()->GetGameObject()->Name(), "Singletons");
    EXPECT_FALSE(AudioManager::HoldMusic());
    EXPECT_EQ(manager->CurrentMusicSample(), VL::AudioSystem::AudioSample::Load(GameScenes::MetaMusic));
    Engine::AudioSource* music = manager->CurrentMusicSource();
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(music->Clip()->Name(), "MusicMeta");
    EXPECT_FLOAT_EQ(music->Volume(), 1.0f);
}

TEST_F(GameAudioTest, BackKeyInTheMetaScenePlaysTheCancelSound) {
    RegisterScenes();
    Boot();
    Settle();
    Engine::Input::PressKey(Engine::KeyCode::Escape);
    Step();
    Engine::AudioSource* slot = AudioManager::Instance()->SoundSource(0);
    ASSERT_TRUE(slot->IsPlaying());
    EXPECT_EQ(slot->Clip()->Name(), "Cancel");
}

}  // namespace
}  // namespace ShellTests
