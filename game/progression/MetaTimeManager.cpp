#include "game/progression/MetaTimeManager.h"

#include <chrono>

void MetaTimeManager::Describe(VL::MetaSystem::MetaClassBuilder<MetaTimeManager>&) {}

VL::MetaSystem::DateTime MetaTimeManager::DeviceUtc() {
    // Ticks of 100 ns from 01/01/0001 to the Unix epoch.
    constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const int64_t ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100;
    return VL::MetaSystem::DateTime{kUnixEpochTicks + ticks};
}
