#pragma once
#include <memory>
#include <string>

#include "engine/core/Runtime.h"

namespace App {

// The desktop's services behind the engine's platform interfaces (HTTP, device, open URL, UDP sockets),
// installed for the program's run: the HTTP client is polled in the input stage of every
// frame. Without the desktop backend in the build the engine's own defaults stay. The wall
// clock, the main-thread queue and the install id need nothing from the platform.
class PlatformServices {
public:
    explicit PlatformServices(Engine::Runtime& runtime);
    ~PlatformServices();
    PlatformServices(const PlatformServices&) = delete;
    PlatformServices& operator=(const PlatformServices&) = delete;

    // The services of the run, or null outside it.
    static PlatformServices* Current();
    // Once the window is open: the name of the renderer it draws with, and the screen-sleep
    // switch applied again (SDL forgets it until its video starts).
    void WindowOpened(const std::string& rendererName);

private:
    struct Parts;
    Engine::Runtime& m_runtime;
    std::unique_ptr<Parts> m_parts;
};

}  // namespace App
