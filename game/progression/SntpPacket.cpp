/*
 * Builds a time request and turns the matching reply into a DateTime, or into a reason for
 * refusal. The caller's nonce links the two: Request writes it, and ReadReply must find it echoed
 * before decoding the time. The decoded time must then fall in a window derived from the compile
 * date, so the device clock plays no part.
 */
#include "game/progression/SntpPacket.h"

using VL::MetaSystem::DateTime;

namespace {

constexpr int64_t kTicksPerDay = 864'000'000'000;

// The compiler's "Mmm dd yyyy" (the day padded with a space).
constexpr int BuildMonth(const char* date) {
    constexpr const char* kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
    for (int m = 0; m < 12; ++m)
        if (date[0] == kMonths[3 * m] && date[1] == kMonths[3 * m + 1] && date[2] == kMonths[3 * m + 2]) return m + 1;
    return 1;
}
// A non-digit counts as 0, so a padded day such as " 5" gives 0 * 10 + 5 = 5.
constexpr int Digit(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }
constexpr int BuildDay(const char* date) { return Digit(date[4]) * 10 + Digit(date[5]); }
constexpr int BuildYear(const char* date) {
    return Digit(date[7]) * 1000 + Digit(date[8]) * 100 + Digit(date[9]) * 10 + Digit(date[10]);
}

}  // namespace

DateTime SntpPacket::BuildDate() {
    static const DateTime date =
        DateTime::FromParts(BuildYear(__DATE__), BuildMonth(__DATE__), BuildDay(__DATE__)).value_or(DateTime{Era0Ticks});
    return date;
}

DateTime SntpPacket::EraStart() { return DateTime{BuildDate().ticks - kTicksPerDay}; }

// Multiplying before dividing keeps the quarter days: 40 * 36525 / 100 = 14610 days.
DateTime SntpPacket::EraEnd() {
    // 365.25 days a year, in whole days.
    return DateTime{BuildDate().ticks + int64_t{MaxYearsAfterBuild} * 36525 / 100 * kTicksPerDay};
}

SntpPacket::Bytes SntpPacket::Request(uint64_t nonce) {
    Bytes request{};
    request[0] = 0x23;
    for (int i = 0; i < 8; ++i) request[40 + i] = static_cast<uint8_t>(nonce >> (56 - 8 * i));
    return request;
}

DateTime SntpPacket::DecodeTimestamp(uint32_t seconds, uint32_t fraction) {
    const int64_t era = (seconds & 0x8000'0000u) ? Era0Ticks : Era1Ticks;
    // The fraction counts 1/2^32 seconds, so 0x80000000 * 1000 >> 32 gives 500 ms; 64-bit operands
    // keep the products from overflowing.
    const uint64_t milliseconds = uint64_t{seconds} * 1000u + ((uint64_t{fraction} * 1000u) >> 32);
    return DateTime{era + static_cast<int64_t>(milliseconds) * 10'000};
}

// The caller must ensure that offset + 3 lies inside `bytes`.
uint32_t SntpPacket::ReadUint32(std::span<const uint8_t> bytes, std::size_t offset) {
    return uint32_t{bytes[offset]} << 24 | uint32_t{bytes[offset + 1]} << 16 | uint32_t{bytes[offset + 2]} << 8 |
           uint32_t{bytes[offset + 3]};
}

std::optional<DateTime> SntpPacket::ReadReply(std::span<const uint8_t> reply, uint64_t nonce, std::string& error) {
    // This check comes first because the fixed offsets read below rely on all 48 bytes being
    // present.
    if (reply.size() != Size) {
        error = "the reply is " + std::to_string(reply.size()) + " bytes long, not 48";
        return std::nullopt;
    }
    if ((reply[0] & 0x07) != 4) {
        error = "the reply is of mode " + std::to_string(reply[0] & 0x07) + ", not 4 (server)";
        return std::nullopt;
    }
    if ((reply[0] >> 6) == 3) {
        error = "the server's clock is not synchronised (leap indicator 3)";
        return std::nullopt;
    }
    if (reply[1] < 1 || reply[1] > 15) {
        error = "the reply's stratum " + std::to_string(reply[1]) + " is outside 1 to 15";
        return std::nullopt;
    }
    // The server copies the request's bytes 40 to 47 into bytes 24 to 31 of its reply.
    const uint64_t origin = uint64_t{ReadUint32(reply, 24)} << 32 | ReadUint32(reply, 28);
    if (origin != nonce) {
        error = "the reply's origin timestamp is not the one the request carried";
        return std::nullopt;
    }
    const uint32_t seconds = ReadUint32(reply, 40);
    const uint32_t fraction = ReadUint32(reply, 44);
    // Zero would decode to the start of era 1 in 2036, which the window below can contain, so it
    // is refused separately.
    if (seconds == 0 && fraction == 0) {
        error = "the reply has no transmit timestamp";
        return std::nullopt;
    }
    const DateTime time = DecodeTimestamp(seconds, fraction);
    // The window includes its start and excludes its end.
    if (time < EraStart() || !(time < EraEnd())) {
        error = "its time " + time.ToText() + " lies outside " + EraStart().ToText() + " to " + EraEnd().ToText() +
                ", the years this build of the game can run in";
        return std::nullopt;
    }
    return time;
}
