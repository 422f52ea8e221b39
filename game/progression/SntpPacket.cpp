#include "game/progression/SntpPacket.h"

using VL::MetaSystem::DateTime;

SntpPacket::Bytes SntpPacket::Request(uint64_t nonce) {
    Bytes request{};
    request[0] = 0x23;
    for (int i = 0; i < 8; ++i) request[40 + i] = static_cast<uint8_t>(nonce >> (56 - 8 * i));
    return request;
}

DateTime SntpPacket::DecodeTimestamp(uint32_t seconds, uint32_t fraction) {
    const int64_t era = (seconds & 0x8000'0000u) ? Era0Ticks : Era1Ticks;
    const uint64_t milliseconds = uint64_t{seconds} * 1000u + ((uint64_t{fraction} * 1000u) >> 32);
    return DateTime{era + static_cast<int64_t>(milliseconds) * 10'000};
}

uint32_t SntpPacket::ReadUint32(std::span<const uint8_t> bytes, std::size_t offset) {
    return uint32_t{bytes[offset]} << 24 | uint32_t{bytes[offset + 1]} << 16 | uint32_t{bytes[offset + 2]} << 8 |
           uint32_t{bytes[offset + 3]};
}

std::optional<DateTime> SntpPacket::ReadReply(std::span<const uint8_t> reply, uint64_t nonce, std::string& error) {
    if (reply.size() != Size) {
        error = "the reply is " + std::to_string(reply.size()) + " bytes long, not 48";
        return std::nullopt;
    }
    if ((reply[0] & 0x07) != 4) {
        error = "the reply is of mode " + std::to_string(reply[0] & 0x07) + ", not 4 (server)";
        return std::nullopt;
    }
    if (reply[1] < 1 || reply[1] > 15) {
        error = "the reply's stratum " + std::to_string(reply[1]) + " is outside 1 to 15";
        return std::nullopt;
    }
    const uint64_t origin = uint64_t{ReadUint32(reply, 24)} << 32 | ReadUint32(reply, 28);
    if (origin != nonce) {
        error = "the reply's origin timestamp is not the one the request carried";
        return std::nullopt;
    }
    const uint32_t seconds = ReadUint32(reply, 40);
    const uint32_t fraction = ReadUint32(reply, 44);
    if (seconds == 0 && fraction == 0) {
        error = "the reply has no transmit timestamp";
        return std::nullopt;
    }
    return DecodeTimestamp(seconds, fraction);
}
