#pragma once

// The battle tutorial's runner as the match director sees it. A component implementing this
// anywhere in the arena when the director initialises hands the battle to the tutorial: the
// director then runs no waves of its own, never decides a win or a loss, and reports every wave
// as coming from the back; the tutorial spawns and releases the cars itself.
class IGameplayTutorial {
public:
    virtual ~IGameplayTutorial() = default;
};
