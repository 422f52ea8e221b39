/*
 * Routes time queries to one replaceable clock object, which starts as the system's. The installed
 * pointer is never null, so the queries use it unchecked.
 */
#include "engine/platform/WallClock.h"

#include <ctime>
#include <utility>

namespace Engine {
namespace {

class SystemWallClock final : public IWallClock {
public:
    WallTime UtcNow() const override { return std::chrono::system_clock::now(); }
    WallTime LocalNow() const override {
        const WallTime now = std::chrono::system_clock::now();
        const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
        std::tm local{};
        // When the zone cannot be worked out, local time falls back to UTC.
        if (!localtime_r(&seconds, &local)) return now;
        // The offset is in seconds east of UTC: 3600 moves 12:00 to 13:00. Adding it to now keeps
        // the fraction of a second that time_t drops.
        return now + std::chrono::seconds(local.tm_gmtoff);
    }
};

std::shared_ptr<IWallClock>& Installed() {
    static std::shared_ptr<IWallClock> clock = WallClock::SystemClock();
    return clock;
}

}  // namespace

std::shared_ptr<IWallClock> WallClock::SystemClock() {
    static const std::shared_ptr<IWallClock> system = std::make_shared<SystemWallClock>();
    return system;
}

WallTime WallClock::UtcNow() { return Installed()->UtcNow(); }
WallTime WallClock::LocalNow() { return Installed()->LocalNow(); }

std::shared_ptr<IWallClock> WallClock::SetClock(std::shared_ptr<IWallClock> clock) {
    return std::exchange(Installed(), clock ? std::move(clock) : SystemClock());
}

}  // namespace Engine
