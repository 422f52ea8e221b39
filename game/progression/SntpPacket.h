#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "framework/meta_system/MetaTime.h"

// The packets of one SNTP exchange (RFC 4330): the client's request and the checks a server's
// reply must pass before its time is believed. The reply is outside input: anything that is
// not a well-formed answer to our own request is refused with a reason.
class SntpPacket {
public:
    static constexpr std::size_t Size = 48;
    using Bytes = std::array<uint8_t, Size>;

    // 1900-01-01 00:00:00, where era 0 of the timestamps begins.
    static constexpr int64_t Era0Ticks = 599'266'080'000'000'000;
    // 2036-02-07 06:28:16, where era 1 begins (2^32 seconds later).
    static constexpr int64_t Era1Ticks = Era0Ticks + (int64_t{1} << 32) * 10'000'000;
    // A reply is believed only inside a fixed era, never measured against the device clock
    // (which may have been reset to 1970 or 2000 and is what the reply is to correct): from
    // the day before the game was built (the build machine's date may lag UTC by a day) to
    // MaxYearsAfterBuild years of 365.25 days later.
    static constexpr int MaxYearsAfterBuild = 40;
    // Midnight of the day the game was built (the compiler's date).
    static VL::MetaSystem::DateTime BuildDate();
    static VL::MetaSystem::DateTime EraStart();
    static VL::MetaSystem::DateTime EraEnd();

    // The request: leap indicator 0, version 4, mode 3 (client) in byte 0, zeros, and `nonce`
    // as the transmit timestamp in bytes 40 to 47 (big-endian), which the server must echo as
    // the reply's origin timestamp.
    static Bytes Request(uint64_t nonce);

    // The time of a 64-bit timestamp: seconds and fraction of a second, kept to whole
    // milliseconds. Seconds with the top bit clear count from 2036 (era 1), so the clock does
    // not fall back to 1900 after the 32-bit counter wraps.
    static VL::MetaSystem::DateTime DecodeTimestamp(uint32_t seconds, uint32_t fraction);

    // The server's transmit time of a reply to the request that carried `nonce`, or nullopt
    // with `error` set when the reply is not exactly 48 bytes, not from a server (mode 4), from
    // a server whose clock is not synchronised (leap indicator 3), of a stratum outside 1 to 15,
    // its origin timestamp is not our nonce, it has no transmit timestamp, or that time lies
    // outside the era from EraStart to EraEnd.
    static std::optional<VL::MetaSystem::DateTime> ReadReply(std::span<const uint8_t> reply, uint64_t nonce,
                                                             std::string& error);

    // The big-endian 32-bit number at `offset`.
    static uint32_t ReadUint32(std::span<const uint8_t> bytes, std::size_t offset);
};
