#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/IAudioBackend.h"
#include "engine/core/Component.h"

namespace Engine {

// UnscaledTime: the sound plays in real time whatever the time scale (the default, as sound
// does on every platform). ScaledTime: it follows the game clock, slowed by the time scale and
// held still at time scale 0.
enum class AudioUpdateMode { UnscaledTime, ScaledTime };

// A sound emitter on a game object, playing through the AudioSystem's backend. The main clip
// plays on one voice (Play restarts it); one-shots play on voices of their own, overlap, and end
// by themselves. Pitch and pause apply to all of the source's voices; volume, mute and the
// listener's volume set each voice's loudness; the listener's pause holds every voice of a
// source that does not ignore it. Disabling the source, or deactivating its object, stops it.
class AudioSource : public Component {
public:
    AudioSource() = default;
    // Copies the settings; the copy plays nothing.
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    const std::shared_ptr<const AudioClip>& Clip() const { return m_clip; }
    // Changing the clip stops the main voice.
    void SetClip(std::shared_ptr<const AudioClip> clip);

    // Plays the clip from its start on the main voice, ending the pause. Nothing without a clip;
    // a warning when the source is not enabled and active.
    void Play();
    // Plays clip once on a voice of its own at volume x volumeScale. A warning for a null clip
    // or a source that is not enabled and active.
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
    // Ends the main voice and every one-shot, and the pause.
    void Stop();
    // Holds every voice in place (time is kept); UnPause lets them go on.
    void Pause();
    void UnPause();
    bool IsPaused() const { return m_paused; }
    // A voice of this source is playing and the source is not paused. A voice held by the
    // listener's pause or by time scale 0 still counts as playing.
    bool IsPlaying() const;

    // Seconds into the main clip; 0 when the main voice is not playing. SetTime moves a playing
    // (or paused) main voice, clamped to the clip; it does nothing when none plays.
    float Time() const;
    void SetTime(float seconds);

    bool Loop() const { return m_loop; }
    void SetLoop(bool loop);
    // Playback rate; the voice of a clip of length L ends after L / pitch seconds. Values below 0
    // count as 0 (the voice holds still).
    float Pitch() const { return m_pitch; }
    void SetPitch(float pitch);
    // 0..1, clamped.
    float Volume() const { return m_volume; }
    void SetVolume(float volume);
    // Silences the source; its voices keep playing and their time runs on.
    bool Mute() const { return m_mute; }
    void SetMute(bool mute) { m_mute = mute; }
    // 0 is the most important source, 256 the least; 128 until set; values outside are clamped.
    // A backend that runs out of voices is meant to drop the least important first; the
    // backends we have mix every voice, so it is kept only.
    static constexpr int kDefaultPriority = 128;
    int Priority() const { return m_priority; }
    void SetPriority(int priority);
    bool IgnoreListenerPause() const { return m_ignoreListenerPause; }
    void SetIgnoreListenerPause(bool ignore) { m_ignoreListenerPause = ignore; }
    // Play() whenever the source becomes enabled and active, when it has a clip.
    bool PlayOnAwake() const { return m_playOnAwake; }
    void SetPlayOnAwake(bool play) { m_playOnAwake = play; }
    AudioUpdateMode UpdateMode() const { return m_updateMode; }
    void SetUpdateMode(AudioUpdateMode mode) { m_updateMode = mode; }

    void OnEnable() override;
    void OnDisable() override;

    // Called by the AudioSystem in the audio stage: push this frame's pitch, volume and pause
    // to the backend, and, after its update, forget the voices that ended.
    void SyncVoices(IAudioBackend& backend, float listenerVolume, bool listenerPaused, float clockRate);
    void ForgetEndedVoices(const IAudioBackend& backend);
    // Forgets every voice without telling the backend (its voices are gone).
    void DropVoices();

private:
    struct OneShot {
        VoiceId voice = NoVoice;
        float volumeScale = 1.0f;
    };
    IAudioBackend* Backend() const;
    bool CanPlay(const char* call) const;

    std::shared_ptr<const AudioClip> m_clip;
    float m_pitch = 1.0f;
    float m_volume = 1.0f;
    bool m_loop = false;
    bool m_mute = false;
    int m_priority = kDefaultPriority;
    bool m_ignoreListenerPause = false;
    bool m_playOnAwake = true;
    AudioUpdateMode m_updateMode = AudioUpdateMode::UnscaledTime;

    bool m_paused = false;
    bool m_registered = false;
    VoiceId m_voice = NoVoice;
    std::vector<OneShot> m_oneShots;
};

}  // namespace Engine
