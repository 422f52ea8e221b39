#pragma once
#include <chrono>
#include <memory>

namespace Engine {

// A moment on the wall clock: time since 1970-01-01 00:00:00.
using WallTime = std::chrono::system_clock::time_point;

// The device's wall clock, which the player may set to anything. Tests install a fake
// (tests/support/FakeWallClock.h).
class IWallClock {
public:
    virtual ~IWallClock() = default;
    // The current time in UTC.
    virtual WallTime UtcNow() const = 0;
    // The current time as the device's local clock shows it: UTC plus the local zone's offset
    // (daylight saving included) at this moment, on the same scale.
    virtual WallTime LocalNow() const = 0;
};

// The wall clock the game reads: the system's own unless another was installed. Main thread.
class WallClock {
public:
    static WallTime UtcNow();
    static WallTime LocalNow();
    // Installs clock and returns the one it replaces; null puts the system clock back.
    static std::shared_ptr<IWallClock> SetClock(std::shared_ptr<IWallClock> clock);
    // The system's clock: std::chrono::system_clock and the C library's local time zone.
    static std::shared_ptr<IWallClock> SystemClock();
};

}  // namespace Engine
