#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace VL::MetaSystem {

// One gzip member (RFC 1952) around a byte string, through zlib.
class Gzip {
public:
    // The largest document the save file may unpack to; anything larger is refused as damaged
    // rather than held in memory.
    static constexpr std::size_t MaxDecompressedBytes = 64u * 1024u * 1024u;

    // Receives the compressed bytes piece by piece; false abandons the compression.
    using Sink = std::function<bool(std::string_view bytes)>;

    // Compresses `data` into one gzip member at `level` (zlib's 0 to 9, or -1 for its default)
    // and hands it to `sink` in pieces. False when zlib fails or the sink refuses a piece; the
    // pieces handed over until then are all the sink gets.
    static bool Compress(std::string_view data, const Sink& sink, int level = -1);
    // Compresses into a string.
    static std::string Compress(std::string_view data, int level = -1);

    enum class Status {
        Ok,         // one whole member, its check sums right
        Truncated,  // the input ends inside the member
        Damaged,    // not gzip, bad compressed data, or a wrong check sum
        TooLarge,   // the data unpacks to more than the limit
    };

    struct Result {
        Status status = Status::Damaged;
        // Everything unpacked before the end or the damage: the whole data when Ok, the part
        // that precedes the cut otherwise (never more than the limit).
        std::string data;
        // What went wrong, empty when Ok.
        std::string error;
    };

    // Unpacks the first gzip member of `compressed`, never producing more than `maxBytes`.
    // Bytes after the first member are ignored.
    static Result Decompress(std::string_view compressed, std::size_t maxBytes = MaxDecompressedBytes);
};

}  // namespace VL::MetaSystem
