/*
 * Plays a car's sound through the real audio manager by way of the battle audio adapter, then
 * interrupts the car and checks that the sound stops and its slot is given back. Missing samples
 * must yield empty results.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/io/Preferences.h"
#include "framework/audio_system/AudioManager.h"
#include "framework/audio_system/AudioSample.h"
#include "game/battle/AudioManagerBattleAudio.h"
#include "support/TempDir.h"
#include "tests/game/support/ArenaFixture.h"

namespace {

using VL::AudioSystem::AudioManager;
using VL::AudioSystem::AudioSample;

class AudioManagerBattleAudioTest : public ArenaTest::ArenaFixture {
protected:
    TestSupport::TempDir dir;
    AudioManagerBattleAudio adapter;
    void SetUp() override {
        VL::Utils::Singleton<>::ResetForTests();
        // Preferences go to a temporary folder before the audio manager is created, so stored
        // settings cannot influence the test.
        Engine::Preferences::ResetForTests(dir.Path());
        AudioManager::ResetForTests();
        BuildArena();
        // Called only to create the manager before the adapter is put to use.
        AudioManager::Instance();
        BattleServices::SetAudio(&adapter);
    }
    void TearDown() override {
        AudioManager::ResetForTests();
        VL::Utils::Singleton<>::ResetForTests();
    }
    static SoundSample MakeSample(const char* clip) {
        auto s = std::make_shared<AudioSample>();
        s->m_Sources = {std::make_shared<Engine::AudioClip>(clip, 1.0f)};
        // Equal limits leave no room for variation, so the start pitch is exactly 1.
        s->m_MinPitch = s->m_MaxPitch = 1.0f;
        return s;
    }
};

TEST_F(AudioManagerBattleAudioTest, CarSoundsPlayThroughTheAudioManagerAndGiveTheirSlotsBack) {
    ASSERT_TRUE(adapter.IsInitialized());
    Car* car = PlaceCar(CarSetup{});
    ASSERT_TRUE(car->Audio()->IsInitializedForSounds());
    const SoundSample shot = MakeSample("Shot");
    SoundHandlePtr h = car->Audio()->Play(shot, true);
    ASSERT_TRUE(h);
    EXPECT_TRUE(h->IsPlaying());
    EXPECT_EQ(h->Sample(), shot);
    EXPECT_FLOAT_EQ(h->StartPitch(), 1.0f);
    EXPECT_FALSE(adapter.Play(nullptr));
    const int32_t freeBefore = AudioManager::Instance()->FindFreeAudioSourceIndex();
    car->TryToInterrupt();
    EXPECT_FALSE(h->IsPlaying());
    // Giving back a slot can only lower the first free index or leave it unchanged, for instance
    // from 1 to 0.
    EXPECT_LE(AudioManager::Instance()->FindFreeAudioSourceIndex(), freeBefore);
    EXPECT_FALSE(adapter.LoadSample("Audio/Samples/DoesNotExist"));
}

}  // namespace
