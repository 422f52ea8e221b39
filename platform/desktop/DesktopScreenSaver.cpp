// The SDL half of DesktopDevice, which only a run that opens the window calls.
#include <SDL.h>

#include "platform/desktop/DesktopDevice.h"

namespace Desktop {

void DesktopDevice::AllowSystemScreenSaver() {
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    s_screenSaver = &SwitchSdlScreenSaver;
}

bool DesktopDevice::SystemScreenSaverEnabled() { return SDL_IsScreenSaverEnabled() == SDL_TRUE; }

void DesktopDevice::SwitchSdlScreenSaver(bool neverSleep) {
    if (neverSleep)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

}  // namespace Desktop
