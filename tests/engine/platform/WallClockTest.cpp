/*
 * Checks that the time source behind WallClock can be swapped. A fake clock answers for UTC and
 * local time while it is in scope and the system clock returns when it goes; the system's local
 * time must then be UTC plus a plausible zone offset.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "engine/platform/WallClock.h"
#include "support/FakeWallClock.h"

using namespace Engine;
using namespace std::chrono_literals;

namespace {

TEST(WallClockTest, FakeClockGivesItsUtcAndLocalTimeAndIsRemovedAfterwards) {
    {
        TestSupport::FakeWallClock clock;
        clock.SetUtc(TestSupport::FakeWallClock::FromUnixSeconds(1718452800));  // 2024-06-15 12:00:00 UTC
        clock.SetLocalOffset(2h);
        EXPECT_EQ(WallClock::UtcNow().time_since_epoch(), std::chrono::seconds(1718452800));
        EXPECT_EQ(WallClock::LocalNow() - WallClock::UtcNow(), 2h);
        clock.Advance(90s);
        EXPECT_EQ(WallClock::UtcNow().time_since_epoch(), std::chrono::seconds(1718452890));
        clock.SetLocalOffset(-5h);
        EXPECT_EQ(WallClock::LocalNow() - WallClock::UtcNow(), -5h);
    }
    const auto system = std::chrono::system_clock::now();
    EXPECT_LT(std::chrono::abs(WallClock::UtcNow() - system), 1h) << "the system clock is back";
}

TEST(WallClockTest, SystemClockLocalTimeIsUtcShiftedByAZoneOffset) {
    // Null selects the system clock. The clock that was set before is kept and put back at the
    // end, so the test leaves the shared setting as it found it.
    const auto previous = WallClock::SetClock(nullptr);
    const auto utc = WallClock::UtcNow();
    // The two readings are taken moments apart, so their difference is rounded to minutes before
    // it is tested for whole quarter hours.
    const auto offset = std::chrono::round<std::chrono::minutes>(WallClock::LocalNow() - utc);
    EXPECT_LE(std::chrono::abs(offset), 14h);
    EXPECT_EQ(offset.count() % 15, 0) << "zones are whole quarter hours from UTC";
    WallClock::SetClock(previous);
}

}  // namespace
