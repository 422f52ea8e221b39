#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/io/Preferences.h"
#include "framework/audio_system/AudioManager.h"
#include "framework/audio_system/AudioSample.h"
#include "framework/utils/Rand.h"
#include "support/TempDir.h"
#include "../utils/ManagerTestSupport.h"

namespace AudioTests {

using VL::AudioSystem::AudioManager;
using VL::AudioSystem::AudioSample;
using VL::AudioSystem::AudioSamplePtr;

// Park and Miller's generator written out plainly, to check the order of the program's draws
// against: the n-th value after seeding, n from 1.
class ReferenceDraws {
public:
    explicit ReferenceDraws(int32_t seed) : m_seed(seed) {}
    float Value(int n) const {
        int64_t state = m_seed;
        for (int i = 0; i < n; ++i) state = state * 16807 % 2147483647;
        return static_cast<float>(state) * (1.0f / 2147483648.0f);
    }
    int32_t StateAfter(int n) const {
        int64_t state = m_seed;
        for (int i = 0; i < n; ++i) state = state * 16807 % 2147483647;
        return static_cast<int32_t>(state);
    }

private:
    int64_t m_seed;
};

// A fresh engine with the audio manager's static state reset, the preferences in a temporary
// folder and the silent backend, plus clips and samples made in memory (at pitch 1).
class AudioTest : public TestSupport::ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        Engine::Preferences::ResetForTests(dir.Path());
        AudioManager::ResetForTests();
    }
    void TearDown() override {
        AudioManager::ResetForTests();
        ManagerTest::TearDown();
    }

    static std::shared_ptr<const Engine::AudioClip> Clip(const std::string& name, float seconds = 1.0f) {
        return std::make_shared<Engine::AudioClip>(name, seconds);
    }
    static std::shared_ptr<AudioSample> Sample(std::vector<std::shared_ptr<const Engine::AudioClip>> clips) {
        auto sample = std::make_shared<AudioSample>();
        sample->m_Sources = std::move(clips);
        // Pitch 1, so that a sound lasts its clip's length whatever Rand gives.
        sample->m_MinPitch = sample->m_MaxPitch = 1.0f;
        return sample;
    }
    static std::shared_ptr<AudioSample> Sample(const std::string& clip, float seconds = 1.0f, bool loop = false) {
        auto sample = Sample({Clip(clip, seconds)});
        sample->m_Loop = loop;
        return sample;
    }

    AudioManager* Manager() { return AudioManager::Instance(); }
    Engine::AudioSource* Slot(int index) { return Manager()->SoundSource(index); }
    // The clip name of a playing slot, or "-" when it plays nothing.
    std::string SlotClip(int index) {
        Engine::AudioSource* source = Slot(index);
        return source && source->IsPlaying() && source->Clip() ? source->Clip()->Name() : "-";
    }
    int32_t FreeSlot() { return Manager()->FindFreeAudioSourceIndex(); }
    std::size_t TooManyWarnings() const {
        std::size_t count = 0;
        for (const std::string& w : log.Warnings()) count += w == AudioManager::TooManySoundsWarning;
        return count;
    }

    TestSupport::TempDir dir;
};

}  // namespace AudioTests
