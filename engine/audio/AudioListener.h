#pragma once
#include "engine/core/Component.h"

namespace Engine {

// The ear of the scene. The component marks where the listener is (a camera, usually); the
// global volume and pause act on every source of the current runtime, whether or not a
// listener component exists.
class AudioListener : public Component {
public:
    // Multiplies the volume of every voice; 0..1, clamped. 1 without a runtime.
    static float Volume();
    static void SetVolume(float volume);
    // Holds every source that does not ignore the listener's pause; their time stands still.
    static bool Pause();
    static void SetPause(bool paused);
};

}  // namespace Engine
