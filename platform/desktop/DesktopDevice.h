#pragma once
#include <string>
#include <string_view>

#include "engine/platform/Device.h"

namespace Desktop {

// The desktop PC as an Engine::IDevice. Info() reads the operating system (uname and
// /etc/os-release), the processor (/proc/cpuinfo), the memory, the computer's product name,
// the system language (the environment) afresh on every call; the graphics device's name is
// the one the window set. The installer name is "" and the type Desktop.
//
// The screen-never-sleeps switch uses SDL's screensaver calls (DesktopScreenSaver.cpp) only
// once a window is to open: a headless run keeps the switch and calls no SDL. SDL itself
// keeps the screen awake whenever a window is open unless told otherwise, so
// AllowSystemScreenSaver must run before the window opens: then the system's sleep time-out
// applies until the game switches it off. Main thread.
class DesktopDevice final : public Engine::IDevice {
public:
    explicit DesktopDevice(std::string appVersion);

    // Lets the system's screensaver and sleep time-out work while the game's window is open,
    // and from now on applies the switch to SDL's screensaver. Call before SDL's video starts
    // (before the window opens).
    static void AllowSystemScreenSaver();
    // Whether the system's screensaver may start now (SDL's view; true without video).
    static bool SystemScreenSaverEnabled();

    Engine::DeviceInfo Info() const override;
    void SetScreenNeverSleep(bool neverSleep) override;
    // Applies the switch again; call once the window is open (SDL forgets it before). Nothing
    // before AllowSystemScreenSaver: without a window there is no screensaver to hold off.
    void ApplyScreenSleep();

    // The name of the renderer the window draws with ("opengl", "software").
    void SetGraphicsDeviceName(std::string name) { m_graphicsDeviceName = std::move(name); }

    // The "model name" of the first processor in the text of /proc/cpuinfo; "" when none.
    static std::string CpuModelFromCpuInfo(std::string_view cpuInfo);
    // PRETTY_NAME (quotes removed) from the text of /etc/os-release; "" when none.
    static std::string PrettyNameFromOsRelease(std::string_view osRelease);

private:
    // What ApplyScreenSleep calls: SDL's switch once AllowSystemScreenSaver ran, else none.
    static void (*s_screenSaver)(bool neverSleep);
    static void SwitchSdlScreenSaver(bool neverSleep);

    std::string m_appVersion;
    std::string m_graphicsDeviceName = "none";
    bool m_neverSleep = false;
};

}  // namespace Desktop
