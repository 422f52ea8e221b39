/*
 * Checks how the desktop device describes the computer and switches the screensaver. The two text
 * parsers are static and take the file's content as a string, so they are tested on fixed samples,
 * while Info is read from the running machine and gets looser checks.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/desktop/DesktopDevice.h"

using Desktop::DesktopDevice;

namespace {

TEST(DesktopDeviceTest, SystemFilesAreReadForTheirOneField) {
    // The first "model name" line wins, with or without a tab before the colon. A line that says
    // just "model" must not match, and a text without the field gives an empty string.
    const std::vector<std::pair<std::string, std::string>> cpu = {
        {"processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz\n"
         "processor\t: 1\nmodel name\t: second\n",
         "Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz"},
        {"model name:AMD EPYC", "AMD EPYC"},
        {"processor : 0\nmodel\t: 142\n", ""},
        {"", ""},
    };
    for (const auto& [text, model] : cpu) EXPECT_EQ(DesktopDevice::CpuModelFromCpuInfo(text), model) << text;

    // Double, single or no quotes around the value are accepted and removed. NAME alone is not
    // used in place of PRETTY_NAME.
    const std::vector<std::pair<std::string, std::string>> os = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"PRETTY_NAME='Arch Linux'", "Arch Linux"},
        {"PRETTY_NAME=Alpine", "Alpine"},
        {"NAME=Only", ""},
    };
    for (const auto& [text, name] : os) EXPECT_EQ(DesktopDevice::PrettyNameFromOsRelease(text), name) << text;
}

TEST(DesktopDeviceTest, InfoDescribesThisComputerAsADesktopWithoutInstaller) {
    DesktopDevice device("0.1.0");
    device.SetGraphicsDeviceName("opengl");
    const Engine::DeviceInfo info = device.Info();
    EXPECT_EQ(info.deviceType, Engine::DeviceType::Desktop);
    EXPECT_EQ(info.installerName, "");
    EXPECT_EQ(info.appVersion, "0.1.0");
    EXPECT_EQ(info.graphicsDeviceName, "opengl");
    EXPECT_TRUE(info.operatingSystem.starts_with("Linux ")) << info.operatingSystem;
    // Memory and processor count depend on the machine running the test, so they are only required
    // to be positive.
    EXPECT_GT(info.systemMemorySize, 0);
    EXPECT_GT(info.processorCount, 0);
    EXPECT_EQ(DesktopDevice("x").Info().graphicsDeviceName, "none") << "no window has told it a renderer";
}

TEST(DesktopDeviceTest, ScreenNeverSleepsSwitchesSdlsScreensaver) {
    // SDL reads this variable when the video subsystem starts, so it must be set before the init
    // call; the dummy driver needs no display.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // SDL 2 disables the screensaver by default when video starts, so the system's behaviour has
    // to be allowed before the init.
    DesktopDevice::AllowSystemScreenSaver();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    EXPECT_TRUE(DesktopDevice::SystemScreenSaverEnabled()) << "the system's time-out applies by default";
    DesktopDevice device("0.1.0");
    device.SetScreenNeverSleep(true);
    EXPECT_FALSE(DesktopDevice::SystemScreenSaverEnabled());
    device.SetScreenNeverSleep(false);
    EXPECT_TRUE(DesktopDevice::SystemScreenSaverEnabled());
    device.SetScreenNeverSleep(true);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
