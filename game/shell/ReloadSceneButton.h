#pragma once
#include "engine/core/Component.h"

// The battle's way back out: found by the match director under the named object
// "ReloadSceneButton".
class ReloadSceneButton : public Engine::Component {
public:
    // With the meta hub initialised, requests the meta scene at Default priority with a fresh
    // ArenaResultContext; before that, reloads the active scene at once through the engine,
    // without the loader or its display. Either way every movement line is hidden.
    void ReloadScene();
};
