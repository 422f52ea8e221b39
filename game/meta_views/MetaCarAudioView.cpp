/*
 * Compares the car's level at each change with the one stored at binding or at the previous
 * change, and plays the sound on a rise.
 */
#include "game/meta_views/MetaCarAudioView.h"

#include "framework/audio_system/AudioManager.h"

void MetaCarAudioView::OnObjectChanged() {
    MetaCarView::OnObjectChanged();
    if (const MetaCar* car = GetObject()) m_LastLevel = car->carLevel();
}

void MetaCarAudioView::OnChanged() {
    MetaCarView::OnChanged();
    const MetaCar* car = GetObject();
    if (!car) return;
    if (car->carLevel() > m_LastLevel) VL::AudioSystem::AudioManager::PlayOnce(m_LevelUpSound);
    m_LastLevel = car->carLevel();
}
