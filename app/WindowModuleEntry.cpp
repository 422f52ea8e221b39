// The window module's entry (app/WindowModule.h): built into armored-lanes-window.so, not into
// the program.
#include <type_traits>

#include "app/Loops.h"
#include "app/WindowModule.h"
#include "platform/desktop/DesktopDevice.h"

extern "C" __attribute__((visibility("default"))) int ArmoredLanesRunWindowed(Engine::Runtime* runtime,
                                                                              const App::Options* options) {
    // Before SDL's video starts: the system's screensaver keeps working while the window is open.
    Desktop::DesktopDevice::AllowSystemScreenSaver();
    return App::RunWindowed(*runtime, *options);
}

static_assert(std::is_same_v<decltype(&ArmoredLanesRunWindowed), App::WindowModuleEntry>);
