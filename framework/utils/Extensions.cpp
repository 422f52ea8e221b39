/*
 * Provides small independent helpers: tests on UTF-8 text, formatting of a time in seconds, a
 * shared random generator, hierarchy paths and scroll jumps. The text tests work on bytes and
 * ignore the locale. The generator is the only state kept between calls. A null object gives an
 * empty path, and a null view is ignored.
 */
#include "framework/utils/Extensions.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/ScrollRect.h"

namespace VL::Utils {

namespace {

// The code points that count as white space: ASCII tab to carriage return and space, next line,
// no-break space, ogham space mark, the spaces U+2000 to U+200A, the line and paragraph
// separators, narrow no-break space, medium mathematical space and ideographic space.
bool IsWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The largest number of whole milliseconds a time span holds (its ticks are 100 ns in 64 bits).
constexpr double MaxMilliseconds = 922337203685477.0;

}  // namespace

// Decodes one code point per pass and stops at the first that is not white space; malformed input
// also counts as not blank. An empty string never enters the loop and gives true.
bool Extensions::IsEmptyOrWhitespace(std::string_view str) {
    size_t i = 0;
    while (i < str.size()) {
        const auto lead = static_cast<unsigned char>(str[i]);
        char32_t codePoint = 0;
        size_t length = 0;
        if (lead < 0x80) {
            codePoint = lead;
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            codePoint = lead & 0x1Fu;
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            codePoint = lead & 0x0Fu;
            length = 3;
        } else {
            // Four-byte sequences hold no white space; anything else is not valid UTF-8.
            return false;
        }
        // A sequence cut off by the end of the text is rejected here, which also keeps the reads
        // below in bounds.
        if (i + length > str.size()) {
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(str[i + k]);
            if (!IsContinuation(next)) {
                return false;
            }
            // Each continuation byte adds six bits: E3 80 80 goes from 3 to 0xC0 to 0x3000, the
            // ideographic space.
            codePoint = (codePoint << 6) | (next & 0x3Fu);
        }
        // Without this test the bytes E0 80 A0 would decode to 0x20 and pass as a space. Two-byte
        // forms need no such test, since leads C0 and C1 are refused above.
        const bool overlong = length == 3 && codePoint < 0x800;
        if (overlong || !IsWhiteSpace(codePoint)) {
            return false;
        }
        i += length;
    }
    return true;
}

// Only A to Z are folded, which never changes the length, so unequal sizes settle it at once.
// Accented letters must match byte for byte.
bool Extensions::EqualsIgnoreCase(std::string_view str, std::string_view other) {
    if (str.size() != other.size()) {
        return false;
    }
    for (size_t i = 0; i < str.size(); ++i) {
        if (AsciiLower(str[i]) != AsciiLower(other[i])) {
            return false;
        }
    }
    return true;
}

std::string Extensions::ToTimeFormatString(float time) {
    if (time < 0.0f) {
        return "";
    }
    // Adding 0.5 before the cast truncates rounds to the nearest millisecond.
    const double milliseconds = static_cast<double>(time) * 1000.0 + 0.5;
    // Written as a negated comparison so that NaN, which passes the check for negatives, throws
    // here too, before the cast to an integer.
    if (!(milliseconds < MaxMilliseconds)) {
        throw std::out_of_range("Extensions: time value is not a valid time span");
    }
    const auto total = static_cast<int64_t>(milliseconds);
    const int64_t days = total / 86400000;
    const auto hours = static_cast<int>(total / 3600000 % 24);
    const auto minutes = static_cast<int>(total / 60000 % 60);
    const auto seconds = static_cast<int>(total / 1000 % 60);
    const auto fraction = static_cast<int>(total % 1000);

    char text[64];
    int length = 0;
    // The day part appears only when needed: 90061 s gives "1.01:01:01".
    if (days != 0) {
        length = std::snprintf(text, sizeof text, "%lld.", static_cast<long long>(days));
    }
    length += std::snprintf(text + length, sizeof text - static_cast<size_t>(length), "%02d:%02d:%02d", hours,
                            minutes, seconds);
    // Milliseconds are scaled to seven digits, so 5 ms prints as ".0050000"; whole seconds get no
    // fraction.
    if (fraction != 0) {
        std::snprintf(text + length, sizeof text - static_cast<size_t>(length), ".%07d", fraction * 10000);
    }
    return text;
}

// Seeded from the clock on first use; callers get a reference and so advance one common sequence.
std::mt19937& Extensions::Rng() {
    static std::mt19937 rng(static_cast<std::mt19937::result_type>(
        std::chrono::system_clock::now().time_since_epoch().count()));
    return rng;
}

void Extensions::SeedShuffle(uint32_t seed) { Rng().seed(seed); }

std::string Extensions::GetSceneObjectPath(const Engine::GameObject* object) {
    if (!object) return {};
    std::vector<const Engine::Transform*> chain;
    for (const Engine::Transform* t = object->GetTransform(); t; t = t->Parent()) chain.push_back(t);
    std::string path;
    // The chain was gathered from the object up to its root, so walking it backwards gives
    // "/Root/Child".
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        path += '/';
        path += (*it)->GetGameObject()->Name();
    }
    return path;
}

// These jumps write both axes: top and bottom also go to the left edge, and left and right also go
// to the bottom.
void Extensions::ScrollToTop(Engine::ScrollRect* view) {
    if (view) view->SetNormalizedPosition(Engine::Vector2(0.0f, 1.0f));
}

void Extensions::ScrollToBottom(Engine::ScrollRect* view) {
    if (view) view->SetNormalizedPosition(Engine::Vector2(0.0f, 0.0f));
}

void Extensions::ScrollToLeft(Engine::ScrollRect* view) {
    if (view) view->SetNormalizedPosition(Engine::Vector2(0.0f, 0.0f));
}

void Extensions::ScrollToRight(Engine::ScrollRect* view) {
    if (view) view->SetNormalizedPosition(Engine::Vector2(1.0f, 0.0f));
}

}  // namespace VL::Utils
