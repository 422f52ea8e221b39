#pragma once
#include "engine/core/Component.h"

// A button action that leaves for the meta scene.
class SwitchToMeta : public Engine::Component {
public:
    // Requests the meta scene at Default priority without a context once the scene loader is
    // initialised; ignored before that.
    void ShowMetaScene();
};
