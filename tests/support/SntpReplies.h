#pragma once
#include <cstdint>
#include <vector>

#include "framework/meta_system/MetaTime.h"

namespace TestSupport {

// Server replies for the trusted clock's tests, written the way an SNTP server writes them.
class SntpReplies {
public:
    // 1900-01-01 00:00:00 in ticks of 100 ns.
    static constexpr int64_t Era0Ticks = 599'266'080'000'000'000;

    static void PutUint32(std::vector<uint8_t>& bytes, std::size_t offset, uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    }
    // The 64-bit timestamp of `time` (era 0 before 2036, era 1 after), whole milliseconds.
    static uint64_t Timestamp(VL::MetaSystem::DateTime time) {
        const int64_t ms = (time.ticks - Era0Ticks) / 10'000;
        const uint64_t seconds = static_cast<uint64_t>(ms / 1000) & 0xFFFF'FFFFu;
        // The smallest fraction that decodes to these milliseconds.
        const uint64_t fraction = ((static_cast<uint64_t>(ms % 1000) << 32) + 999) / 1000;
        return seconds << 32 | fraction;
    }
    // A well-formed reply of a stratum-2 server to `request`, sent at `time`.
    static std::vector<uint8_t> ReplyTo(const std::vector<uint8_t>& request, VL::MetaSystem::DateTime time) {
        std::vector<uint8_t> reply(48, 0);
        reply[0] = 0x24;  // leap indicator 0, version 4, mode 4 (server)
        reply[1] = 2;
        if (request.size() >= 48)
            for (int i = 0; i < 8; ++i) reply[24 + i] = request[40 + i];
        const uint64_t stamp = Timestamp(time);
        PutUint32(reply, 40, static_cast<uint32_t>(stamp >> 32));
        PutUint32(reply, 44, static_cast<uint32_t>(stamp));
        return reply;
    }
};

}  // namespace TestSupport
