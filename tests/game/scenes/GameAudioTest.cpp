#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/input/Pointer.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "framework/audio_system/AudioButton.h"
#include "game/meta_ui/CanvasScreenHub.h"
#include "game/meta_ui/CanvasScreenManager.h"
#include "game/ui_kit/Kit.h"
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

// The interface's buttons click: a tap on the hub's shop button, routed through the event
// system as a finger's would be, plays the click sample.
TEST_F(GameAudioTest, ATapOnAButtonOfTheInterfacePlaysTheClick) {
    RegisterScenes();
    Boot();
    Settle();
    ASSERT_EQ(ActiveScene(), GameScenes::MetaScene);
    auto* hub = CanvasScreenManager::Instance()->GetScreen<CanvasScreenHub>();
    ASSERT_NE(hub, nullptr);
    Engine::Button* shop = hub->m_ShopButton.Get();
    ASSERT_NE(shop, nullptr);
    auto* audio = shop->GetGameObject()->GetComponent<VL::AudioSystem::AudioButton>();
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->m_Sample, VL::AudioSystem::AudioSample::Load(Kit::ClickSample));
    StepSeconds(1.0f);
    AudioManager* manager = AudioManager::Instance();
    const auto clicks = [manager] {
        int playing = 0;
        for (int32_t i = 0; i < manager->SoundSourceCount(); ++i)
            if (manager->SoundSource(i)->IsPlaying() && manager->SoundSource(i)->Clip()->Name() == "Click") ++playing;
        return playing;
    };
    ASSERT_EQ(clicks(), 0);
    const auto corners = Engine::RectTransform::Of(shop->GetGameObject())->GetWorldCorners();
    const Engine::Vector3 centre = (corners[0] + corners[2]) * 0.5f;
    Engine::Pointer::Down({centre.x, centre.y});
    Step();
    Engine::Pointer::Up({centre.x, centre.y});
    Step();
    EXPECT_EQ(clicks(), 1);
}

}  // namespace
}  // namespace ShellTests
