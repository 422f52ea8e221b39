#pragma once
#include "engine/core/Routine.h"

// Ends once the scene's manager T is initialised, or at once when the scene has none, or when
// the one it had goes. Unlike T::WaitUntilInitialized it never creates a manager: a HUD part
// must not conjure up the battle's managers in a scene (or a test) that runs without them.
template <class T>
Engine::Routine WaitForManager() {
    while (T::Instantiated() && !T::Initialized()) co_await Engine::NextFrame();
}
