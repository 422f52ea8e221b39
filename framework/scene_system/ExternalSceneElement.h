#pragma once
#include "engine/core/Component.h"

namespace VL::SceneSystem {

// Marks a root object of an external scene as one to merge into the scene that loads it (see
// ExternalSceneLoader). When the scene is opened by itself rather than merged, its start step
// turns the interface's input event system on if there is none yet, so that the scene can be
// used on its own.
class ExternalSceneElement : public Engine::Component {
public:
    // Parented under the loader's root: keep the world placement (true) or the local values.
    bool worldPositionStays = false;
    // Moved into the main scene as a top-level object, not parented.
    bool loadAsRoot = false;
    // False once a loader has taken the object.
    bool standalone = true;

    // The loader has taken the object.
    void OnLoaded() { standalone = false; }

    void Start() override;
};

}  // namespace VL::SceneSystem
