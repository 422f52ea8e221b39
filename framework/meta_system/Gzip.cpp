#include "framework/meta_system/Gzip.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace VL::MetaSystem {
namespace {

// zlib counts in uInt; feed it in pieces that fit.
constexpr std::size_t MaxPiece = std::numeric_limits<uInt>::max() / 2;
constexpr std::size_t BufferSize = 64 * 1024;

// Bytes handed to zlib: it takes a non-const pointer but does not write through it.
Bytef* Input(std::string_view data) { return reinterpret_cast<Bytef*>(const_cast<char*>(data.data())); }

}  // namespace

bool Gzip::Compress(std::string_view data, const Sink& sink, int level) {
    z_stream stream{};
    // 15 window bits plus 16: a gzip header and trailer instead of zlib's.
    if (deflateInit2(&stream, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    char buffer[BufferSize];
    bool ok = true;
    int flush = Z_NO_FLUSH;
    while (ok) {
        if (stream.avail_in == 0 && flush == Z_NO_FLUSH) {
            const std::size_t piece = std::min(data.size(), MaxPiece);
            stream.next_in = Input(data);
            stream.avail_in = static_cast<uInt>(piece);
            data.remove_prefix(piece);
            if (data.empty()) flush = Z_FINISH;
        }
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = static_cast<uInt>(sizeof buffer);
        const int result = deflate(&stream, flush);
        if (result == Z_STREAM_ERROR) {
            ok = false;
            break;
        }
        const std::size_t produced = sizeof buffer - stream.avail_out;
        if (produced > 0 && !sink(std::string_view(buffer, produced))) ok = false;
        if (result == Z_STREAM_END) break;
    }
    deflateEnd(&stream);
    return ok;
}

std::string Gzip::Compress(std::string_view data, int level) {
    std::string out;
    out.reserve(data.size() / 4 + 64);
    Compress(
        data,
        [&out](std::string_view bytes) {
            out.append(bytes);
            return true;
        },
        level);
    return out;
}

Gzip::Result Gzip::Decompress(std::string_view compressed, std::size_t maxBytes) {
    Result result;
    z_stream stream{};
    // 15 window bits plus 16: gzip only, never a raw or zlib stream.
    if (inflateInit2(&stream, 15 + 16) != Z_OK) {
        result.error = "the decompressor could not be started";
        return result;
    }
    // Unpacked straight into the result, which grows as needed up to the limit. It starts at
    // the size the member's trailer gives, so that the usual file is unpacked without a copy;
    // the trailer is only believed as far as deflate can expand (about 1,032 to 1).
    std::string& out = result.data;
    std::size_t start = std::max<std::size_t>(BufferSize, compressed.size() * 4);
    if (compressed.size() >= 18) {
        const auto byte = [&compressed](std::size_t back) {
            return static_cast<std::size_t>(static_cast<unsigned char>(compressed[compressed.size() - back]));
        };
        const std::size_t stated = byte(4) | byte(3) << 8 | byte(2) << 16 | byte(1) << 24;
        // One byte over, so that the stream ends with room left rather than on a full buffer.
        if (stated > 0 && stated / 1032 <= compressed.size()) start = stated + 1;
    }
    out.resize(std::min(maxBytes, start));
    std::size_t produced = 0;
    int code = Z_OK;
    while (code == Z_OK) {
        if (stream.avail_in == 0 && !compressed.empty()) {
            const std::size_t piece = std::min(compressed.size(), MaxPiece);
            stream.next_in = Input(compressed);
            stream.avail_in = static_cast<uInt>(piece);
            compressed.remove_prefix(piece);
        }
        if (produced == out.size()) {
            if (out.size() >= maxBytes) {
                // Full at the limit: one byte more would be too much.
                char probe = 0;
                stream.next_out = reinterpret_cast<Bytef*>(&probe);
                stream.avail_out = 1;
                code = inflate(&stream, Z_NO_FLUSH);
                if (stream.avail_out == 0) {
                    result.status = Status::TooLarge;
                    result.error = "the data unpacks to more than " + std::to_string(maxBytes) + " bytes";
                    inflateEnd(&stream);
                    return result;
                }
                continue;
            }
            out.resize(std::min(maxBytes, out.size() * 2));
        }
        const std::size_t room = std::min(out.size() - produced, MaxPiece);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        stream.avail_out = static_cast<uInt>(room);
        code = inflate(&stream, Z_NO_FLUSH);
        const std::size_t made = room - stream.avail_out;
        produced += made;
        // No progress with all input used up: the member was cut short.
        if (code == Z_BUF_ERROR || (code == Z_OK && made == 0 && stream.avail_in == 0 && compressed.empty())) {
            out.resize(produced);
            result.status = Status::Truncated;
            result.error = "the compressed data ends before its end";
            inflateEnd(&stream);
            return result;
        }
    }
    out.resize(produced);
    if (code == Z_STREAM_END) {
        result.status = Status::Ok;
    } else {
        result.status = Status::Damaged;
        result.error = std::string("the compressed data is damaged") + (stream.msg ? std::string(": ") + stream.msg : "");
    }
    inflateEnd(&stream);
    return result;
}

}  // namespace VL::MetaSystem
