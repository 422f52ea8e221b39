/*
 * Adapts the audio manager to the battle's sound interface. LoadSample yields a sample, Play casts
 * it back to the manager's type and wraps the resulting handle in a ManagedSound, which forwards
 * each call except Sample to that handle.
 */
#include "game/battle/AudioManagerBattleAudio.h"

#include "framework/audio_system/AudioHandle.h"
#include "framework/audio_system/AudioManager.h"

namespace {

using VL::AudioSystem::AudioHandle;
using VL::AudioSystem::AudioManager;
using VL::AudioSystem::AudioSample;

class ManagedSound : public ISoundHandle {
public:
    ManagedSound(std::shared_ptr<AudioHandle> handle, SoundSample sample) : m_handle(std::move(handle)), m_sample(std::move(sample)) {}
    ~ManagedSound() override {
        // Whoever drops the last reference without releasing it still gives the slot back.
        m_handle->Detach();
    }
    bool IsPlaying() const override { return m_handle->IsPlaying(); }
    bool IsPaused() const override { return m_handle->IsPaused(); }
    void SetPitch(float pitch) override { m_handle->SetPitch(pitch); }
    float StartPitch() const override { return m_handle->StartPitch(); }
    const SoundSample& Sample() const override { return m_sample; }
    void Pause() override { m_handle->Pause(); }
    void Resume() override { m_handle->Resume(); }
    void Stop() override { m_handle->Stop(); }
    void Detach() override { m_handle->Detach(); }

private:
    std::shared_ptr<AudioHandle> m_handle;
    // Kept here so that Sample can return a reference that lives as long as this wrapper.
    SoundSample m_sample;
};

}  // namespace

bool AudioManagerBattleAudio::IsInitialized() const { return AudioManager::Initialized(); }

SoundHandlePtr AudioManagerBattleAudio::Play(const SoundSample& sample) {
    // The cast is unchecked: the sample must hold an AudioSample, as those from LoadSample do.
    auto audioSample = std::static_pointer_cast<const AudioSample>(sample);
    std::shared_ptr<AudioHandle> handle = AudioManager::Play(audioSample);
    // A null handle gets no wrapper, since ManagedSound dereferences its handle without a check,
    // even in its destructor.
    if (!handle) return nullptr;
    return std::make_shared<ManagedSound>(std::move(handle), sample);
}

SoundSample AudioManagerBattleAudio::LoadSample(const std::string& path) { return AudioSample::Load(path); }
