/*
 * Forwards device calls to one process-wide installed device, or answers with defaults when there
 * is none. The screen-sleep choice is stored beside the device, not in it, so it survives a change
 * of device.
 */
#include "engine/platform/Device.h"

#include <utility>

namespace Engine {
namespace {

struct DeviceState {
    std::shared_ptr<IDevice> device;
    bool neverSleep = false;
};

DeviceState& State() {
    static DeviceState state;
    return state;
}

}  // namespace

const char* DeviceTypeName(DeviceType type) {
    switch (type) {
        case DeviceType::Handheld: return "Handheld";
        case DeviceType::Console: return "Console";
        case DeviceType::Desktop: return "Desktop";
        // Leaves the switch, so a value outside the enum also ends at "Unknown".
        case DeviceType::Unknown: break;
    }
    return "Unknown";
}

DeviceInfo Device::Info() {
    if (const auto& device = State().device) return device->Info();
    DeviceInfo info;
    info.systemLanguage = SystemLanguageFromEnvironment();
    return info;
}

void Device::SetScreenNeverSleep(bool neverSleep) {
    DeviceState& state = State();
    state.neverSleep = neverSleep;
    if (state.device) state.device->SetScreenNeverSleep(neverSleep);
}

bool Device::ScreenNeverSleeps() { return State().neverSleep; }

std::shared_ptr<IDevice> Device::SetDevice(std::shared_ptr<IDevice> device) {
    DeviceState& state = State();
    auto previous = std::exchange(state.device, std::move(device));
    // Only the new device is told the switch; the old one goes back to the caller without a
    // further call.
    if (state.device) state.device->SetScreenNeverSleep(state.neverSleep);
    return previous;
}

}  // namespace Engine
