/*
 * Checks the device statics with no device, with a fake one and with one that records its calls.
 * The installed device and the sleep switch are shared by the whole process, so tests that change
 * them keep the previous device, put it back at the end and leave the switch off.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/Device.h"
#include "support/FakeDevice.h"

using namespace Engine;

namespace {

TEST(DeviceTest, WithoutADeviceInfoIsUnknownAndTheSleepSwitchIsRemembered) {
    const auto previous = Device::SetDevice(nullptr);
    const DeviceInfo info = Device::Info();
    EXPECT_EQ(info.deviceType, DeviceType::Unknown);
    EXPECT_EQ(info.installerName, "");
    EXPECT_EQ(info.operatingSystem, "");
    Device::SetScreenNeverSleep(true);
    EXPECT_TRUE(Device::ScreenNeverSleeps());
    {
        TestSupport::FakeDevice device;
        // The switch is already on here, yet the fake's record starts empty, so the two entries
        // below come from the two calls alone.
        EXPECT_TRUE(device.ScreenSwitches().empty());
        Device::SetScreenNeverSleep(false);
        Device::SetScreenNeverSleep(true);
        EXPECT_EQ(device.ScreenSwitches(), (std::vector<bool>{false, true}));
        // The change shows in the next Device::Info(), so the answer comes from the device on each
        // call and is not cached.
        device.Info().graphicsDeviceName = "Other GPU";
        EXPECT_EQ(Device::Info().graphicsDeviceName, "Other GPU");
        EXPECT_EQ(Device::Info().deviceType, DeviceType::Desktop);
    }
    Device::SetScreenNeverSleep(false);
    EXPECT_FALSE(Device::ScreenNeverSleeps());
    Device::SetDevice(previous);
}

TEST(DeviceTest, InstalledDeviceTakesTheSwitchAlreadyAsked) {
    const auto previous = Device::SetDevice(nullptr);
    Device::SetScreenNeverSleep(true);
    struct Recording final : IDevice {
        std::vector<bool> switches;
        DeviceInfo Info() const override { return {}; }
        void SetScreenNeverSleep(bool neverSleep) override { switches.push_back(neverSleep); }
    };
    auto device = std::make_shared<Recording>();
    // Installing must pass on the setting asked for earlier, or a request made before any device
    // existed would be lost.
    Device::SetDevice(device);
    EXPECT_EQ(device->switches, std::vector<bool>{true});
    Device::SetDevice(nullptr);
    Device::SetScreenNeverSleep(false);
    Device::SetDevice(previous);
}

TEST(DeviceTest, TypeNames) {
    EXPECT_STREQ(DeviceTypeName(DeviceType::Desktop), "Desktop");
    EXPECT_STREQ(DeviceTypeName(DeviceType::Handheld), "Handheld");
    EXPECT_STREQ(DeviceTypeName(DeviceType::Console), "Console");
    EXPECT_STREQ(DeviceTypeName(DeviceType::Unknown), "Unknown");
}

}  // namespace
