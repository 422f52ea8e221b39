/*
 * Registers a scene with the manager on enabling and removes it on disabling.
 */
#include "framework/audio_system/AudioScene.h"

#include "framework/audio_system/AudioManager.h"

namespace VL::AudioSystem {

int32_t AudioScene::CompareTo(const AudioScene& other) const {
    // Compares instead of subtracting, which could overflow for priorities far apart.
    return m_Priority < other.m_Priority ? -1 : (m_Priority > other.m_Priority ? 1 : 0);
}

void AudioScene::OnEnable() { AudioManager::AddScene(this); }

void AudioScene::OnDisable() { AudioManager::RemScene(this); }

}  // namespace VL::AudioSystem
