#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/IAudioBackend.h"
#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"

namespace Engine {

// The audio of one runtime: the backend (the NullAudioBackend until the platform sets another),
// the listener's volume and pause, and the enabled sources. In the audio stage of every frame it
// pushes each source's state to the backend, updates the backend with the frame's real delta,
// and lets the sources forget the voices that ended.
class AudioSystem : public RuntimeService {
public:
    AudioSystem();
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The current runtime's system when it exists; never creates one (safe during teardown).
    static AudioSystem* Find();
    Runtime* Owner() const { return m_runtime; }

    IAudioBackend& Backend() { return *m_backend; }
    // Replaces the backend (null: a NullAudioBackend). Every source stops: its voices belonged to
    // the old backend.
    void SetBackend(std::unique_ptr<IAudioBackend> backend);

    // Multiplies every voice's volume; 0..1, clamped.
    float ListenerVolume() const { return m_listenerVolume; }
    void SetListenerVolume(float volume);
    bool ListenerPaused() const { return m_listenerPaused; }
    void SetListenerPaused(bool paused) { m_listenerPaused = paused; }

    // How fast this frame's clock of the given mode runs against real time.
    static float ClockRate(AudioUpdateMode mode);

    void Add(AudioSource* source);
    void Remove(AudioSource* source);
    // The audio stage; the frame hook calls it.
    void StepAll();

private:
    Runtime* m_runtime = nullptr;
    int m_hook = 0;
    std::unique_ptr<IAudioBackend> m_backend;
    float m_listenerVolume = 1.0f;
    bool m_listenerPaused = false;
    std::vector<Handle<AudioSource>> m_sources;
};

}  // namespace Engine
