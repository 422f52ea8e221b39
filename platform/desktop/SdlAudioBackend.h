#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/audio/IAudioBackend.h"
#include "engine/audio/NullAudioBackend.h"
#include "platform/desktop/SoundMixer.h"

namespace Desktop {

// Sound through SDL2's audio device, mixed by the game's own SoundMixer. Nothing of the audio
// is started until the first sound plays: then SDL's audio opens and the device starts. When
// it cannot, that is logged once and the backend goes on as the silent NullAudioBackend does,
// keeping every voice's time. Sound files are read through Engine::SoundFiles (libsndfile on
// the desktop): clips of up to kStreamSeconds are read once, whole, and shared by their voices;
// a longer clip (the music) streams from its file, read ahead off the audio thread. A file that
// cannot be read plays as silence, with one warning naming it. Pitch changes take effect on the
// voice as it plays.
class SdlAudioBackend : public Engine::IAudioBackend {
public:
    // Null with a reason when SDL has no audio driver to try (SDL_AUDIODRIVER naming none it
    // has, or none built in); the device itself is opened at the first sound.
    static std::unique_ptr<SdlAudioBackend> Open(std::string& error);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    Engine::VoiceId Play(std::shared_ptr<const Engine::AudioClip> clip, float volume, float pitch, bool loop,
                         float startSeconds) override;
    void Stop(Engine::VoiceId voice) override;
    void SetPaused(Engine::VoiceId voice, bool paused) override;
    void SetVolume(Engine::VoiceId voice, float volume) override;
    void SetPitch(Engine::VoiceId voice, float pitch) override;
    void SetLoop(Engine::VoiceId voice, bool loop) override;
    void Seek(Engine::VoiceId voice, float seconds) override;
    bool IsPlaying(Engine::VoiceId voice) const override;
    float Position(Engine::VoiceId voice) const override;
    void Update(float realDelta) override;

    // Whether the device was opened (after the first sound) and plays.
    bool DeviceOpen() const { return m_device != 0; }

    static constexpr float kStreamSeconds = 4.0f;

private:
    SdlAudioBackend() = default;
    // Opens the device at the first call; false (and silent from then on) when it cannot.
    bool EnsureDevice();
    static void Fill(void* self, unsigned char* stream, int bytes);

    unsigned m_device = 0;
    bool m_tried = false;
    std::unique_ptr<SoundMixer> m_mixer;
    // The silent stand-in once the device could not be opened.
    std::unique_ptr<Engine::NullAudioBackend> m_silent;
    // The clips read whole, by file; null for a file that could not be read.
    std::unordered_map<std::string, std::shared_ptr<const PcmClip>> m_clips;
};

}  // namespace Desktop
