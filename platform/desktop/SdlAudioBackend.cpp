/*
 * Plays clips through an SDL audio device that is opened only when the first one is played. Open
 * merely checks that a driver could exist; EnsureDevice then settles, once, whether the real mixer
 * or the silent backend is created, and the voice calls go to whichever there is. From then on SDL
 * calls Fill on its audio thread for each block of output, while Play, the voice controls and
 * Update reach the same mixer from the caller's side.
 */
#include "platform/desktop/SdlAudioBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundFile.h"
#include "engine/core/Log.h"

namespace Desktop {
namespace {
// A request only: the device may choose another rate or block size. 1024 frames at 44100 Hz last
// about 23 ms.
constexpr int kFrequency = 44100;
constexpr int kBlockFrames = 1024;

}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::string& error) {
    const int drivers = SDL_GetNumAudioDrivers();
    if (drivers <= 0) {
        error = "this SDL has no audio driver";
        return nullptr;
    }
    // SDL_AUDIODRIVER may list several drivers, separated by commas, to try in turn.
    if (const char* wanted = std::getenv("SDL_AUDIODRIVER"); wanted && *wanted) {
        bool known = false;
        const std::string list = wanted;
        // For "a,b" the first pass takes "a" and moves to 2, the second takes "b" and moves to 4,
        // past the end. The search stops at the first name SDL knows.
        for (std::size_t at = 0; at <= list.size() && !known;) {
            // After the last comma find gives npos, which min turns into the end of the list.
            const std::size_t comma = std::min(list.find(',', at), list.size());
            const std::string name = list.substr(at, comma - at);
            for (int i = 0; i < drivers && !known; ++i) known = SDL_strcasecmp(SDL_GetAudioDriver(i), name.c_str()) == 0;
            at = comma + 1;
        }
        if (!known) {
            error = std::string("no audio device (Audio target '") + wanted + "' not available)";
            return nullptr;
        }
    }
    return std::unique_ptr<SdlAudioBackend>(new SdlAudioBackend());
}

SdlAudioBackend::~SdlAudioBackend() {
    // A device that is set also means the audio subsystem is held; a failed open has already
    // released it. Closing comes first because it ends the calls to Fill, which uses m_mixer, and
    // the members are destroyed only after this body.
    if (m_device) {
        SDL_CloseAudioDevice(m_device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool SdlAudioBackend::EnsureDevice() {
    if (m_tried) return m_device != 0;
    // Set before the attempt, so a failure is final and later sounds do not try the device again.
    m_tried = true;
    std::string reason;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reason = std::string("no audio device (") + SDL_GetError() + ")";
    } else {
        SDL_AudioSpec want{};
        SDL_AudioSpec have{};
        want.freq = kFrequency;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = kBlockFrames;
        want.callback = &SdlAudioBackend::Fill;
        // SDL keeps this pointer for as long as the device is open, so the backend must stay at
        // its address; it cannot be copied.
        want.userdata = this;
        // SDL converts the format and the channels the mixer writes to the device's own.
        m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
        if (m_device) {
            // The mixer needs the rate the device really took, so it is made after opening. SDL
            // opens devices paused, so Fill cannot run before the unpause below, when m_mixer is
            // in place.
            m_mixer = std::make_unique<SoundMixer>(have.freq);
            SDL_PauseAudioDevice(m_device, 0);
            return true;
        }
        reason = std::string("the audio device could not be opened (") + SDL_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    Engine::Log::Info("No sound: " + reason + "; the game runs silently");
    // From here on m_silent being set is what sends the other methods to the silent backend.
    m_silent = std::make_unique<Engine::NullAudioBackend>();
    return false;
}

void SdlAudioBackend::Fill(void* self, unsigned char* stream, int bytes) {
    auto* backend = static_cast<SdlAudioBackend*>(self);
    // A frame is two floats, 8 bytes, so a block of 8192 bytes is 1024 frames.
    backend->m_mixer->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

Engine::VoiceId SdlAudioBackend::Play(std::shared_ptr<const Engine::AudioClip> clip, float volume, float pitch, bool loop,
                                      float startSeconds) {
    // Tested first, so a missing clip does not open the device.
    if (!clip) return Engine::NoVoice;
    if (!EnsureDevice()) return m_silent->Play(std::move(clip), volume, pitch, loop, startSeconds);
    if (clip->File().empty()) return Engine::NoVoice;
    const std::string path = clip->File().string();
    // A null entry is a hit as well: a file that failed once is neither opened nor warned about
    // again.
    if (auto known = m_clips.find(path); known != m_clips.end())
        return m_mixer->Play(known->second, volume, pitch, loop, startSeconds);
    std::string error;
    std::unique_ptr<Engine::ISoundFile> file = Engine::SoundFiles::Open(clip->File(), error);
    // At 44100 Hz the limit is 176400 frames; a clip of exactly that length is still read whole. A
    // streamed file is not put in m_clips, so each Play opens it anew.
    if (file && file->Frames() > static_cast<int64_t>(kStreamSeconds * static_cast<float>(file->Frequency())))
        return m_mixer->Play(std::move(file), volume, pitch, loop, startSeconds);
    std::shared_ptr<const PcmClip> whole = file ? PcmClip::Read(*file) : nullptr;
    // Opening succeeded here, so the reason for the failed read has to be supplied.
    if (file && !whole) error = "the file could not be read";
    // A sound that cannot be read is silent from then on, with one warning.
    if (!whole) Engine::Log::Warning("Sound '" + clip->Name() + "' could not be read: " + error);
    // The map takes its copy before the pointer is moved into the mixer on the next line.
    m_clips.emplace(path, whole);
    return m_mixer->Play(std::move(whole), volume, pitch, loop, startSeconds);
}

void SdlAudioBackend::Stop(Engine::VoiceId voice) {
    // The voice controls below share this shape: the silent backend if the device failed, else the
    // mixer, and nothing at all before the first Play has created either.
    if (m_silent) return m_silent->Stop(voice);
    if (m_mixer) m_mixer->Stop(voice);
}

void SdlAudioBackend::SetPaused(Engine::VoiceId voice, bool paused) {
    if (m_silent) return m_silent->SetPaused(voice, paused);
    if (m_mixer) m_mixer->SetPaused(voice, paused);
}

void SdlAudioBackend::SetVolume(Engine::VoiceId voice, float volume) {
    if (m_silent) return m_silent->SetVolume(voice, volume);
    if (m_mixer) m_mixer->SetVolume(voice, volume);
}

void SdlAudioBackend::SetPitch(Engine::VoiceId voice, float pitch) {
    if (m_silent) return m_silent->SetPitch(voice, pitch);
    if (m_mixer) m_mixer->SetPitch(voice, pitch);
}

void SdlAudioBackend::SetLoop(Engine::VoiceId voice, bool loop) {
    if (m_silent) return m_silent->SetLoop(voice, loop);
    if (m_mixer) m_mixer->SetLoop(voice, loop);
}

void SdlAudioBackend::Seek(Engine::VoiceId voice, float seconds) {
    if (m_silent) return m_silent->Seek(voice, seconds);
    if (m_mixer) m_mixer->Seek(voice, seconds);
}

bool SdlAudioBackend::IsPlaying(Engine::VoiceId voice) const {
    if (m_silent) return m_silent->IsPlaying(voice);
    // Before the first Play there is no mixer, and so no voice that could be playing.
    return m_mixer && m_mixer->IsPlaying(voice);
}

float SdlAudioBackend::Position(Engine::VoiceId voice) const {
    if (m_silent) return m_silent->Position(voice);
    return m_mixer ? m_mixer->Position(voice) : 0.0f;
}

void SdlAudioBackend::Update(float realDelta) {
    // The silent backend has no device to drive it and needs the elapsed time; the mixer is driven
    // by Fill, so the delta is not passed on.
    if (m_silent) return m_silent->Update(realDelta);
    if (m_mixer) m_mixer->Collect();
}

}  // namespace Desktop
