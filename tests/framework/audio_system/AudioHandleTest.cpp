/*
 * Pins down what an audio handle answers and what happens to its sound slot as the handle is
 * paused, resumed, stopped, detached, invalidated or leaked. A table drives one looping sound into
 * each state and compares the handle's answers with the expected row; the separate tests cover
 * what needs time to pass or the manager to go away. A handle has to be stopped or detached before
 * it is dropped, otherwise its destruction logs an error, so the tests let go of their handles
 * explicitly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "framework/audio_system/AudioHandle.h"
#include "AudioTestSupport.h"

namespace AudioTests {
namespace {

using VL::AudioSystem::AudioHandle;

// What a handle answers in one state.
struct HandleState {
    const char* description;
    // Runs on a freshly started, attached handle and performs the calls that lead to the state
    // under test.
    std::function<void(AudioHandle&)> reach;
    bool valid;
    bool playing;
    bool looped;
    bool paused;
    // A handle that is no longer valid answers 1.0 here, not the 1.2 the sample was started with.
    float pitch;
    // Tells whether slot 0 is still taken after the calls. It is separate from valid because a
    // detached sound plays on: the handle is dead while the slot stays busy.
    bool slotBusy;
};

void PrintTo(const HandleState& c, std::ostream* os) { *os << c.description; }

class HandleStateTest : public AudioTest, public ::testing::WithParamInterface<HandleState> {};

const HandleState kStates[] = {
    {"just started", [](AudioHandle&) {}, true, true, true, false, 1.2f, true},
    {"paused", [](AudioHandle& h) { h.Pause(); }, true, false, true, true, 1.2f, true},
    {"paused twice, resumed once", [](AudioHandle& h) { h.Pause(); h.Pause(); h.Resume(); }, true, true, true,
     false, 1.2f, true},
    {"resumed without a pause", [](AudioHandle& h) { h.Resume(); }, true, true, true, false, 1.2f, true},
    {"re-pitched", [](AudioHandle& h) { h.SetPitch(0.5f); }, true, true, true, false, 0.5f, true},
    {"detached while playing", [](AudioHandle& h) { h.Detach(); }, false, false, false, false, 1.0f, true},
    {"detached while paused keeps the mark and frees the slot", [](AudioHandle& h) { h.Pause(); h.Detach(); }, false,
     false, false, true, 1.0f, false},
    {"stopped", [](AudioHandle& h) { h.Stop(); }, false, false, false, false, 1.0f, false},
    {"stopped twice", [](AudioHandle& h) { h.Stop(); h.Stop(); }, false, false, false, false, 1.0f, false},
    {"detached, then ignoring every call",
     [](AudioHandle& h) {
         // After the detach the handle has no hold on the sound, so the later stop must not free
         // the slot, which is why the row still expects it busy.
         h.Detach();
         h.Pause();
         h.SetPitch(2.0f);
         h.Stop();
     },
     false, false, false, false, 1.0f, true},
    {"invalidated: forgotten without telling the manager", [](AudioHandle& h) { h.OnInvalidate(); }, false, false,
     false, false, 1.0f, true},
};

TEST_P(HandleStateTest, AnswersFollowTheState) {
    const HandleState& c = GetParam();
    auto sample = Sample("engine", 0.5f, true);
    // Equal limits make the random pitch come out as exactly 1.2, so the table can hold fixed
    // values.
    sample->m_MinPitch = sample->m_MaxPitch = 1.2f;
    auto handle = AudioManager::Play(sample);
    ASSERT_TRUE(handle);
    c.reach(*handle);
    EXPECT_EQ(handle->IsValid(), c.valid) << c.description;
    EXPECT_EQ(handle->IsPlaying(), c.playing) << c.description;
    EXPECT_EQ(handle->IsLooped(), c.looped) << c.description;
    EXPECT_EQ(handle->IsPaused(), c.paused) << c.description;
    EXPECT_FLOAT_EQ(handle->Pitch(), c.pitch) << c.description;
    EXPECT_EQ(FreeSlot() != 0, c.slotBusy) << c.description;
    // The start pitch is remembered by the handle and survives re-pitching, stopping and
    // detaching, unlike the current pitch.
    EXPECT_FLOAT_EQ(handle->StartPitch(), 1.2f);
    // For the rows that already ended up invalid this is a repeated release, which must log
    // nothing.
    handle->Detach();
    EXPECT_TRUE(log.Errors().empty()) << c.description;
}

INSTANTIATE_TEST_SUITE_P(States, HandleStateTest, ::testing::ValuesIn(kStates));

TEST_F(AudioTest, HandledSoundTakesItsSettingsFromTheSample) {
    auto sample = Sample("engine", 0.5f, true);
    sample->m_Volume = 0.3f;
    auto handle = AudioManager::Play(sample);
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->Index(), 0);
    EXPECT_EQ(handle->Sample(), sample);
    Engine::AudioSource* slot = Slot(0);
    EXPECT_TRUE(slot->Loop());
    EXPECT_FLOAT_EQ(slot->Volume(), 0.3f);
    EXPECT_FLOAT_EQ(slot->Pitch(), handle->StartPitch());
    // Two seconds is four times the clip's 0.5 second length, so only a looping source can still
    // be playing.
    StepSeconds(2.0f);
    EXPECT_TRUE(handle->IsPlaying());  // looping past its length
    handle->Stop();
}

TEST_F(AudioTest, EndedSoundIsNeitherPlayingNorPausedAndStillHoldsItsSlot) {
    auto handle = AudioManager::Play(Sample("once", 0.2f));
    ASSERT_TRUE(handle);
    StepSeconds(0.5f);
    EXPECT_TRUE(handle->IsValid());
    EXPECT_FALSE(handle->IsPlaying());
    EXPECT_FALSE(handle->IsPaused());
    // The sound is over, but the attached handle reserves slot 0, so the next sound would go to
    // slot 1 until the detach below.
    EXPECT_EQ(FreeSlot(), 1);
    handle->Detach();
    EXPECT_EQ(FreeSlot(), 0);
}

TEST_F(AudioTest, PausedSoundHoldsItsPlaceUntilResumed) {
    auto handle = AudioManager::Play(Sample("once", 0.5f));
    ASSERT_TRUE(handle);
    // The clip lasts 0.5 seconds. It plays 0.2, stands still for the 2 seconds paused, then plays
    // 0.2 more and is still going at 0.4. The last 0.2 brings it to 0.6, past its end. If paused
    // time counted, it would be over right after the resume.
    StepSeconds(0.2f);
    handle->Pause();
    StepSeconds(2.0f);
    handle->Resume();
    EXPECT_TRUE(handle->IsPlaying());
    StepSeconds(0.2f);
    EXPECT_TRUE(handle->IsPlaying());
    StepSeconds(0.2f);
    EXPECT_FALSE(handle->IsPlaying());
    handle->Detach();
}

TEST_F(AudioTest, LeakedHandleReportsAndGivesItsSlotBack) {
    auto handle = AudioManager::Play(Sample("loop", 0.5f, true));
    ASSERT_TRUE(handle);
    // Dropping the only reference to an attached handle destroys it, which logs the error and
    // releases the slot as a detach would.
    handle.reset();
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{AudioHandle::NotDetachedError}));
    EXPECT_EQ(std::string(AudioHandle::NotDetachedError), "AudioHandle not Detached!");
    EXPECT_FALSE(Slot(0)->Loop());  // the current pass plays out
    EXPECT_EQ(FreeSlot(), 1);
    // Longer than one 0.5 second pass, so the sound has run out now that looping is off.
    StepSeconds(0.7f);
    EXPECT_EQ(FreeSlot(), 0);
}

TEST_F(AudioTest, DetachedOrStoppedHandlesDropSilently) {
    auto detached = AudioManager::Play(Sample("a"));
    auto stopped = AudioManager::Play(Sample("b"));
    // Both ways of letting go are covered, since either must keep the destructor quiet.
    detached->Detach();
    stopped->Stop();
    detached.reset();
    stopped.reset();
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(AudioTest, DetachAfterTheManagerHasGoneOnlyClearsTheHandle) {
    auto handle = AudioManager::Play(Sample("late"));
    ASSERT_TRUE(handle);
    // The manager goes first here, so the handle must answer and detach without it. Neither the
    // detach nor the destruction may log an error.
    Engine::Object::DestroyImmediate(Manager()->GetGameObject());
    EXPECT_FALSE(AudioManager::Initialized());
    EXPECT_FALSE(handle->IsPlaying());
    handle->Detach();
    EXPECT_FALSE(handle->IsValid());
    handle.reset();
    EXPECT_TRUE(log.Errors().empty());
}

}  // namespace
}  // namespace AudioTests
