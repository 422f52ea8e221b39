#pragma once
#include <memory>
#include <string>

#include "engine/platform/SystemLanguage.h"

namespace Engine {

// What kind of device the game runs on.
enum class DeviceType { Unknown, Handheld, Console, Desktop };

// "Unknown", "Handheld", "Console" or "Desktop".
const char* DeviceTypeName(DeviceType type);

// What the device says about itself. The screen's size and density are Engine::Screen's.
struct DeviceInfo {
    // The operating system, as one line of text ("Linux 6.1.0-18-amd64 x86_64 (Debian GNU/Linux 12)").
    std::string operatingSystem;
    // The processor's model name; "" when unknown.
    std::string processorType;
    int processorCount = 0;
    // Main memory in megabytes.
    int systemMemorySize = 0;
    // The name of the graphics device the game draws with; "" when unknown.
    std::string graphicsDeviceName;
    // The device's model ("" when unknown); on a desktop, the computer's product name.
    std::string deviceModel;
    DeviceType deviceType = DeviceType::Unknown;
    // The game's version text.
    std::string appVersion;
    // The package name of the store or tool that installed the game; "" when there is none,
    // which is always so on a desktop.
    std::string installerName;
    SystemLanguage systemLanguage = SystemLanguage::Unknown;
};

// The device services behind Device. The desktop backend implements it
// (platform/desktop/DesktopDevice.h); tests install tests/support/FakeDevice.h.
class IDevice {
public:
    virtual ~IDevice() = default;
    // Read fresh on every call (a caller may keep the copy).
    virtual DeviceInfo Info() const = 0;
    // True: the screen never dims or sleeps while the game runs; false: the system's own
    // sleep time-out applies again.
    virtual void SetScreenNeverSleep(bool neverSleep) = 0;
};

// The device the game runs on. Without an installed device, Info() gives a DeviceInfo of
// unknown values (the system language from the environment) and the screen-sleep switch is
// only remembered. Main thread.
class Device {
public:
    static DeviceInfo Info();
    // Passes the switch to the device and remembers it (ScreenNeverSleeps).
    static void SetScreenNeverSleep(bool neverSleep);
    // The last value given to SetScreenNeverSleep; false until then.
    static bool ScreenNeverSleeps();
    // Installs device and returns the one it replaces; null returns to none. The remembered
    // screen-sleep switch is passed to the new device.
    static std::shared_ptr<IDevice> SetDevice(std::shared_ptr<IDevice> device);
};

}  // namespace Engine
