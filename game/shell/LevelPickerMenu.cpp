/*
 * Subscribes to the play button's click once, in Start, so a button set later stays unconnected.
 */
#include "game/shell/LevelPickerMenu.h"

#include "game/shell/SceneLoader.h"

void LevelPickerMenu::Start() {
    if (Engine::Button* button = m_playButton.Get()) button->OnClick().Add(this, &LevelPickerMenu::Play);
}

void LevelPickerMenu::Play() { SceneLoader::Instance()->SwitchToArena(SceneLoader::Priority::Default); }
