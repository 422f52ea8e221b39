#pragma once
#include "engine/core/Component.h"

// The skip button. In the tutorial scene it ends the battle tutorial: time back to normal, every
// window closed at once, the tutorial marked completed and saved, and the meta scene asked for
// (at priority Tutorial, with the loader's result context passed on). In any other battle it
// ends the match at once with the given side as the winner, skipping the end sequence's waits.
class SkipMatchButton : public Engine::Component {
public:
    void SkipMatch(bool allyWin);
};
