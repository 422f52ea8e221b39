/*
 * Plays music on two sources that swap roles, and sounds on a fixed set of slots. Scene and hold
 * changes arrive through static calls, which update process-wide state first and then let an
 * initialised manager re-evaluate it through SceneChanged and SwitchMusic. A switch fades out the
 * current source, starts the new sample on the waiting one and swaps the two. A sound picks its
 * clip, finds a slot that is neither reserved nor playing, and sets up the source before starting
 * it. The lists soundSources and soundHandles run in parallel and share the slot index.
 */
#include "framework/audio_system/AudioManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Preferences.h"
#include "framework/utils/ListExtensions.h"
#include "framework/audio_system/AudioHandle.h"
#include "framework/audio_system/AudioScene.h"

namespace VL::AudioSystem {
namespace {

// Eases a fade: for s from 0 to 1 the result also runs from 0 to 1, with no slope at either end.
// For example, 0.25 gives 0.1875 - 0.03125 = 0.15625.
float SmoothStep(float s) { return 3.0f * s * s - 2.0f * s * s * s; }

bool ReadSwitch(const char* pref) { return Engine::Preferences::GetInt(pref, 1) > 0; }

void WriteSwitch(const char* pref, bool allowed) {
    Engine::Preferences::SetInt(pref, allowed ? 1 : 0);
    Engine::Preferences::Save();
}

// Scenes by priority; the registry holds only live scenes when it is searched.
int32_t CompareScenes(const Engine::Handle<AudioScene>& left, const Engine::Handle<AudioScene>& right) {
    // Both handles are dereferenced unchecked, so dead entries must be erased before a search.
    return left.Get()->CompareTo(*right.Get());
}

}  // namespace

bool AudioManager::MusicAllowed() { return ReadSwitch(MusicAllowedPref); }

void AudioManager::SetMusicAllowed(bool allowed) {
    WriteSwitch(MusicAllowedPref, allowed);
    // Without a manager the stored preference is enough, because OnInitialize reads it and applies
    // it to the new sources.
    if (Initialized()) Instance()->ApplyMusicAllowed(allowed);
}

bool AudioManager::SoundAllowed() { return ReadSwitch(SoundAllowedPref); }

void AudioManager::SetSoundAllowed(bool allowed) {
    WriteSwitch(SoundAllowedPref, allowed);
    if (Initialized()) Instance()->ApplySoundAllowed(allowed);
}

bool AudioManager::HoldMusic() { return !inScene; }

void AudioManager::SetHoldMusic(bool hold) {
    inScene = !hold;
    if (Initialized()) Instance()->SceneChanged();
}

void AudioManager::PlayOnce(const AudioSamplePtr& sample) {
    // The quit check stands before Instance, which would otherwise create a manager during
    // shutdown.
    if (!sample || sample->IsMuted() || IsApplicationQuiting()) return;
    Instance()->PlaySound(sample);
}

void AudioManager::PlayOnce(const AudioSamplePtr& sample, float pitch) {
    if (!sample || sample->IsMuted() || IsApplicationQuiting()) return;
    Instance()->PlaySound(sample, pitch);
}

std::shared_ptr<AudioHandle> AudioManager::Play(const AudioSamplePtr& sample) {
    if (!sample || sample->IsMuted() || IsApplicationQuiting()) return nullptr;
    return Instance()->PlaySoundWithHandle(sample);
}

void AudioManager::AddScene(AudioScene* scene) {
    if (!scene) return;
    // Must run before the search, since CompareScenes dereferences each entry it visits.
    std::erase_if(currentScenes, [](const Engine::Handle<AudioScene>& registered) { return !registered; });
    const Engine::Handle<AudioScene> entry(scene);
    int32_t at = Utils::ListExtensions::BinarySearch(currentScenes, entry, CompareScenes);
    if (at >= 0) {
        Engine::Log::Error("AudioScene with priority " + std::to_string(scene->Priority()) + " already registered!");
    } else {
        // A negative result is the bitwise complement of the insertion position. Adding priority
        // 20 to scenes of 10 and 30 gives -2, and ~(-2) is 1, between the two.
        at = ~at;
    }
    currentScenes.insert(currentScenes.begin() + at, entry);
    if (Initialized()) Instance()->SceneChanged();
}

void AudioManager::RemScene(AudioScene* scene) {
    // Searched by handle and not by priority, so a scene sharing its priority with another still
    // removes its own entry.
    auto it = std::find(currentScenes.begin(), currentScenes.end(), Engine::Handle<AudioScene>(scene));
    if (it != currentScenes.end()) currentScenes.erase(it);
    if (Initialized()) Instance()->SceneChanged();
}

AudioSamplePtr AudioManager::GetSceneMusic() {
    // The list is sorted ascending, so walking it backwards meets the highest priority first;
    // scenes without music are passed over.
    for (auto it = currentScenes.rbegin(); it != currentScenes.rend(); ++it)
        if (AudioScene* scene = it->Get(); scene && scene->Music()) return scene->Music();
    return nullptr;
}

std::vector<AudioScene*> AudioManager::CurrentScenes() {
    std::vector<AudioScene*> scenes;
    for (const Engine::Handle<AudioScene>& entry : currentScenes)
        if (AudioScene* scene = entry.Get()) scenes.push_back(scene);
    return scenes;
}

void AudioManager::ResetForTests() {
    currentScenes.clear();
    inScene = false;
}

void AudioManager::PlaySound(const AudioSamplePtr& sample) {
    if (!sample) return;
    PlaySound(sample, sample->PickPitch());
}

void AudioManager::PlaySound(const AudioSamplePtr& sample, float pitch) {
    if (!sample) return;
    AudioClipPtr clip = sample->PickClip();
    if (!clip) {
        clip = m_DefaultSound;
        // The default clip replaces the requested pitch too, even one the caller passed
        // explicitly.
        pitch = 1.0f;
        if (!clip) return;
    }
    Engine::AudioSource* source = FindFreeAudioSource();
    if (!source) {
        Engine::Log::Warning(TooManySoundsWarning, GetGameObject());
        return;
    }
    source->SetClip(std::move(clip));
    source->SetPitch(pitch);
    source->SetLoop(false);
    source->SetVolume(sample->Volume());
    source->Play();
}

std::shared_ptr<AudioHandle> AudioManager::PlaySoundWithHandle(const AudioSamplePtr& sample) {
    if (!sample) return nullptr;
    // The clip is picked before the pitch; swapping these two lines would change which random
    // draws each of them gets. Both draw even when no slot turns out to be free.
    AudioClipPtr clip = sample->PickClip();
    float pitch = sample->PickPitch();
    if (!clip) {
        clip = m_DefaultSound;
        pitch = 1.0f;
        if (!clip) return nullptr;
    }
    const int32_t index = FindFreeAudioSourceIndex();
    if (index < 0) {
        Engine::Log::Warning(TooManySoundsWarning, GetGameObject());
        return nullptr;
    }
    Engine::AudioSource* source = SoundSource(index);
    auto handle = std::make_shared<AudioHandle>(index, sample, source, pitch);
    // The entry is weak, so the caller's pointer alone keeps the slot reserved. Storing a shared
    // pointer here would leave the slot taken after the caller dropped the handle.
    soundHandles[static_cast<std::size_t>(index)] = handle;
    source->SetClip(std::move(clip));
    source->SetPitch(pitch);
    source->SetLoop(sample->IsLooped());
    source->SetVolume(sample->Volume());
    source->Play();
    return handle;
}

void AudioManager::Detach(int32_t index) {
    if (index < 0 || index >= SoundSourceCount()) return;
    Engine::AudioSource* source = SoundSource(index);
    // A source left looping would keep playing and its slot would never be found free again.
    if (source && source->IsPlaying()) source->SetLoop(false);
    soundHandles[static_cast<std::size_t>(index)].reset();
}

int32_t AudioManager::FindFreeAudioSourceIndex() {
    for (int32_t i = 0; i < SoundSourceCount(); ++i) {
        const bool reserved = !soundHandles[static_cast<std::size_t>(i)].expired();
        Engine::AudioSource* source = SoundSource(i);
        if (!source) continue;
        // Both tests are needed: a reserved slot may be silent while its owner has it paused, and
        // a detached sound may still be playing its last pass.
        if (!reserved && !source->IsPlaying()) return i;
    }
    return -1;
}

Engine::AudioSource* AudioManager::FindFreeAudioSource() {
    const int32_t index = FindFreeAudioSourceIndex();
    return index < 0 ? nullptr : SoundSource(index);
}

Engine::AudioSource* AudioManager::SoundSource(int32_t index) const {
    if (index < 0 || index >= SoundSourceCount()) return nullptr;
    return soundSources[static_cast<std::size_t>(index)].Get();
}

void AudioManager::SceneChanged() { SwitchMusic(inScene ? GetSceneMusic() : nullptr, false); }

void AudioManager::SwitchMusic(const AudioSamplePtr& sample, bool instant) {
    // Compares the asset pointers, so enabling or disabling a scene that leaves the same music in
    // charge does not restart it.
    if (sample == currentMusicSample) return;
    const float time = instant ? 0.0f : m_FadeTime;
    // Stopping must come first: it acts on the current source, and PlayMusic then swaps the
    // sources. In the reverse order the new music would be the one faded out.
    StopMusic(time);
    PlayMusic(sample, time);
}

void AudioManager::StopMusic(float time) {
    if (!currentMusicSample) return;
    currentMusicSample.reset();
    if (time <= 0.0f) {
        // The empty routine cancels a running fade, which would otherwise go on changing the
        // volume of the stopped source.
        StartFade(currentMusicSource, {});
        if (Engine::AudioSource* source = currentMusicSource.Get()) source->Stop();
    } else {
        StartFade(currentMusicSource, Fade(currentMusicSource, time, false));
    }
}

void AudioManager::PlayMusic(const AudioSamplePtr& sample, float time) {
    if (!sample) return;
    currentMusicSample = sample;
    if (Engine::AudioSource* source = waitingMusicSource.Get()) {
        // An earlier fade-out leaves this source at volume 0, so an instant start needs the reset.
        // With a fade, Fade sets the volume back to 0 itself.
        source->SetVolume(1.0f);
        source->SetClip(sample->PickClip());
        if (time <= 0.0f) {
            StartFade(waitingMusicSource, {});
            source->Play();
        } else {
            StartFade(waitingMusicSource, Fade(waitingMusicSource, time, true));
        }
    }
    // With A on source 0, switching to B puts B on source 1 and makes source 0 the waiting one. A
    // quick switch to C then reuses source 0 and cancels what is left of A's fade-out.
    std::swap(currentMusicSource, waitingMusicSource);
}

void AudioManager::StartFade(const Engine::Handle<Engine::AudioSource>& source, Engine::Routine fade) {
    for (std::size_t i = 0; i < musicSources.size(); ++i) {
        if (musicSources[i] != source) continue;
        // Two fades on one source would both write its volume, and an old fade-out would stop the
        // source under the new music.
        StopRoutine(musicFades[i]);
        musicFades[i] = fade.Valid() ? StartRoutine(std::move(fade)) : Engine::RoutineHandle();
        return;
    }
}

// The handle is taken by value so that the coroutine keeps its own copy. A reference to
// currentMusicSource would point at the other source after the swap in PlayMusic.
Engine::Routine AudioManager::Fade(Engine::Handle<Engine::AudioSource> source, float time, bool in) {
    const double start = Engine::Time::ScaledTimeAsDouble();
    if (Engine::AudioSource* s = source.Get()) {
        s->SetVolume(in ? 0.0f : 1.0f);
        if (in) s->Play();
    }
    for (;;) {
        co_await Engine::NextFrame();
        // Looked up again after each wait, because the source may have been destroyed while the
        // routine was suspended.
        Engine::AudioSource* s = source.Get();
        if (!s) co_return;
        const double now = Engine::Time::ScaledTimeAsDouble();
        if (now < start + time) {
            // With a time of 1, a quarter second in gives rise 0.15625: the incoming source is at
            // that volume and the outgoing one at 0.84375.
            const float rise = SmoothStep(static_cast<float>((now - start) / time));
            s->SetVolume(in ? rise : 1.0f - rise);
            continue;
        }
        // Sets the exact end value, since the last frame before the end stops short of it.
        s->SetVolume(in ? 1.0f : 0.0f);
        if (!in) s->Stop();
        co_return;
    }
}

void AudioManager::ApplyMusicAllowed(bool allowed) {
    for (const Engine::Handle<Engine::AudioSource>& handle : musicSources)
        if (Engine::AudioSource* source = handle.Get()) source->SetMute(!allowed);
}

void AudioManager::ApplySoundAllowed(bool allowed) {
    for (const Engine::Handle<Engine::AudioSource>& handle : soundSources)
        if (Engine::AudioSource* source = handle.Get()) source->SetMute(!allowed);
}

Engine::AudioSource* AudioManager::AddSource(int32_t priority, bool loop) {
    auto* source = GetGameObject()->AddComponent<Engine::AudioSource>();
    source->SetPriority(priority);
    source->SetLoop(loop);
    source->SetPlayOnAwake(false);
    return source;
}

Engine::Routine AudioManager::OnInitialize() {
    musicSources[0] = AddSource(m_MusicPriority, true);
    musicSources[1] = AddSource(m_MusicPriority, true);
    currentMusicSource = musicSources[0];
    waitingMusicSource = musicSources[1];
    // A negative setting counts as no slots; cast to an unsigned size below, it would become a
    // huge number.
    const int32_t slots = std::max(m_MaxSounds, 0);
    soundSources.clear();
    for (int32_t i = 0; i < slots; ++i) soundSources.emplace_back(AddSource(m_SoundPriority, false));
    soundHandles.assign(static_cast<std::size_t>(slots), {});
    // The switches are applied after the sources exist, so changes made before start-up take
    // effect here.
    ApplySoundAllowed(SoundAllowed());
    ApplyMusicAllowed(MusicAllowed());
    return {};
}

}  // namespace VL::AudioSystem
