#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace VL::MetaSystem {

// A length of time in ticks of 100 nanoseconds, as the meta objects keep cheat offsets and
// play time. Its text form is [-][d.]hh:mm:ss[.fffffff]: days only when there are any, the
// fraction only when there is one, always with seven digits ("00:12:30", "1.02:03:04.5000000").
struct TimeSpan {
    static constexpr int64_t TicksPerMillisecond = 10'000;
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerDay = 864'000'000'000;

    int64_t ticks = 0;

    static TimeSpan FromSeconds(int64_t seconds) { return TimeSpan{seconds * TicksPerSecond}; }
    std::string ToText() const;
    // Reads the text form; nullopt when `text` is not in it or out of range.
    static std::optional<TimeSpan> Parse(std::string_view text);

    friend bool operator==(const TimeSpan&, const TimeSpan&) = default;
    friend auto operator<=>(const TimeSpan&, const TimeSpan&) = default;
};

// A date and time of day without time zone, in ticks of 100 nanoseconds since
// 01/01/0001 00:00:00 (the zero value), up to the end of the year 9999. Its text form is
// "MM/dd/yyyy HH:mm:ss" on the 24-hour clock, without fraction: reading the text back drops
// the fraction of a second.
struct DateTime {
    static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;

    int64_t ticks = 0;

    // nullopt when a part is out of range (month 13, February 30, hour 24, year 0 or 10000).
    static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                             int second = 0, int millisecond = 0);
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;

    std::string ToText() const;
    // Reads the text form; nullopt when `text` is not in it or names no valid date.
    static std::optional<DateTime> Parse(std::string_view text);

    friend bool operator==(const DateTime&, const DateTime&) = default;
    friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

}  // namespace VL::MetaSystem
