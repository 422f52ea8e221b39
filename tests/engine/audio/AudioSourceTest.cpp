/*
 * Checks how an AudioSource plays, pauses, seeks and ends by stepping the engine through simulated
 * frames. Each test looks at the source's own state, and many also look at the voices held by the
 * NullAudioBackend, which shows whether ended sounds are really released. Timing follows one rule
 * throughout: the frame in which a sound starts does not advance it, so expected times are a frame
 * short of the time stepped or are compared with a tolerance.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/GameObject.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

class AudioSourceTest : public TestSupport::EngineTest {
protected:
    AudioSource* MakeSource(float clipLength = 1.0f) {
        auto* s = GameObject::Create("Speaker")->AddComponent<AudioSource>();
        // The clip is set only after the component is added to an active object, so play on awake
        // finds nothing to start and the tests decide when playback begins.
        s->SetClip(std::make_shared<AudioClip>("Clip", clipLength));
        return s;
    }
    // The cast to a reference throws std::bad_cast if the runtime uses another backend, so a wrong
    // setup fails at once.
    NullAudioBackend& Backend() { return dynamic_cast<NullAudioBackend&>(runtime.GetService<AudioSystem>().Backend()); }
    static std::shared_ptr<AudioClip> Clip(float length) { return std::make_shared<AudioClip>("Shot", length); }
};

class AudioPitchTest : public AudioSourceTest, public ::testing::WithParamInterface<float> {};

TEST_P(AudioPitchTest, SourceStopsAfterLengthOverPitch) {
    const float pitch = GetParam();
    AudioSource* s = MakeSource(1.0f);
    s->SetPitch(pitch);
    s->Play();
    const float lasts = 1.0f / pitch;
    // At pitch 2 the clip lasts 0.5 seconds. Stopping three frames before that leaves four frames
    // to play, since the first did not count, and the clip time is the played time multiplied by
    // the pitch.
    StepSeconds(lasts - 3 * kFrame);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_NEAR(s->Time(), (lasts - 4 * kFrame) * pitch, 1e-3f) << "the first frame does not count";
    // Four frames reach the end, and the fifth is a margin for rounding.
    StepFrames(5);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_FLOAT_EQ(s->Time(), 0.0f);
    EXPECT_EQ(Backend().VoiceCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Pitches, AudioPitchTest, ::testing::Values(1.0f, 2.0f, 0.5f));

TEST_F(AudioSourceTest, LoopKeepsPlayingAndEndsAtTheNextEndOnceTurnedOff) {
    AudioSource* s = MakeSource(0.5f);
    s->SetLoop(true);
    s->Play();
    StepSeconds(1.2f);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_LT(s->Time(), 0.5f);
    // Two full passes of 0.5 seconds are taken off the 1.2 stepped, which leaves a little under
    // 0.2.
    EXPECT_NEAR(s->Time(), 1.2f - kFrame - 1.0f, 0.02f);
    s->SetLoop(false);
    // About 0.3 seconds of the current pass remain, so 0.35 runs past its end and no new pass
    // begins.
    StepSeconds(0.35f);
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapEachOtherAndTheMainClipAndEndOnTheirOwn) {
    AudioSource* s = MakeSource(2.0f);
    s->Play();
    s->PlayOneShot(Clip(0.5f), 0.5f);
    s->PlayOneShot(Clip(1.0f));
    EXPECT_EQ(Backend().VoiceCount(), 3u);
    // At 0.7 seconds the 0.5 second one-shot is gone. At 1.2 the 1.0 second one is gone too, and
    // only the main clip of 2.0 seconds remains.
    StepSeconds(0.7f);
    EXPECT_EQ(Backend().VoiceCount(), 2u);
    StepSeconds(0.5f);
    EXPECT_EQ(Backend().VoiceCount(), 1u);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_NEAR(s->Time(), 1.2f - kFrame, 0.02f) << "one-shots leave the main clip's time alone";

    // A new one-shot is needed here because the earlier ones have ended, and Stop must be seen to
    // end more than the main clip.
    s->PlayOneShot(Clip(1.0f));
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(Backend().VoiceCount(), 0u) << "Stop ends the one-shots too";
}

TEST_F(AudioSourceTest, OneShotAloneMakesTheSourcePlaying) {
    // MakeSource is not used, so the source has no clip of its own and the one-shot alone decides
    // IsPlaying.
    auto* s = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    s->PlayOneShot(Clip(0.3f));
    EXPECT_TRUE(s->IsPlaying());
    StepSeconds(0.4f);
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioSourceTest, PauseKeepsTheTimeAndUnPauseGoesOn) {
    AudioSource* s = MakeSource(1.0f);
    s->Play();
    s->PlayOneShot(Clip(0.5f));
    StepSeconds(0.3f);
    const float at = s->Time();
    s->Pause();
    // One second would outlast what is left of both sounds, so two remaining voices prove that
    // both were held.
    StepSeconds(1.0f);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_FLOAT_EQ(s->Time(), at);
    EXPECT_EQ(Backend().VoiceCount(), 2u) << "the paused one-shot has not ended";
    s->UnPause();
    // The one-shot reaches its end at 0.5 in this stretch, while the main clip goes on to about
    // 0.6.
    StepSeconds(0.3f);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_NEAR(s->Time(), at + 0.3f, 0.02f);
}

TEST_F(AudioSourceTest, TimeScaleZeroFreezesAScaledSourceOnly) {
    AudioSource* scaled = MakeSource(1.0f);
    scaled->SetUpdateMode(AudioUpdateMode::ScaledTime);
    // This source keeps its default update mode, which goes on at time scale 0, so it ends during
    // the two seconds below.
    AudioSource* unscaled = MakeSource(1.0f);
    scaled->Play();
    unscaled->Play();
    StepSeconds(0.2f);
    const float at = scaled->Time();
    Time::SetTimeScale(0.0f);
    StepSeconds(2.0f);
    EXPECT_TRUE(scaled->IsPlaying());
    EXPECT_FLOAT_EQ(scaled->Time(), at);
    EXPECT_FALSE(unscaled->IsPlaying());
    Time::SetTimeScale(0.5f);
    StepSeconds(0.4f);
    EXPECT_NEAR(scaled->Time(), at + 0.2f, 0.02f) << "half speed at time scale 0.5";
}

TEST_F(AudioSourceTest, MuteSilencesButKeepsTimeRunning) {
    AudioSource* s = MakeSource(1.0f);
    s->SetVolume(0.8f);
    s->SetMute(true);
    s->Play();
    Step();
    EXPECT_FLOAT_EQ(Backend().VolumeOf(1), 0.0f);
    StepSeconds(0.5f);
    // The single Step above was the frame that does not count, so the next half second counts in
    // full.
    EXPECT_NEAR(s->Time(), 0.5f, 0.02f);
    s->SetMute(false);
    Step();
    EXPECT_FLOAT_EQ(Backend().VolumeOf(1), 0.8f);
    StepSeconds(0.6f);
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioSourceTest, ListenerVolumeScalesAndListenerPauseHoldsAllButIgnoringSources) {
    AudioSource* held = MakeSource(1.0f);
    AudioSource* free = MakeSource(1.0f);
    free->SetIgnoreListenerPause(true);
    held->SetVolume(0.5f);
    AudioListener::SetVolume(0.5f);
    held->Play();
    free->Play();
    Step();
    // The source's 0.5 times the listener's 0.5 gives 0.25. The held source played first, and its
    // voice is the one asked for as 1.
    EXPECT_FLOAT_EQ(Backend().VolumeOf(1), 0.25f);
    AudioListener::SetPause(true);
    EXPECT_TRUE(AudioListener::Pause());
    StepSeconds(2.0f);
    EXPECT_TRUE(held->IsPlaying()) << "held by the listener, not paused itself";
    // Only the starting frame ran before the pause, and it does not count, so the time is still
    // exactly zero.
    EXPECT_FLOAT_EQ(held->Time(), 0.0f);
    EXPECT_FALSE(free->IsPlaying());
    AudioListener::SetPause(false);
    // The held clip has its whole second left to play, so a little more than one second must end
    // it.
    StepSeconds(1.1f);
    EXPECT_FALSE(held->IsPlaying());
}

TEST_F(AudioSourceTest, DisablingStopsAndPlayOnAwakeStartsOnActivation) {
    AudioSource* s = MakeSource(1.0f);
    s->Play();
    s->SetEnabled(false);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(Backend().VoiceCount(), 0u);
    s->Play();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "AudioSource.Play: can not play a disabled audio source"));
    EXPECT_FALSE(s->IsPlaying());
    s->SetEnabled(true);
    EXPECT_TRUE(s->IsPlaying()) << "play on awake";
    // With the flag off, switching the whole object off and on again must leave the source silent.
    s->SetPlayOnAwake(false);
    s->GetGameObject()->SetActive(false);
    s->GetGameObject()->SetActive(true);
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioSourceTest, SetTimeSeeksThePlayingClipAndPlayRestarts) {
    AudioSource* s = MakeSource(1.0f);
    s->SetTime(0.5f);
    EXPECT_FLOAT_EQ(s->Time(), 0.0f) << "nothing to seek";
    s->Play();
    s->SetTime(0.75f);
    EXPECT_FLOAT_EQ(s->Time(), 0.75f);
    // A time beyond the end is clamped to the clip's length, here from 5.0 to 1.0.
    s->SetTime(5.0f);
    EXPECT_FLOAT_EQ(s->Time(), 1.0f);
    s->Play();
    EXPECT_FLOAT_EQ(s->Time(), 0.0f);
    s->PlayOneShot(nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "AudioSource.PlayOneShot was called with a null AudioClip."));
}

TEST_F(AudioSourceTest, PriorityStartsInTheMiddleAndIsClampedToItsRange) {
    AudioSource* s = MakeSource();
    EXPECT_EQ(s->Priority(), 128);
    // Each pair is the value given and the value kept. Both ends, 0 and 256, belong to the range,
    // and values outside it move to the nearer end.
    const std::vector<std::pair<int, int>> cases = {{0, 0}, {256, 256}, {64, 64}, {-5, 0}, {300, 256}};
    for (auto [given, kept] : cases) {
        s->SetPriority(given);
        EXPECT_EQ(s->Priority(), kept) << given;
    }
}

TEST_F(AudioSourceTest, CopyKeepsSettingsButPlaysNothing) {
    AudioSource* s = MakeSource(1.0f);
    // With play on awake off, a copy that plays could only have taken over the running state of
    // the original.
    s->SetPlayOnAwake(false);
    s->SetPitch(1.5f);
    s->SetLoop(true);
    s->SetPriority(10);
    s->Play();
    AudioSource* copy = GameObject::Instantiate(s);
    EXPECT_FALSE(copy->IsPlaying());
    EXPECT_FLOAT_EQ(copy->Pitch(), 1.5f);
    EXPECT_EQ(copy->Priority(), 10);
    EXPECT_TRUE(copy->Loop());
    EXPECT_EQ(copy->Clip(), s->Clip());
    Object::Destroy(s->GetGameObject());
    // Destruction waits for the end of the frame, so the voice is checked only after a step.
    Step();
    EXPECT_EQ(Backend().VoiceCount(), 0u) << "a destroyed source leaves no voice behind";
}

}  // namespace
