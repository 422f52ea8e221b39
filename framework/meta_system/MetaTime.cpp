/*
 * Converts time spans and dates between tick counts, calendar parts and text. Dates go through a
 * day number: DaysFromCivil turns year, month and day into days since 01/01/0001, and
 * CivilFromDays turns them back for the accessors and ToText. Both Parse functions walk the text
 * with a shared position that ReadDigits and Expect move forward, so the order of those calls is
 * the text format itself. Malformed or out-of-range input gives nullopt.
 */
#include "framework/meta_system/MetaTime.h"

#include <cstdio>
#include <limits>

namespace VL::MetaSystem {
namespace {

constexpr int64_t TicksPerMinute = 60 * TimeSpan::TicksPerSecond;
constexpr int64_t TicksPerHour = 60 * TicksPerMinute;

// Days from 01/01/0001 to the given date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    // Years are counted from March, so that a leap day is the last day of its year; January and
    // February belong to the year before.
    y -= m <= 2 ? 1 : 0;
    // Division truncates towards zero, so a negative year is shifted first to round down.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // March is month 0 and January month 10. From March on, months run 31, 30, 31, 30, 31 days,
    // 153 for five, which the integer division reproduces. For 01/01/0001, (153 * 10 + 2) / 5 + 1
    // - 1 = 306, and the 306 subtracted below makes it day 0.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 306;  // day 0 is 01/01/0001
}

struct Civil {
    int year;
    int month;
    int day;
};

// The inverse of DaysFromCivil. Day 0 gives z = 306, year of era 0, day of year 306, mp = 1532 /
// 153 = 10 and d = 306 - 306 + 1 = 1, so January 1; the month being at most 2 moves the year from
// 0 to 1.
Civil CivilFromDays(int64_t days) {
    const int64_t z = days + 306;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // The corrections take out leap days before dividing by 365. On the last day of an era, 146096
    // - 100 + 4 - 1 = 145999 gives year 399; a plain division would give 400, one past the era.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    return {static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
}

// The month must already be within 1 to 12, since it indexes the table. 1900 has a February of 28
// days, 2000 one of 29.
int DaysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// Reads exactly `count` decimal digits at `pos`.
bool ReadDigits(std::string_view text, std::size_t& pos, std::size_t count, int64_t& out) {
    // On failure, here or at a character that is no digit, neither pos nor out has changed.
    if (pos + count > text.size()) return false;
    int64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    pos += count;
    out = value;
    return true;
}

bool Expect(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

}  // namespace

std::string TimeSpan::ToText() const {
    // The magnitude of the most negative span does not fit in int64; go through unsigned.
    const bool negative = ticks < 0;
    // Unsigned subtraction wraps, so this yields 2^63 for the most negative span, where negating
    // the signed value would overflow.
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(ticks) : static_cast<uint64_t>(ticks);
    const uint64_t days = magnitude / static_cast<uint64_t>(TicksPerDay);
    const uint64_t rest = magnitude % static_cast<uint64_t>(TicksPerDay);
    const auto hours = static_cast<unsigned>(rest / TicksPerHour);
    const auto minutes = static_cast<unsigned>(rest % TicksPerHour / TicksPerMinute);
    const auto seconds = static_cast<unsigned>(rest % TicksPerMinute / TicksPerSecond);
    const auto fraction = static_cast<unsigned>(rest % TicksPerSecond);
    char buffer[64];
    int n = 0;
    if (days > 0) {
        n = std::snprintf(buffer, sizeof buffer, "%s%llu.%02u:%02u:%02u", negative ? "-" : "",
                          static_cast<unsigned long long>(days), hours, minutes, seconds);
    } else {
        n = std::snprintf(buffer, sizeof buffer, "%s%02u:%02u:%02u", negative ? "-" : "", hours, minutes, seconds);
    }
    std::string text(buffer, static_cast<std::size_t>(n));
    if (fraction != 0) {
        // Padding to seven digits keeps the place value: one millisecond is 10000 ticks and prints
        // as ".0010000".
        n = std::snprintf(buffer, sizeof buffer, ".%07u", fraction);
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

std::optional<TimeSpan> TimeSpan::Parse(std::string_view text) {
    std::size_t pos = 0;
    const bool negative = pos < text.size() && text[pos] == '-';
    if (negative) ++pos;
    // Up to 8 leading digits are days when a point follows them, else they are the hours.
    std::size_t digits = 0;
    while (pos + digits < text.size() && digits < 9 && text[pos + digits] >= '0' && text[pos + digits] <= '9') ++digits;
    int64_t days = 0;
    // In "1.02:03:04" one digit precedes a point, so it is the days. In "00:12:30" a colon
    // follows, pos stays put and the same digits are read again as hours.
    if (digits > 0 && pos + digits < text.size() && text[pos + digits] == '.') {
        if (digits > 8 || !ReadDigits(text, pos, digits, days)) return std::nullopt;
        ++pos;
    }
    int64_t hours = 0, minutes = 0, seconds = 0, fraction = 0;
    if (!ReadDigits(text, pos, 2, hours) || !Expect(text, pos, ':') || !ReadDigits(text, pos, 2, minutes) ||
        !Expect(text, pos, ':') || !ReadDigits(text, pos, 2, seconds)) {
        return std::nullopt;
    }
    // Hours stop at 23 even without days: a span of 24 hours is written "1.00:00:00".
    if (hours > 23 || minutes > 59 || seconds > 59) return std::nullopt;
    if (pos < text.size()) {
        if (!Expect(text, pos, '.')) return std::nullopt;
        const std::size_t count = text.size() - pos;
        if (count == 0 || count > 7 || !ReadDigits(text, pos, count, fraction)) return std::nullopt;
        // Scales a short fraction to ticks: ".5" reads as 5 and takes six more zeros, giving
        // 5000000, half a second.
        for (std::size_t i = count; i < 7; ++i) fraction *= 10;
    }
    // Eight digits of days reach past the tick range; a span outside it is refused, not
    // wrapped. The most negative span has one tick more than the most positive one.
    const __int128 magnitude = static_cast<__int128>(days) * TicksPerDay + hours * TicksPerHour +
                               minutes * TicksPerMinute + seconds * TicksPerSecond + fraction;
    // The largest whole day count that fits is 10675199; "10675200.00:00:00" exceeds the limit and
    // is refused.
    const __int128 limit = static_cast<__int128>(std::numeric_limits<int64_t>::max()) + (negative ? 1 : 0);
    if (magnitude > limit) return std::nullopt;
    // The sign is applied in 128 bits, where 2^63 can still be negated, and the result then fits
    // int64.
    return TimeSpan{static_cast<int64_t>(negative ? -magnitude : magnitude)};
}

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            int millisecond) {
    // The month is tested before the day because DaysInMonth indexes its table with it; the ||
    // stops at the first part out of range.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999) {
        return std::nullopt;
    }
    const int64_t days = DaysFromCivil(year, month, day);
    return DateTime{days * TimeSpan::TicksPerDay + hour * TicksPerHour + minute * TicksPerMinute +
                    second * TimeSpan::TicksPerSecond + millisecond * TimeSpan::TicksPerMillisecond};
}

// The date accessors divide away the time of day, while those below take remainders; both expect
// ticks that are not negative.
int DateTime::Year() const { return CivilFromDays(ticks / TimeSpan::TicksPerDay).year; }
int DateTime::Month() const { return CivilFromDays(ticks / TimeSpan::TicksPerDay).month; }
int DateTime::Day() const { return CivilFromDays(ticks / TimeSpan::TicksPerDay).day; }
int DateTime::Hour() const { return static_cast<int>(ticks % TimeSpan::TicksPerDay / TicksPerHour); }
int DateTime::Minute() const { return static_cast<int>(ticks % TicksPerHour / TicksPerMinute); }
int DateTime::Second() const { return static_cast<int>(ticks % TicksPerMinute / TimeSpan::TicksPerSecond); }
int DateTime::Millisecond() const {
    return static_cast<int>(ticks % TimeSpan::TicksPerSecond / TimeSpan::TicksPerMillisecond);
}

std::string DateTime::ToText() const {
    const Civil date = CivilFromDays(ticks / TimeSpan::TicksPerDay);
    char buffer[32];
    const int n = std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d %02d:%02d:%02d", date.month, date.day,
                                date.year, Hour(), Minute(), Second());
    return std::string(buffer, static_cast<std::size_t>(n));
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    std::size_t pos = 0;
    int64_t month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    // Digit counts are fixed, so "1/2/2024 00:00:00" is refused, as is text left over after the
    // seconds.
    if (!ReadDigits(text, pos, 2, month) || !Expect(text, pos, '/') || !ReadDigits(text, pos, 2, day) ||
        !Expect(text, pos, '/') || !ReadDigits(text, pos, 4, year) || !Expect(text, pos, ' ') ||
        !ReadDigits(text, pos, 2, hour) || !Expect(text, pos, ':') || !ReadDigits(text, pos, 2, minute) ||
        !Expect(text, pos, ':') || !ReadDigits(text, pos, 2, second) || pos != text.size()) {
        return std::nullopt;
    }
    // The digits may still spell month 13 or hour 24; FromParts does the range checks.
    return FromParts(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day), static_cast<int>(hour),
                     static_cast<int>(minute), static_cast<int>(second));
}

}  // namespace VL::MetaSystem
