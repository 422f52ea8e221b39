#pragma once
#include <functional>

#include "framework/meta_system/MetaClass.h"
#include "framework/meta_system/MetaComponent.h"
#include "framework/meta_system/MetaTime.h"

// The trusted clock of the progression, a meta component on the hub's object. For now it
// gives the device's UTC time; the network-time correction, the install time and the play
// time join it later without changing utcNow's callers.
class MetaTimeManager : public VL::MetaSystem::MetaComponent<MetaTimeManager> {
public:
    static void Describe(VL::MetaSystem::MetaClassBuilder<MetaTimeManager>& c);

    // The trusted UTC time.
    VL::MetaSystem::DateTime utcNow() const { return m_deviceClock ? m_deviceClock() : DeviceUtc(); }

    // The device's UTC clock.
    static VL::MetaSystem::DateTime DeviceUtc();
    // Replaces the device clock (tests wind their own); an empty function restores DeviceUtc.
    void SetDeviceClock(std::function<VL::MetaSystem::DateTime()> clock) { m_deviceClock = std::move(clock); }

private:
    std::function<VL::MetaSystem::DateTime()> m_deviceClock;
};
