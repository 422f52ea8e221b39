#pragma once
#include <cstdint>

#include "engine/audio/AudioSource.h"
#include "engine/core/Handle.h"
#include "framework/audio_system/AudioSample.h"

namespace VL::AudioSystem {

// A sound its owner can pause, re-pitch, stop or let loop, made by AudioManager::Play. While
// attached it reserves its sound slot; the manager holds only a weak reference to it. The owner
// gives the slot back with Detach() (the sound plays its current pass to the end) or Stop()
// (at once) before dropping the handle. A detached handle answers false to IsValid, IsPlaying
// and IsLooped, 1 to Pitch, and ignores Pause, Resume, Stop and pitch changes.
class AudioHandle {
public:
    static constexpr const char* NotDetachedError = "AudioHandle not Detached!";

    AudioHandle(int32_t index, AudioSamplePtr sample, Engine::AudioSource* source, float startPitch);
    // A handle dropped while attached reports "AudioHandle not Detached!" and detaches, so that
    // its slot is free once its sound has stopped.
    virtual ~AudioHandle();
    AudioHandle(const AudioHandle&) = delete;
    AudioHandle& operator=(const AudioHandle&) = delete;

    bool IsValid() const { return m_Index >= 0; }
    bool IsPlaying() const;
    bool IsLooped() const { return m_Sample && m_Sample->IsLooped(); }
    // Whether the owner paused it: tells a paused sound from one that ended.
    bool IsPaused() const { return m_Paused; }
    // The source's pitch; 1 without a source.
    float Pitch() const;
    void SetPitch(float pitch);
    const AudioSamplePtr& Sample() const { return m_Sample; }
    // The pitch drawn when the sound started.
    float StartPitch() const { return m_startPitch; }
    int32_t Index() const { return m_Index; }

    // Plain switches, not counted: a second Pause does nothing, Resume only undoes a Pause.
    void Pause();
    void Resume();
    // Stops the sound and detaches; nothing when detached.
    void Stop();
    // Gives the slot back to the manager (when it is still there) and forgets the slot, the
    // sample and the source; the paused mark stays. Nothing when already detached.
    void Detach();
    // Forgets the slot, the sample and the source without telling the manager.
    void OnInvalidate();

private:
    Engine::AudioSource* Source() const { return m_Source.Get(); }

    int32_t m_Index = -1;
    AudioSamplePtr m_Sample;
    Engine::Handle<Engine::AudioSource> m_Source;
    float m_startPitch = 1.0f;
    bool m_Paused = false;
};

}  // namespace VL::AudioSystem
