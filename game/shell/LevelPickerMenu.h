#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"

// A developer menu that starts the arena directly.
class LevelPickerMenu : public Engine::Component {
public:
    // The play button (optional).
    void SetPlayButton(Engine::Button* button) { m_playButton = button; }

    // Makes the play button request the arena at Default priority, without a context.
    void Start() override;

private:
    void Play();

    Engine::Handle<Engine::Button> m_playButton;
};
