#pragma once

// Constants the battle, its presentation and the tutorials share.
class GameplayConsts {
public:
    // The tween id of every tween that must stand still during a complete match pause; the
    // match director pauses and resumes all tweens with this id together.
    static constexpr int GAMEPLAY_PAUSABLE_TWEEN = 89891;
};
