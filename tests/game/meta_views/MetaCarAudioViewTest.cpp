/*
 * Checks that a car view plays its level-up sound on a rise and stays quiet on binding and on a
 * drop. The fixture sets up a fresh audio manager, the view gets one recognisable clip, and the
 * manager's sound slots are searched for that clip. LastLevel() is followed along with the count,
 * since the next change is judged against it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "framework/audio_system/AudioManager.h"
#include "framework/audio_system/AudioSample.h"
#include "game/meta_views/MetaCarAudioView.h"
#include "RewardViewsTestSupport.h"

namespace RewardViewsTests {
namespace {

using VL::AudioSystem::AudioManager;

class MetaCarAudioViewTest : public MetaViewTest {
protected:
    void SetUp() override {
        MetaViewTest::SetUp();
        // The manager is reached through a static Instance(), so it is reset before and after the
        // test to keep sounds from carrying over.
        AudioManager::ResetForTests();
        Engine::DeferActivation defer;
        Engine::GameObject::Create("Audio")->AddComponent<AudioManager>();
    }
    void TearDown() override {
        AudioManager::ResetForTests();
        MetaViewTest::TearDown();
    }
    MetaCar* Car() { return Object<MetaCar>("Car_Test"); }
    // The level-up clips started since the last call (each sound takes a slot of its own while
    // it plays; the clip lasts longer than the test).
    int LevelUpsPlaying() const {
        // In effect a running total: no clip ends during the test, so an earlier sound is counted
        // again by later calls.
        int playing = 0;
        AudioManager* manager = AudioManager::Instance();
        for (int32_t i = 0; i < manager->SoundSourceCount(); ++i) {
            const Engine::AudioSource* slot = manager->SoundSource(i);
            if (slot->IsPlaying() && slot->Clip() && slot->Clip()->Name() == "LevelUp") ++playing;
        }
        return playing;
    }
    MetaCarAudioView* MakeAudioView() {
        auto* view = MakeView<MetaCarAudioView>("CarAudio");
        auto sample = std::make_shared<VL::AudioSystem::AudioSample>();
        sample->m_Sources = {std::make_shared<Engine::AudioClip>("LevelUp", 60.0f)};
        // Equal bounds fix the pitch at 1, so the clip keeps its full 60 seconds.
        sample->m_MinPitch = sample->m_MaxPitch = 1.0f;
        view->m_LevelUpSound = sample;
        return view;
    }
};

TEST_F(MetaCarAudioViewTest, ALevelRisePlaysTheSoundOnceAndBindingOrALevelDropPlaysNothing) {
    LoadHub();
    StepFrames(2);
    ASSERT_TRUE(AudioManager::Initialized());
    MetaCarAudioView* view = MakeAudioView();
    MetaCar* car = Car();
    // Set before binding, so 4 is the level the view starts from and not a rise.
    car->SetCarLevel(4);
    ASSERT_TRUE(ContextOf(view)->SetObject(car));
    Step();
    EXPECT_EQ(LevelUpsPlaying(), 0) << "binding a car plays nothing";
    EXPECT_EQ(view->LastLevel(), 4);

    car->SetCarLevel(6);  // two levels in one change
    Step();
    EXPECT_EQ(LevelUpsPlaying(), 1);
    EXPECT_EQ(view->LastLevel(), 6);

    car->SetCarLevel(3);
    Step();
    EXPECT_EQ(LevelUpsPlaying(), 1) << "a drop is recorded silently";
    EXPECT_EQ(view->LastLevel(), 3);

    car->SetCarLevel(4);  // above the level last seen, though below the highest
    Step();
    EXPECT_EQ(LevelUpsPlaying(), 2);
}

}  // namespace
}  // namespace RewardViewsTests
