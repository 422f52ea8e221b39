#pragma once
#include "engine/core/Component.h"

// A control handler that asks the scene loader for the tutorial scene (at priority Default);
// meant to be bound to a button.
class TutorialSwitch : public Engine::Component {
public:
    void SwitchToTutorial();
};
