#pragma once
#include <memory>
#include <vector>

#include "engine/platform/Device.h"

namespace TestSupport {

// Stands in for the device while it lives: Info() answers the DeviceInfo the test fills in
// (a desktop PC with fixed values to start with), and every screen-sleep switch is recorded.
// The device found at construction is put back at destruction.
class FakeDevice {
public:
    FakeDevice() : m_device(std::make_shared<Impl>()) {
        Engine::DeviceInfo& info = m_device->info;
        info.operatingSystem = "Linux 6.1.0 x86_64 (Test OS)";
        info.processorType = "Test CPU";
        info.processorCount = 4;
        info.systemMemorySize = 8192;
        info.graphicsDeviceName = "Test GPU";
        info.deviceModel = "Test PC";
        info.deviceType = Engine::DeviceType::Desktop;
        info.appVersion = "1.2.3";
        info.systemLanguage = Engine::SystemLanguage::English;
        m_previous = Engine::Device::SetDevice(m_device);
        m_device->screenSwitches.clear();
    }
    ~FakeDevice() { Engine::Device::SetDevice(std::move(m_previous)); }
    FakeDevice(const FakeDevice&) = delete;
    FakeDevice& operator=(const FakeDevice&) = delete;

    // What Engine::Device::Info() answers; change it freely.
    Engine::DeviceInfo& Info() { return m_device->info; }
    // Every value passed to SetScreenNeverSleep since construction, in order.
    const std::vector<bool>& ScreenSwitches() const { return m_device->screenSwitches; }

private:
    struct Impl final : Engine::IDevice {
        Engine::DeviceInfo info;
        std::vector<bool> screenSwitches;
        Engine::DeviceInfo Info() const override { return info; }
        void SetScreenNeverSleep(bool neverSleep) override { screenSwitches.push_back(neverSleep); }
    };
    std::shared_ptr<Impl> m_device;
    std::shared_ptr<Engine::IDevice> m_previous;
};

}  // namespace TestSupport
