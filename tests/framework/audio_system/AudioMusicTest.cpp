/*
 * Tests how registered scenes choose the music and how the manager fades between tracks. Scenes
 * sit in a list sorted by priority, and the highest one that has music decides what plays, unless
 * music is held. A change swaps the manager's two music sources: the new track fades in on one
 * while the old fades out on the other, over one second. The tests register or destroy scenes,
 * step time and compare which clips are audible and at what volume. Holding is on by default, so
 * tests that expect scene music release it first.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "framework/audio_system/AudioScene.h"
#include "AudioTestSupport.h"

namespace AudioTests {
namespace {

using VL::AudioSystem::AudioScene;

class AudioMusicTest : public AudioTest {
protected:
    // The object is switched off while the component is added and filled in, because activating it
    // registers the scene. Registering earlier would sort it and pick music from values not yet
    // set.
    AudioScene* Scene(const std::string& name, int32_t priority, AudioSamplePtr music) {
        Engine::GameObject* object = Engine::GameObject::Create(name);
        object->SetActive(false);
        auto* scene = object->AddComponent<AudioScene>();
        scene->SetPriority(priority);
        scene->SetMusic(std::move(music));
        object->SetActive(true);
        return scene;
    }
    static std::string Name(const AudioSamplePtr& sample) {
        return sample && !sample->m_Sources.empty() ? sample->m_Sources.front()->Name() : "none";
    }
    // The clip the current music source plays, or "-".
    std::string Playing() {
        // Looks at the current source only, so a track that is fading out on the other one does
        // not show.
        Engine::AudioSource* source = Manager()->CurrentMusicSource();
        return source->IsPlaying() ? source->Clip()->Name() : "-";
    }
    std::vector<int32_t> Priorities() {
        std::vector<int32_t> out;
        for (AudioScene* scene : AudioManager::CurrentScenes()) out.push_back(scene->Priority());
        return out;
    }
    // Every music source that is playing, as "clip@volume" with the volume to two places.
    std::vector<std::string> Audible() {
        std::vector<std::string> out;
        // The current source comes first, so during a cross-fade the incoming track is listed
        // before the outgoing one.
        for (Engine::AudioSource* s : {Manager()->CurrentMusicSource(), Manager()->WaitingMusicSource()}) {
            if (!s->IsPlaying()) continue;
            char volume[16];
            std::snprintf(volume, sizeof volume, "%.2f", s->Volume());
            out.push_back(s->Clip()->Name() + "@" + volume);
        }
        return out;
    }

    std::shared_ptr<AudioSample> musicA = Sample("A", 30.0f);
    std::shared_ptr<AudioSample> musicB = Sample("B", 30.0f);
    std::shared_ptr<AudioSample> musicC = Sample("C", 30.0f);
};

TEST_F(AudioMusicTest, HighestPriorityScenesWithMusicDecideAndCrossFade) {
    Manager();
    AudioManager::SetHoldMusic(false);
    Scene("Base", 0, musicA);
    // The overlay has the highest priority but no music, so the choice falls through to the base
    // scene.
    Scene("Overlay", 5, nullptr);
    EXPECT_EQ(Name(AudioManager::GetSceneMusic()), "A");
    StepSeconds(1.1f);
    EXPECT_EQ(Audible(), (std::vector<std::string>{"A@1.00"}));

    // Priority 3 lands between the two others. The overlay above it is still skipped, so battle
    // music replaces the base track.
    AudioScene* battle = Scene("Battle", 3, musicB);
    EXPECT_EQ(Priorities(), (std::vector<int32_t>{0, 3, 5}));
    EXPECT_EQ(Manager()->CurrentMusicSample(), musicB);
    StepSeconds(0.5f);
    // Halfway through the fade the curve is at exactly 0.5, so both tracks show the same volume.
    EXPECT_EQ(Audible(), (std::vector<std::string>{"B@0.50", "A@0.50"}));
    StepSeconds(0.6f);
    EXPECT_EQ(Audible(), (std::vector<std::string>{"B@1.00"}));

    // Destroying the scene takes it off the list, and the music falls back to the next scene that
    // has any.
    Engine::Object::DestroyImmediate(battle->GetGameObject());
    EXPECT_EQ(Manager()->CurrentMusicSample(), musicA);
    StepSeconds(1.1f);
    EXPECT_EQ(Audible(), (std::vector<std::string>{"A@1.00"}));
}

TEST_F(AudioMusicTest, SameMusicAgainChangesNothing) {
    Manager();
    AudioManager::SetHoldMusic(false);
    Scene("Base", 0, musicA);
    StepSeconds(1.1f);
    Engine::AudioSource* playing = Manager()->CurrentMusicSource();
    // The new scene wins on priority, but its sample is the one already playing, so there is no
    // swap and no dip in volume.
    Scene("Top", 9, musicA);
    EXPECT_EQ(Manager()->CurrentMusicSource(), playing);
    EXPECT_EQ(Audible(), (std::vector<std::string>{"A@1.00"}));
}

TEST_F(AudioMusicTest, WhileHeldScenesChangeNothingAudibleAndReleaseStartsTheTopMusic) {
    EXPECT_TRUE(AudioManager::HoldMusic());
    Scene("Early", 1, musicA);  // registered before the manager exists
    Manager();
    StepFrames(3);
    EXPECT_EQ(Audible(), std::vector<std::string>{});
    AudioScene* b = Scene("B", 4, musicB);
    // The highest scene comes and goes while music is held. It must leave no trace, so the release
    // below picks C at priority 2 over A at priority 1.
    Engine::Object::DestroyImmediate(b->GetGameObject());
    Scene("C", 2, musicC);
    StepSeconds(1.5f);
    EXPECT_EQ(Audible(), std::vector<std::string>{});
    EXPECT_EQ(Manager()->CurrentMusicSample(), nullptr);

    AudioManager::SetHoldMusic(false);
    EXPECT_FALSE(AudioManager::HoldMusic());
    EXPECT_EQ(Manager()->CurrentMusicSample(), musicC);
    StepSeconds(1.1f);
    EXPECT_EQ(Audible(), (std::vector<std::string>{"C@1.00"}));

    // Holding again fades the music out instead of cutting it, while the current sample is cleared
    // at once.
    AudioManager::SetHoldMusic(true);
    EXPECT_EQ(Manager()->CurrentMusicSample(), nullptr);
    StepSeconds(1.1f);
    EXPECT_EQ(Audible(), std::vector<std::string>{});
}

TEST_F(AudioMusicTest, DuplicatePriorityIsReportedAndBothStayRegistered) {
    AudioScene* first = Scene("First", 3, musicA);
    Scene("Low", 1, nullptr);
    AudioScene* second = Scene("Second", 3, musicB);
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"AudioScene with priority 3 already registered!"}));
    // The list runs from low to high: the scene at 1, then the second scene, then the first. The
    // search for music starts at the high end, so the first scene keeps deciding until it is
    // destroyed.
    const std::vector<AudioScene*> expected{AudioManager::CurrentScenes()[0], second, first};
    EXPECT_EQ(AudioManager::CurrentScenes(), expected);
    // The scene found by the search is the later one; the new one goes just before it.
    EXPECT_EQ(Name(AudioManager::GetSceneMusic()), "A");
    Engine::Object::DestroyImmediate(first->GetGameObject());
    EXPECT_EQ(Name(AudioManager::GetSceneMusic()), "B");
}

TEST_F(AudioMusicTest, RegistryStaysSortedWhateverTheOrderOfArrival) {
    for (int32_t p : {5, -2, 9, 0, 7}) Scene("S" + std::to_string(p), p, nullptr);
    EXPECT_EQ(Priorities(), (std::vector<int32_t>{-2, 0, 5, 7, 9}));
    EXPECT_EQ(AudioManager::GetSceneMusic(), nullptr);
}

// smoothstep(s) = 3s^2 - 2s^3 at the times of a one-second fade.
struct FadePoint {
    float seconds;
    float fadeIn;
};
// At 0.25 seconds, for example, 3 * 0.0625 - 2 * 0.015625 = 0.15625. The outgoing track has the
// rest, 0.84375.
const FadePoint kFadePoints[] = {{0.0f, 0.0f}, {0.25f, 0.15625f}, {0.5f, 0.5f}, {0.75f, 0.84375f}, {1.0f, 1.0f}};

TEST_F(AudioMusicTest, FadeVolumesFollowTheSmoothStepAtSetTimes) {
    AudioManager* manager = Manager();
    AudioManager::SetHoldMusic(false);
    Scene("Base", 0, musicA);
    // Lets the base track finish its own fade-in, so the outgoing volume starts from 1.
    StepSeconds(1.0f, 0.25f);
    Scene("Top", 1, musicB);
    Engine::AudioSource* in = manager->CurrentMusicSource();
    Engine::AudioSource* out = manager->WaitingMusicSource();
    float elapsed = 0.0f;
    for (const FadePoint& point : kFadePoints) {
        // The first point is at time 0 and is checked without stepping, right after the switch.
        // Later points advance by the difference to the one before.
        if (point.seconds > elapsed) Step(point.seconds - elapsed);
        elapsed = point.seconds;
        EXPECT_FLOAT_EQ(in->Volume(), point.fadeIn) << point.seconds;
        EXPECT_FLOAT_EQ(out->Volume(), 1.0f - point.fadeIn) << point.seconds;
    }
    // One step past the end of the fade, by which time the outgoing source must have been stopped,
    // not just turned down to zero.
    Step(0.25f);
    EXPECT_TRUE(in->IsPlaying());
    EXPECT_FALSE(out->IsPlaying());
}

TEST_F(AudioMusicTest, FadesStandStillAtTimeScaleZero) {
    AudioManager* manager = Manager();
    AudioManager::SetHoldMusic(false);
    Scene("Base", 0, musicA);
    StepSeconds(0.5f, 0.25f);
    const float halfway = manager->CurrentMusicSource()->Volume();
    EXPECT_FLOAT_EQ(halfway, 0.5f);
    Engine::Time::SetTimeScale(0.0f);
    // Three seconds would finish the fade if it ran on unscaled time.
    StepSeconds(3.0f, 0.25f);
    EXPECT_FLOAT_EQ(manager->CurrentMusicSource()->Volume(), halfway);
    Engine::Time::SetTimeScale(1.0f);
    // The fade resumes from the middle and needs only its remaining half second; the extra frame
    // lets it settle on the final value.
    StepSeconds(0.5f, 0.25f);
    StepFrames(1);
    EXPECT_FLOAT_EQ(manager->CurrentMusicSource()->Volume(), 1.0f);
}

TEST_F(AudioMusicTest, SecondSwitchWithinAFadeNeverCutsTheNewerMusic) {
    AudioManager* manager = Manager();
    AudioManager::SetHoldMusic(false);
    Scene("Base", 0, musicA);
    StepSeconds(1.1f);
    AudioScene* b = Scene("B", 1, musicB);  // A fades out on the first source, B fades in on the second
    StepSeconds(0.3f);
    Scene("C", 2, musicC);  // C reuses the first source while A's fade-out there still runs
    (void)b;
    // A's fade-out had about 0.7 seconds left when C took over its source. If it were still
    // allowed to finish, it would turn down and stop the source C is now playing on, so the wait
    // runs well past that point.
    StepSeconds(3.0f);
    EXPECT_EQ(Playing(), "C");
    EXPECT_EQ(Audible(), (std::vector<std::string>{"C@1.00"}));
    EXPECT_EQ(manager->CurrentMusicSample(), musicC);
}

TEST_F(AudioMusicTest, BackAndForthWithinAFadeEndsOnTheLastChoice) {
    Manager();
    AudioManager::SetHoldMusic(false);
    Scene("Base", 0, musicA);
    StepSeconds(1.1f);
    AudioScene* b = Scene("B", 1, musicB);
    // Steps of 0.2 seconds keep each change inside the one-second fade before it, so several fades
    // overlap on the same two sources.
    StepSeconds(0.2f);
    Engine::Object::DestroyImmediate(b->GetGameObject());  // back to A on the first source
    StepSeconds(0.2f);
    AudioManager::SetHoldMusic(true);
    StepSeconds(0.2f);
    AudioManager::SetHoldMusic(false);
    StepSeconds(3.0f);
    EXPECT_EQ(Audible(), (std::vector<std::string>{"A@1.00"}));
}

TEST_F(AudioMusicTest, InstantSwitchStopsAndStartsAtOnce) {
    AudioManager* manager = Manager();
    manager->SwitchMusic(musicA, true);
    EXPECT_EQ(Audible(), (std::vector<std::string>{"A@1.00"}));
    manager->SwitchMusic(musicB, false);
    // The instant switch arrives while A and B are still cross-fading. Both must go silent at
    // once, and the two seconds stepped below show that no leftover fade touches C afterwards.
    manager->SwitchMusic(musicC, true);
    EXPECT_EQ(Audible(), (std::vector<std::string>{"C@1.00"}));
    StepSeconds(2.0f);
    EXPECT_EQ(Audible(), (std::vector<std::string>{"C@1.00"}));
    // Null means no music, and with the instant flag the source stops without any time being
    // stepped.
    manager->SwitchMusic(nullptr, true);
    EXPECT_EQ(Audible(), std::vector<std::string>{});
}

}  // namespace
}  // namespace AudioTests
