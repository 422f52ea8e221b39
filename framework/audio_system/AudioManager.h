#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "framework/audio_system/AudioSample.h"
#include "framework/utils/Singleton.h"

namespace VL::AudioSystem {

class AudioHandle;
class AudioScene;

// Every sound of the game goes through this persistent manager. It owns two music sources that
// cross-fade and a fixed set of sound slots (m_MaxSounds, 10) for effects; no source is made
// after start-up. Fire-and-forget sounds (PlayOnce) take the lowest free slot; a sound played
// with a handle (Play) keeps its slot reserved while the handle is attached. The music is that of
// the enabled AudioScene of highest priority that has music, and it is held (faded out) while
// the loading screen is up. The player's music and sound switches are kept in the preferences.
//
// Fades run on the scaled game clock: they stand still while the time scale is 0.
class AudioManager : public Utils::Singleton<AudioManager> {
public:
    static constexpr const char* MusicAllowedPref = "AudioManager.MusicAllowed";
    static constexpr const char* SoundAllowedPref = "AudioManager.SoundAllowed";
    static constexpr const char* TooManySoundsWarning = "Too many sounds playing simultaneously!";

    // Output priorities handed to the sources unchanged, the number of sound slots and the
    // seconds of a music fade. Read once, when the manager wakes: set them before that (inside
    // a scene build or a DeferActivation scope).
    int32_t m_MusicPriority = 50;
    int32_t m_SoundPriority = 200;
    int32_t m_MaxSounds = 10;
    float m_FadeTime = 1.0f;

    // The preference "AudioManager.MusicAllowed" (an int, 1 when absent) is above 0. Setting it
    // writes 1 or 0, saves the preferences at once and, when the manager is initialised, mutes or
    // unmutes both music sources.
    static bool MusicAllowed();
    static void SetMusicAllowed(bool allowed);
    // The same with "AudioManager.SoundAllowed" and the sound slots.
    static bool SoundAllowed();
    static void SetSoundAllowed(bool allowed);

    // True while the music is held (at start, and while the loading screen is up). Setting it
    // re-evaluates the music when the manager is initialised.
    static bool HoldMusic();
    static void SetHoldMusic(bool hold);

    // Fire and forget: nothing for a null or muted sample, nor once the application quits;
    // otherwise PlaySound on the manager (created when none exists). The first form draws the
    // pitch first, then the clip keys; the second draws only the clip keys.
    static void PlayOnce(const AudioSamplePtr& sample);
    static void PlayOnce(const AudioSamplePtr& sample, float pitch);
    // A sound its owner can pause, re-pitch, stop or let loop. Null for a null or muted sample,
    // once the application quits, and when the sound cannot play (no clip, no free slot). The
    // owner detaches or stops the handle before dropping it. Draws the clip keys, then the pitch.
    static std::shared_ptr<AudioHandle> Play(const AudioSamplePtr& sample);

    // The scene registry, kept sorted by priority, ascending; it exists before the manager, so
    // scenes may register first. A scene whose priority is already registered is reported with
    // the error "AudioScene with priority {0} already registered!" and inserted all the same, just
    // before the equal scene a binary search found. Either call re-evaluates the music when the
    // manager is initialised.
    static void AddScene(AudioScene* scene);
    static void RemScene(AudioScene* scene);
    // The music of the registered scene of highest priority that has music, or null.
    static AudioSamplePtr GetSceneMusic();
    // The registered scenes, lowest priority first.
    static std::vector<AudioScene*> CurrentScenes();

    // Forgets the scene registry and holds the music again, as at program start. The registry
    // is process-wide while each test runs its own engine.
    static void ResetForTests();

    // Plays with the sample's PickPitch(), drawn before the clip keys.
    void PlaySound(const AudioSamplePtr& sample);
    // The clip is the sample's PickClip(), or else the default clip at pitch 1 (nothing without
    // one). Takes the first free slot; without one it warns "Too many sounds playing
    // simultaneously!" and drops the sound.
    void PlaySound(const AudioSamplePtr& sample, float pitch);
    std::shared_ptr<AudioHandle> PlaySoundWithHandle(const AudioSamplePtr& sample);
    // Gives a slot back: a playing sound stops looping so that its current pass ends by itself,
    // and the slot's handle entry is emptied.
    void Detach(int32_t index);

    // The first slot that is neither reserved by a live handle nor playing; -1 when all are busy.
    virtual int32_t FindFreeAudioSourceIndex();
    virtual Engine::AudioSource* FindFreeAudioSource();

    // Played in place of a sample that yields no clip. May be null.
    const AudioClipPtr& DefaultSound() const { return m_DefaultSound; }
    void SetDefaultSound(AudioClipPtr clip) { m_DefaultSound = std::move(clip); }

    // Switches to the scene music, or to none while held, with a fade.
    void SceneChanged();
    // Nothing when `sample` already plays (the same asset, or both none). Else the playing music
    // fades out and `sample` fades in on the other source over m_FadeTime (at once when
    // `instant`). A fade still running on a source is cancelled when the source is reused, so a
    // quick second switch never cuts the newer music.
    void SwitchMusic(const AudioSamplePtr& sample, bool instant);
    void StopMusic(float time);
    void PlayMusic(const AudioSamplePtr& sample, float time);
    // Mute or unmute the sources; muted sources keep playing, fading and holding their slots.
    void ApplyMusicAllowed(bool allowed);
    void ApplySoundAllowed(bool allowed);

    // For tests and tools: the sources and what plays.
    Engine::AudioSource* SoundSource(int32_t index) const;
    int32_t SoundSourceCount() const { return static_cast<int32_t>(soundSources.size()); }
    // The source that plays (or fades in) the current music, and the one that takes the next.
    Engine::AudioSource* CurrentMusicSource() const { return currentMusicSource.Get(); }
    Engine::AudioSource* WaitingMusicSource() const { return waitingMusicSource.Get(); }
    const AudioSamplePtr& CurrentMusicSample() const { return currentMusicSample; }

protected:
    // Adds the two music sources (looping) and the sound slots, then applies the sound switch and
    // the music switch. Chooses no music: that follows the next scene or hold change.
    Engine::Routine OnInitialize() override;

private:
    Engine::AudioSource* AddSource(int32_t priority, bool loop);
    // Starts `fade` on a music source after cancelling the fade still running there; an empty
    // routine only cancels.
    void StartFade(const Engine::Handle<Engine::AudioSource>& source, Engine::Routine fade);
    // Over `time` seconds of game time, the volume rises from 0 (starting the source) to 1 along
    // 3s^2 - 2s^3, or falls from 1 to 0 and the source stops.
    Engine::Routine Fade(Engine::Handle<Engine::AudioSource> source, float time, bool in);

    AudioClipPtr m_DefaultSound;
    std::vector<Engine::Handle<Engine::AudioSource>> soundSources;
    // One entry per slot: the handle that reserved it; empty or expired when none.
    std::vector<std::weak_ptr<AudioHandle>> soundHandles;
    std::array<Engine::Handle<Engine::AudioSource>, 2> musicSources;
    // The fade running on each of musicSources, if any.
    std::array<Engine::RoutineHandle, 2> musicFades;
    Engine::Handle<Engine::AudioSource> currentMusicSource;
    Engine::Handle<Engine::AudioSource> waitingMusicSource;
    AudioSamplePtr currentMusicSample;

    // The music plays only while this is true.
    static inline bool inScene = false;
    static inline std::vector<Engine::Handle<AudioScene>> currentScenes;
};

}  // namespace VL::AudioSystem
