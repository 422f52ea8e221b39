/*
 * Steps the runtime by the same 1/60 second each time, so a headless run covers equal game time
 * per frame however fast it goes.
 */
#include <chrono>
#include <thread>

#include "app/Loops.h"

namespace App {

int RunHeadless(Engine::Runtime& runtime, const Options& options) {
    const float frame = 1.0f / kTargetFrameRate;
    for (long i = 0; (options.frames < 0 || i < options.frames) && !runtime.QuitRequested(); ++i) {
        runtime.Step(frame);
        if (options.realTime) std::this_thread::sleep_for(std::chrono::duration<float>(frame));
    }
    return runtime.ExitStatus();
}

}  // namespace App
