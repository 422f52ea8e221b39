/*
 * Covers the audio manager's sound side: how it hands out its ten sound slots, which random draws
 * it makes, and how it treats preferences, unusable samples and application shutdown. Sounds go
 * through the static play calls, and the tests then inspect the slots, the log and the state of
 * the shared random generator. Two tables drive most of the detail, one for slot allocation and
 * one for the order of draws. The manager comes into being on demand, so tests about its start or
 * absence must set things up before touching it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "framework/audio_system/AudioHandle.h"
#include "framework/utils/InputManager.h"
#include "AudioTestSupport.h"

namespace AudioTests {
namespace {

using VL::AudioSystem::AudioHandle;
using VL::Utils::Rand;

TEST_F(AudioTest, ManagerBuildsItsSourcesOnceWithTheirPriorities) {
    AudioManager* manager = Manager();
    // Ten sound sources plus the two music sources give the twelve components counted at the end;
    // a larger count would mean the sources were built twice.
    ASSERT_EQ(manager->SoundSourceCount(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Slot(i)->Priority(), 200) << i;
        EXPECT_FALSE(Slot(i)->Loop()) << i;
    }
    // Music sources get a different priority from the sound slots and always loop. There are two
    // so that one can fade out while the other fades in.
    for (Engine::AudioSource* music : {manager->CurrentMusicSource(), manager->WaitingMusicSource()}) {
        ASSERT_NE(music, nullptr);
        EXPECT_EQ(music->Priority(), 50);
        EXPECT_TRUE(music->Loop());
    }
    EXPECT_NE(manager->CurrentMusicSource(), manager->WaitingMusicSource());
    EXPECT_EQ(manager->GetGameObject()->GetComponents<Engine::AudioSource>().size(), 12u);
    EXPECT_EQ(manager->CurrentMusicSample(), nullptr);
}

// Each case fills slots in a set way and names the slot the next sound must take (-1: none).
struct SlotCase {
    const char* description;
    // Handles are pushed into the vector to keep them alive past this call. One dropped here while
    // attached would release its slot and log an error, spoiling the case.
    std::function<void(AudioTest&, std::vector<std::shared_ptr<AudioHandle>>&)> fill;
    // Time let pass between filling the slots and looking for a free one.
    float stepSeconds;
    int32_t expectedFree;
};

void PrintTo(const SlotCase& c, std::ostream* os) { *os << c.description; }

class SlotAllocationTest : public AudioTest, public ::testing::WithParamInterface<SlotCase> {};

// A sample of one clip "c".
std::shared_ptr<AudioSample> OneClip(float seconds = 1.0f, bool loop = false) {
    // Built by hand because the table's functions are not members of the fixture. The fixed pitch
    // of 1 keeps the playing time equal to the clip length, which the step times in the table rely
    // on.
    auto sample = std::make_shared<AudioSample>();
    sample->m_Sources = {std::make_shared<Engine::AudioClip>("c", seconds)};
    sample->m_Loop = loop;
    sample->m_MinPitch = sample->m_MaxPitch = 1.0f;
    return sample;
}

// The expected slot shows who still holds slot 0. In the cases with one sound, 0 means it was
// given back and 1 means it is still held, by an attached handle or by a sound that has not
// finished.
const SlotCase kSlotCases[] = {
    {"an empty table gives slot 0", [](AudioTest&, auto&) {}, 0.0f, 0},
    {"ten sounds playing leave no slot",
     [](AudioTest&, auto&) {
         for (int i = 0; i < 10; ++i) AudioManager::PlayOnce(OneClip());
     },
     0.0f, -1},
    {"a short sound that ended frees the lowest slot",
     [](AudioTest&, auto&) {
         // Slots 3 and 7 both end after 0.2 seconds, so by 0.5 there are two free slots and the
         // lower one must win.
         for (int i = 0; i < 10; ++i) AudioManager::PlayOnce(OneClip(i == 3 || i == 7 ? 0.2f : 5.0f));
     },
     0.5f, 3},
    {"a held handle whose sound ended keeps its slot",
     [](AudioTest&, auto& handles) {
         handles.push_back(AudioManager::Play(OneClip(0.2f)));
     },
     0.5f, 1},
    {"a detached handle whose sound ended frees its slot",
     [](AudioTest&, auto& handles) {
         handles.push_back(AudioManager::Play(OneClip(0.2f)));
         handles.back()->Detach();
     },
     0.5f, 0},
    {"a detached handle still playing keeps its slot until the sound ends",
     [](AudioTest&, auto& handles) {
         handles.push_back(AudioManager::Play(OneClip()));
         handles.back()->Detach();
     },
     0.5f, 1},
    {"an attached looping sound keeps its slot past its length",
     [](AudioTest&, auto& handles) { handles.push_back(AudioManager::Play(OneClip(0.2f, true))); }, 1.0f, 1},
    {"a paused handle keeps its slot",
     [](AudioTest&, auto& handles) {
         handles.push_back(AudioManager::Play(OneClip()));
         handles.back()->Pause();
     },
     2.0f, 1},
    {"a stopped handle frees its slot at once",
     [](AudioTest&, auto& handles) {
         handles.push_back(AudioManager::Play(OneClip()));
         handles.back()->Stop();
     },
     0.0f, 0},
};

TEST_P(SlotAllocationTest, NextSoundTakesTheLowestFreeSlot) {
    const SlotCase& c = GetParam();
    Manager();
    std::vector<std::shared_ptr<AudioHandle>> handles;
    c.fill(*this, handles);
    StepSeconds(c.stepSeconds);
    EXPECT_EQ(FreeSlot(), c.expectedFree) << c.description;
    // Detaching before the vector goes out of scope keeps the destructors from logging. It is also
    // called on handles already stopped or detached.
    for (auto& handle : handles) handle->Detach();
}

INSTANTIATE_TEST_SUITE_P(Slots, SlotAllocationTest, ::testing::ValuesIn(kSlotCases));

TEST_F(AudioTest, DetachedLoopingSoundFinishesItsPassThenFreesTheSlot) {
    auto sample = Sample("loop", 1.0f, true);
    auto handle = AudioManager::Play(sample);
    ASSERT_TRUE(handle);
    // At 2.5 seconds the one-second clip is halfway through its third pass. The detach turns
    // looping off but leaves the remaining half second to play, so the slot is free only after the
    // 0.6 second step.
    StepSeconds(2.5f);
    EXPECT_EQ(SlotClip(0), "loop");  // still looping while attached
    handle->Detach();
    EXPECT_FALSE(Slot(0)->Loop());
    EXPECT_EQ(FreeSlot(), 1);
    StepSeconds(0.6f);
    EXPECT_EQ(FreeSlot(), 0);
}

TEST_F(AudioTest, EleventhSoundIsDroppedWithTheWarningThenTheNextTakesTheFreedSlot) {
    // Only the fifth sound is short. It is the one that has ended when the later step is over, so
    // slot 4 is where the twelfth sound must land.
    for (int i = 0; i < 10; ++i) AudioManager::PlayOnce(Sample("s" + std::to_string(i), i == 4 ? 0.1f : 5.0f));
    EXPECT_EQ(TooManyWarnings(), 0u);
    AudioManager::PlayOnce(Sample("eleventh"));
    ASSERT_EQ(TooManyWarnings(), 1u);
    // The warning carries the manager's object as its context.
    EXPECT_EQ(log.Entries().back().context, Manager()->GetGameObject()->Name());
    for (int i = 0; i < 10; ++i) EXPECT_NE(SlotClip(i), "eleventh");
    // With a full table the handled call returns null and warns as well, so callers must be ready
    // for no handle.
    EXPECT_EQ(AudioManager::Play(Sample("handled")), nullptr);
    EXPECT_EQ(TooManyWarnings(), 2u);

    StepSeconds(0.3f);
    AudioManager::PlayOnce(Sample("twelfth"));
    EXPECT_EQ(SlotClip(4), "twelfth");
    EXPECT_EQ(TooManyWarnings(), 2u);
}

TEST_F(AudioTest, FireAndForgetSetsTheSlotFromTheSample) {
    auto sample = Sample("shot");
    sample->m_Volume = 0.4f;
    sample->m_Loop = true;  // ignored by fire-and-forget sounds
    AudioManager::PlayOnce(sample, 1.25f);
    Engine::AudioSource* slot = Slot(0);
    EXPECT_EQ(SlotClip(0), "shot");
    EXPECT_EQ(slot->Pitch(), 1.25f);
    EXPECT_EQ(slot->Volume(), 0.4f);
    EXPECT_FALSE(slot->Loop());
}

TEST_F(AudioTest, MissingOrMutedSamplesPlayNothingAndDrawNothing) {
    // The seed acts as a tripwire: a single draw for any of the five calls would change it and
    // fail the check below.
    Rand::SetSeed(777);
    auto muted = Sample("muted");
    muted->m_Mute = true;
    AudioManager::PlayOnce(nullptr);
    AudioManager::PlayOnce(muted);
    AudioManager::PlayOnce(muted, 1.0f);
    EXPECT_EQ(AudioManager::Play(muted), nullptr);
    EXPECT_EQ(AudioManager::Play(nullptr), nullptr);
    EXPECT_EQ(Rand::seed(), 777);
    EXPECT_EQ(FreeSlot(), 0);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(AudioTest, SampleWithoutClipsPlaysTheDefaultClipAtPitchOne) {
    Manager()->SetDefaultSound(Clip("default"));
    // Two null entries are not the same as an empty list, but they count as having no clips, so
    // the default clip steps in.
    auto empty = Sample(std::vector<std::shared_ptr<const Engine::AudioClip>>{nullptr, nullptr});
    // The requested pitch of 1.4 is dropped, since the default clip plays at 1.
    AudioManager::PlayOnce(empty, 1.4f);
    EXPECT_EQ(SlotClip(0), "default");
    EXPECT_EQ(Slot(0)->Pitch(), 1.0f);
    auto handle = AudioManager::Play(empty);
    ASSERT_TRUE(handle);
    EXPECT_EQ(SlotClip(1), "default");
    EXPECT_EQ(handle->StartPitch(), 1.0f);
    handle->Stop();

    Manager()->SetDefaultSound(nullptr);
    AudioManager::PlayOnce(empty);
    EXPECT_EQ(AudioManager::Play(empty), nullptr);
    // Slot 0 still holds the first default sound and slot 1 was freed by the stop. Finding slot 1
    // free shows that neither call without a default clip started anything.
    EXPECT_EQ(FreeSlot(), 1);
    EXPECT_TRUE(log.Entries().empty());
}

// The order of draws on Rand, for a sample with clips A, (missing), B, C. With seed 777 the first
// four draws are about 0.0061, 0.2049, 0.1053 and 0.3712, so which clip wins tells the orders apart.
struct DrawCase {
    const char* description;
    // Returns the handle if the call under test gives one, or null for fire and forget.
    std::function<std::shared_ptr<AudioHandle>(const AudioSamplePtr&)> play;
    const char* expectedClip;
    int pitchDraw;  // which draw gave the pitch; 0 for a pitch given by the caller (1.3)
    // Total draws taken from the generator, so one draw too many or too few fails even when clip
    // and pitch are right.
    int draws;
};

void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.description; }

class DrawOrderTest : public AudioTest, public ::testing::WithParamInterface<DrawCase> {};

// The clip with the smallest key wins. If the pitch is drawn first it takes 0.0061, the keys are A
// 0.2049, B 0.1053 and C 0.3712, and B wins. If the keys come first, A gets 0.0061 and wins, and a
// handle's pitch is then the fourth draw: 0.8 + 0.4 * 0.3712, about 0.948. The missing clip takes
// no draw.
const DrawCase kDrawCases[] = {
    {"fire and forget: the pitch, then one key per present clip",
     [](const AudioSamplePtr& s) { AudioManager::PlayOnce(s); return nullptr; }, "B", 1, 4},
    {"fire and forget with a pitch: only the keys",
     [](const AudioSamplePtr& s) { AudioManager::PlayOnce(s, 1.3f); return nullptr; }, "A", 0, 3},
    {"with a handle: the keys, then the pitch", [](const AudioSamplePtr& s) { return AudioManager::Play(s); }, "A", 4, 4},
};

TEST_P(DrawOrderTest, DrawsFollowTheReferenceSequence) {
    const DrawCase& c = GetParam();
    // The manager is created before the seed is set, so nothing done at its start can disturb the
    // sequence.
    Manager();
    auto sample = Sample({Clip("A"), nullptr, Clip("B"), Clip("C")});
    sample->m_MinPitch = 0.8f;
    sample->m_MaxPitch = 1.2f;
    const ReferenceDraws reference(777);
    Rand::SetSeed(777);

    auto handle = c.play(sample);
    EXPECT_EQ(SlotClip(0), c.expectedClip) << c.description;
    // The result is compared for exact equality, so the order of the float operations matters;
    // rearranging the formula could change the last bit.
    const float pitch = c.pitchDraw ? 0.8f + (1.2f - 0.8f) * reference.Value(c.pitchDraw) : 1.3f;
    EXPECT_EQ(Slot(0)->Pitch(), pitch) << c.description;
    EXPECT_EQ(Rand::seed(), reference.StateAfter(c.draws)) << c.description;
    if (handle) {
        EXPECT_EQ(handle->StartPitch(), pitch);
        handle->Stop();
    }
}

INSTANTIATE_TEST_SUITE_P(Rand, DrawOrderTest, ::testing::ValuesIn(kDrawCases));

TEST_F(AudioTest, SampleWithoutClipsStillConsumesItsPitchDraw) {
    Manager()->SetDefaultSound(Clip("default"));
    const ReferenceDraws reference(777);
    Rand::SetSeed(777);
    // The pitch is drawn before the clips are looked at, so one draw is used although the default
    // clip ignores it. With a pitch given by the caller, as in the second call, there is nothing
    // to draw.
    AudioManager::PlayOnce(Sample(std::vector<std::shared_ptr<const Engine::AudioClip>>{nullptr}));
    EXPECT_EQ(Rand::seed(), reference.StateAfter(1));
    Rand::SetSeed(777);
    AudioManager::PlayOnce(Sample(std::vector<std::shared_ptr<const Engine::AudioClip>>{}), 1.1f);
    EXPECT_EQ(Rand::seed(), 777);
}

TEST_F(AudioTest, SoundPreferenceOfZeroMutesEverySlotAtStart) {
    // Must come before the first slot lookup, because the mute state is taken from the preference
    // when the manager starts.
    Engine::Preferences::SetInt(AudioManager::SoundAllowedPref, 0);
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(Slot(i)->Mute()) << i;
    EXPECT_FALSE(Manager()->CurrentMusicSource()->Mute());
    EXPECT_FALSE(AudioManager::SoundAllowed());
    EXPECT_TRUE(AudioManager::MusicAllowed());
}

TEST_F(AudioTest, SwitchesBeforeTheManagerOnlyWriteThePreferenceAndAreSavedAtOnce) {
    AudioManager::SetMusicAllowed(false);
    EXPECT_FALSE(AudioManager::Instantiated());
    // A second store opened on the same directory sees only what was written to disk. The fallback
    // of -1 tells a missing entry from a stored 0.
    Engine::PreferenceStore onDisk(dir.Path());
    EXPECT_EQ(onDisk.GetInt(AudioManager::MusicAllowedPref, -1), 0);

    AudioManager* manager = Manager();
    EXPECT_TRUE(manager->CurrentMusicSource()->Mute());
    EXPECT_TRUE(manager->WaitingMusicSource()->Mute());
    EXPECT_FALSE(Slot(0)->Mute());

    // From here on the manager exists, so the switches must change its live sources as well as the
    // preference.
    AudioManager::SetMusicAllowed(true);
    AudioManager::SetSoundAllowed(false);
    EXPECT_FALSE(manager->CurrentMusicSource()->Mute());
    EXPECT_FALSE(manager->WaitingMusicSource()->Mute());
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(Slot(i)->Mute()) << i;
    Engine::PreferenceStore reread(dir.Path());
    EXPECT_EQ(reread.GetInt(AudioManager::MusicAllowedPref, -1), 1);
    EXPECT_EQ(reread.GetInt(AudioManager::SoundAllowedPref, -1), 0);
}

TEST_F(AudioTest, PreferenceValuesAboveZeroAllowAndOthersForbid) {
    const std::pair<int32_t, bool> cases[] = {{1, true}, {7, true}, {0, false}, {-1, false}};
    for (auto [stored, allowed] : cases) {
        Engine::Preferences::SetInt(AudioManager::MusicAllowedPref, stored);
        EXPECT_EQ(AudioManager::MusicAllowed(), allowed) << stored;
    }
    Engine::Preferences::SetString(AudioManager::SoundAllowedPref, "0");  // not an int: the default
    EXPECT_TRUE(AudioManager::SoundAllowed());
}

TEST_F(AudioTest, MutedSlotsKeepPlayingAndHoldingTheirSlots) {
    AudioManager::SetSoundAllowed(false);
    AudioManager::PlayOnce(Sample("quiet"));
    EXPECT_EQ(SlotClip(0), "quiet");
    // Muting only silences the source. The sound still runs and occupies slot 0, so the next one
    // goes to slot 1.
    EXPECT_EQ(FreeSlot(), 1);
}

TEST_F(AudioTest, PlayingOnceTheApplicationQuitsDoesNothing) {
    Manager()->OnApplicationQuit();
    ASSERT_TRUE(VL::Utils::Singleton<>::IsApplicationQuiting());
    EXPECT_NO_THROW(AudioManager::PlayOnce(Sample("late")));
    EXPECT_NO_THROW(AudioManager::PlayOnce(Sample("late"), 1.0f));
    EXPECT_EQ(AudioManager::Play(Sample("late")), nullptr);
    // Reading slots still works on the existing manager, and slot 0 being free shows the three
    // calls started nothing.
    EXPECT_EQ(FreeSlot(), 0);
}

TEST_F(AudioTest, PlayingOnceTheApplicationQuitsCreatesNoManager) {
    // Any manager's quit notification starts the quitting; here the audio manager does not exist.
    VL::Utils::InputManager::Instance()->OnApplicationQuit();
    // Playing would normally create the manager on demand. Once quitting has begun it must not,
    // and the handled call returns null.
    EXPECT_NO_THROW(AudioManager::PlayOnce(Sample("late")));
    EXPECT_EQ(AudioManager::Play(Sample("late")), nullptr);
    EXPECT_FALSE(AudioManager::Instantiated());
}

}  // namespace
}  // namespace AudioTests
