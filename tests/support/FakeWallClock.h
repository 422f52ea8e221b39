#pragma once
#include <chrono>
#include <memory>

#include "engine/platform/WallClock.h"

namespace TestSupport {

// Stands in for the device's wall clock while it lives: UTC and the local zone's offset are
// whatever the test sets, and time moves only when the test moves it. The clock found at
// construction is put back at destruction.
class FakeWallClock {
public:
    // Starts at 2024-01-01 00:00:00 UTC in a zone at UTC.
    FakeWallClock() : m_clock(std::make_shared<Clock>()) { m_previous = Engine::WallClock::SetClock(m_clock); }
    ~FakeWallClock() { Engine::WallClock::SetClock(std::move(m_previous)); }
    FakeWallClock(const FakeWallClock&) = delete;
    FakeWallClock& operator=(const FakeWallClock&) = delete;

    static Engine::WallTime FromUnixSeconds(long long seconds) { return Engine::WallTime(std::chrono::seconds(seconds)); }

    void SetUtc(Engine::WallTime utc) { m_clock->utc = utc; }
    void Advance(std::chrono::system_clock::duration by) { m_clock->utc += by; }
    // The local zone's offset from UTC (+2 h for central European summer time).
    void SetLocalOffset(std::chrono::seconds offset) { m_clock->offset = offset; }

private:
    struct Clock final : Engine::IWallClock {
        Engine::WallTime utc = FromUnixSeconds(1704067200);
        std::chrono::seconds offset{0};
        Engine::WallTime UtcNow() const override { return utc; }
        Engine::WallTime LocalNow() const override { return utc + offset; }
    };
    std::shared_ptr<Clock> m_clock;
    std::shared_ptr<Engine::IWallClock> m_previous;
};

}  // namespace TestSupport
