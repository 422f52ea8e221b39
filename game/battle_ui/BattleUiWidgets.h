#pragma once
#include "engine/tween/Sequence.h"

// The few calls the battle's windows make into widgets and views of the meta game. The meta
// game's classes implement them (the car card, the slide panel, the settings window); until
// they land, a window whose field is unset skips the step that needs it.

// A car card of the win window: its animation from the experience it had before the fight to
// what it has now, built when asked.
class IAnimatedExpCard {
public:
    virtual ~IAnimatedExpCard() = default;
    // The card's animation, not yet started; an empty sequence when it has nothing to show.
    virtual Engine::Sequence CreateSequence() = 0;
};

// A panel that slides in and out: SlidePanel of the meta game's widgets (game/meta_ui), which
// sits above the battle's interface and so is reached through this.
class ISlidePanel {
public:
    virtual ~ISlidePanel() = default;
    virtual void SetVisible(bool value, bool animate) = 0;
    // How long the show takes, its delay included, in seconds.
    virtual float ShowAnimationTime() const = 0;
};

// Opens the settings pop-up above the current window, animated, without a context.
class ISettingsWindow {
public:
    virtual ~ISettingsWindow() = default;
    virtual void Open() = 0;
};
