#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

// The auto-play toggle: while on, the allies cast their specials by themselves. Once the battle
// settings and the match director are initialised it shows the flag's picture; it deactivates
// its object when the battle settings forbid automatic specials for allies (when told to) or,
// when told to, in the tutorial scene.
class AutoPlayToggleButton : public Engine::Component {
public:
    static constexpr const char* DisabledInSettingsWarning = "Can not toggle auto play - disabled in game settings.";

    const Engine::Sprite* m_activeSprite = nullptr;
    const Engine::Sprite* m_inactiveSprite = nullptr;
    // The image showing the picture; when unset, the image on the same object.
    Engine::Handle<Engine::Image> m_image;
    bool m_deactivateIfAutoPlayDisabledInSettings = true;
    bool m_disableInTutorial = false;

    // Flips the director's auto-play flag and the picture; only warns when the battle settings
    // forbid automatic specials for allies.
    void ToggleAutoPlay();
    // The active picture while auto-play is on, the inactive one otherwise.
    void SetSprite();

    void Start() override;

private:
    Engine::Routine WaitAndShow();
};
