#pragma once
#include "engine/core/Component.h"

// A button action kept for the level-picker button; the game has no level-picker scene, so
// it does nothing.
class SwitchToLevelPicker : public Engine::Component {
public:
    void ShowLevelPickerScene() {}
};
