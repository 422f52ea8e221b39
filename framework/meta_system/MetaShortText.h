#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace VL::MetaSystem {

// Whether two short texts (names, keys, ids) are the same bytes, compared a word at a time:
// they are too short for a call to memcmp to pay, and a loop over their bytes is hard to
// predict where it ends.
inline bool SameShortText(std::string_view a, std::string_view b) {
    const std::size_t size = a.size();
    if (size != b.size()) return false;
    const auto word = [](const char* p) {
        uint64_t w = 0;
        std::memcpy(&w, p, sizeof w);
        return w;
    };
    const auto half = [](const char* p) {
        uint32_t w = 0;
        std::memcpy(&w, p, sizeof w);
        return w;
    };
    const char* const x = a.data();
    const char* const y = b.data();
    if (size >= 8) {
        for (std::size_t i = 0; i + 8 < size; i += 8)
            if (word(x + i) != word(y + i)) return false;
        return word(x + size - 8) == word(y + size - 8);
    }
    if (size >= 4) return half(x) == half(y) && half(x + size - 4) == half(y + size - 4);
    // The first, middle and last of up to three bytes are all of them.
    return size == 0 || (x[0] == y[0] && x[size / 2] == y[size / 2] && x[size - 1] == y[size - 1]);
}

}  // namespace VL::MetaSystem
