/*
 * Checks the time-sync packet code at its edges: decoding timestamps, building requests, judging
 * replies, bounding the plausible years and parsing server entries. Most tests walk a table of
 * named cases, so a failure message tells which row broke. The reply test joins the pieces: a
 * request goes to a support helper that builds a good answer, one case alters that answer, and the
 * reader must then return the time or the exact error text. No network is used, and expected times
 * near the build derive from the build date instead of fixed years.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/progression/MetaTimeManager.h"
#include "game/progression/SntpPacket.h"
#include "support/SntpReplies.h"

namespace {

using VL::MetaSystem::DateTime;

// The result of FromParts is dereferenced without a check, so the parts must form a real date.
DateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0) {
    return *DateTime::FromParts(year, month, day, hour, minute, second, ms);
}

struct DecodeCase {
    const char* name;
    uint32_t seconds;
    uint32_t fraction;
    DateTime expected;
};

// The top bit of the seconds picks the era: set means 1968 to 2036, clear means 2036 to 2104. The
// fraction counts 1/2^32 of a second and is cut, not rounded, to milliseconds. One millisecond is
// 4294967.296 units, so 0x00418938 (4294968) gives 1 ms while 0x00418936 (4294966) gives 0.
TEST(SntpPacketTest, TimestampsDecodeInTheirEraToWholeMilliseconds) {
    const DecodeCase cases[] = {
        {"UnixEpoch", 0x83AA7E80u, 0, At(1970, 1, 1)},
        {"HalfASecond", 0xE93C7F00u, 0x8000'0000u, At(2024, 1, 1, 0, 0, 0, 500)},
        {"FractionRoundsDown", 0xE93C7F00u, 0xFFFF'FFFFu, At(2024, 1, 1, 0, 0, 0, 999)},
        {"OneMillisecond", 0xE93C7F00u, 0x0041'8938u, At(2024, 1, 1, 0, 0, 0, 1)},
        {"JustBelowOneMillisecond", 0xE93C7F00u, 0x0041'8936u, At(2024, 1, 1)},
        {"LastSecondOfEra0", 0xFFFF'FFFFu, 0, At(2036, 2, 7, 6, 28, 15)},
        {"FirstSecondOfEra1", 0, 0, At(2036, 2, 7, 6, 28, 16)},
        {"Era1", 1, 0x8000'0000u, At(2036, 2, 7, 6, 28, 17, 500)},
        {"LastSecondOfEra1Half", 0x7FFF'FFFFu, 0, At(2104, 2, 26, 9, 42, 23)},
        {"FirstSecondKeptInEra0", 0x8000'0000u, 0, At(1968, 1, 20, 3, 14, 8)},
    };
    for (const DecodeCase& c : cases) {
        const DateTime decoded = SntpPacket::DecodeTimestamp(c.seconds, c.fraction);
        EXPECT_EQ(decoded.ticks, c.expected.ticks) << c.name << ": " << decoded.ToText();
    }
}

TEST(SntpPacketTest, RequestIsAVersion4ClientPacketCarryingTheNonce) {
    const SntpPacket::Bytes request = SntpPacket::Request(0x0102'0304'0506'0708ull);
    // 0x23 is 00 100 011 in bits: leap indicator 0, version 4, mode 3 (client).
    EXPECT_EQ(request[0], 0x23);
    for (std::size_t i = 1; i < 40; ++i) EXPECT_EQ(request[i], 0) << "byte " << i;
    // The nonce fills the transmit timestamp, bytes 40 to 47, highest byte first. A server copies
    // that field into the reply's origin timestamp, which is how an answer is matched to its
    // request.
    const std::vector<uint8_t> nonce(request.begin() + 40, request.end());
    EXPECT_EQ(nonce, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

// One way to alter a good reply, with the outcome expected from it.
struct ReplyCase {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* error;  // empty when the reply is accepted
};

TEST(SntpPacketTest, OnlyAWellFormedAnswerToOurRequestIsBelieved) {
    constexpr uint64_t kNonce = 0xDEAD'BEEF'0123'4567ull;
    const SntpPacket::Bytes request = SntpPacket::Request(kNonce);
    // The era is fixed by the build, never by the device clock.
    const DateTime sent{SntpPacket::BuildDate().ticks + int64_t{17 * 3600} * 10'000'000 + 2'500'000};
    // Overwrites the transmit timestamp, seconds at byte 40 and fraction at byte 44. The inner
    // lambda copies the time because it outlives the call that made it.
    const auto sentAt = [](DateTime time) {
        return [time](std::vector<uint8_t>& r) {
            const uint64_t stamp = TestSupport::SntpReplies::Timestamp(time);
            TestSupport::SntpReplies::PutUint32(r, 40, static_cast<uint32_t>(stamp >> 32));
            TestSupport::SntpReplies::PutUint32(r, 44, static_cast<uint32_t>(stamp));
        };
    };
    const int64_t second = 10'000'000;
    const std::string era = "lies outside " + SntpPacket::EraStart().ToText() + " to " + SntpPacket::EraEnd().ToText() +
                            ", the years this build of the game can run in";
    // The cases keep bare pointers into these strings, so they must be named locals that live as
    // long as the table.
    const std::string beforeBuild = "its time " + DateTime{SntpPacket::EraStart().ticks - second}.ToText() + " " + era;
    const std::string atEnd = "its time " + SntpPacket::EraEnd().ToText() + " " + era;
    const std::string year2000 = "its time " + At(2000, 1, 1).ToText() + " " + era;
    // The era is half open: its first second is accepted, its end refused. In byte 0 the top two
    // bits are the leap indicator and the low three the mode, so 0x64 is indicator 1 and 0xE4
    // indicator 3, both in server mode. Bytes 24 to 31 hold the origin timestamp, and flipping a
    // single bit there must be enough for refusal.
    const ReplyCase cases[] = {
        {"LeapIndicator1", [](std::vector<uint8_t>& r) { r[0] = 0x64; }, ""},
        {"LeapIndicator3", [](std::vector<uint8_t>& r) { r[0] = 0xE4; },
         "the server's clock is not synchronised (leap indicator 3)"},
        {"FirstSecondOfTheEra", sentAt(SntpPacket::EraStart()), ""},
        {"BeforeTheBuild", sentAt(DateTime{SntpPacket::EraStart().ticks - second}), beforeBuild.c_str()},
        {"Year2000", sentAt(At(2000, 1, 1)), year2000.c_str()},
        {"AtTheFarBound", sentAt(SntpPacket::EraEnd()), atEnd.c_str()},
        {"WellFormed", [](std::vector<uint8_t>&) {}, ""},
        {"Stratum15", [](std::vector<uint8_t>& r) { r[1] = 15; }, ""},
        {"Short", [](std::vector<uint8_t>& r) { r.pop_back(); }, "the reply is 47 bytes long, not 48"},
        {"Long", [](std::vector<uint8_t>& r) { r.push_back(0); }, "the reply is 49 bytes long, not 48"},
        {"Empty", [](std::vector<uint8_t>& r) { r.clear(); }, "the reply is 0 bytes long, not 48"},
        {"ClientMode", [](std::vector<uint8_t>& r) { r[0] = 0x23; }, "the reply is of mode 3, not 4 (server)"},
        {"BroadcastMode", [](std::vector<uint8_t>& r) { r[0] = 0x25; }, "the reply is of mode 5, not 4 (server)"},
        {"KissOfDeath", [](std::vector<uint8_t>& r) { r[1] = 0; }, "the reply's stratum 0 is outside 1 to 15"},
        {"Stratum16", [](std::vector<uint8_t>& r) { r[1] = 16; }, "the reply's stratum 16 is outside 1 to 15"},
        {"WrongOrigin", [](std::vector<uint8_t>& r) { r[31] ^= 1; },
         "the reply's origin timestamp is not the one the request carried"},
        {"ZeroOrigin", [](std::vector<uint8_t>& r) { std::fill(r.begin() + 24, r.begin() + 32, 0); },
         "the reply's origin timestamp is not the one the request carried"},
        {"ZeroTransmit", [](std::vector<uint8_t>& r) { std::fill(r.begin() + 40, r.end(), 0); },
         "the reply has no transmit timestamp"},
    };
    for (const ReplyCase& c : cases) {
        // Each case gets a fresh reply, so no alteration carries over to the next.
        std::vector<uint8_t> reply =
            TestSupport::SntpReplies::ReplyTo(std::vector<uint8_t>(request.begin(), request.end()), sent);
        c.damage(reply);
        std::string error;
        const std::optional<DateTime> time = SntpPacket::ReadReply(reply, kNonce, error);
        if (std::string(c.error).empty()) {
            ASSERT_TRUE(time) << c.name << ": " << error;
            // This is the one accepted case whose transmit time was replaced, so it can't equal
            // the time sent.
            if (std::string(c.name) != "FirstSecondOfTheEra") EXPECT_EQ(*time, sent) << c.name;
        } else {
            EXPECT_FALSE(time) << c.name;
            EXPECT_EQ(error, c.error) << c.name;
        }
    }
}

TEST(SntpPacketTest, TheEraRunsFromTheDayBeforeTheBuildForFortyYears) {
    // Ticks are 100 ns long. The 64-bit factor keeps the product, 864,000,000,000, from
    // overflowing an int.
    constexpr int64_t kDay = 86'400 * int64_t{10'000'000};
    const DateTime build = SntpPacket::BuildDate();
    EXPECT_EQ(build.ticks % kDay, 0) << "midnight";
    // Depends on the clock of the machine running the test, which must not be behind the build
    // date.
    EXPECT_LE(build, MetaTimeManager::DeviceUtc()) << "built before it runs";
    EXPECT_GE(build.Year(), 2026);
    EXPECT_EQ(SntpPacket::EraStart().ticks, build.ticks - kDay);
    // Forty years with ten leap days: 40 * 365 + 10 = 14610.
    EXPECT_EQ(SntpPacket::EraEnd().ticks, build.ticks + 14'610 * kDay);
}

// Without a colon the port defaults to 123. With one, it must be all digits from 1 to 65535; an
// empty host, a space or a second colon is refused.
TEST(SntpPacketTest, HostEntriesNameAHostAndAnOptionalPort) {
    struct Case {
        const char* entry;
        bool ok;
        const char* name;
        uint16_t port;
    };
    const Case cases[] = {
        {"0.pool.ntp.org", true, "0.pool.ntp.org", 123},  {"0.pool.ntp.org:123", true, "0.pool.ntp.org", 123},
        {"127.0.0.1:40123", true, "127.0.0.1", 40123},    {"host:65535", true, "host", 65535},
        {"host:1", true, "host", 1},                      {"", false, "", 0},
        {":123", false, "", 0},                           {"host:", false, "", 0},
        {"host:0", false, "", 0},                         {"host:65536", false, "", 0},
        {"host:12a", false, "", 0},                       {"host:-1", false, "", 0},
        {"ho st:123", false, "", 0},                      {"a:b:123", false, "", 0},
        {"host:999999999999", false, "", 0},
    };
    for (const Case& c : cases) {
        std::string name;
        // Zero is never a valid port, so an accepted entry whose port was left unwritten fails the
        // comparison below.
        uint16_t port = 0;
        EXPECT_EQ(MetaTimeManager::ParseHostEntry(c.entry, name, port), c.ok) << c.entry;
        // For refused entries only the return value is checked, not what the outputs hold.
        if (!c.ok) continue;
        EXPECT_EQ(name, c.name) << c.entry;
        EXPECT_EQ(port, c.port) << c.entry;
    }
}

}  // namespace
