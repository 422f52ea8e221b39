/*
 * Turns an icon name into a white picture with its coverage as alpha, reading only the needed
 * parts of a large JSON file. The first request runs one scan that records a byte range for each
 * icon, and these ranges go into a sorted vector that is searched by name. A later request follows
 * aliases to a range, reads it from the file again, wraps its body in an SVG document and hands
 * that to SDL_image. The prefix, default sizes and aliases are filled by that first scan, so it
 * has to come before they are used. Failures give an empty image, and each warning is logged once
 * per key.
 */
#include "platform/desktop/SvgIcons.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

#ifndef AL_ICON_SET
#define AL_ICON_SET ""
#endif

namespace Desktop {
namespace {

// The set file is a few megabytes; anything far larger is not the set.
constexpr std::uintmax_t kMaxSetBytes = 64u * 1024u * 1024u;
// An alias may point at another alias; the chain is cut after this many steps.
constexpr int kMaxAliasSteps = 8;
// An icon's description is a few kilobytes; one far larger is not read.
constexpr uint64_t kMaxDescriptionBytes = 1u << 20;

// The search resumes after the inserted text, so a `to` that contains `from` is not replaced
// again. `from` must not be empty: it would match at every position and the loop would not end.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Walks the set file's JSON a character at a time without building it: it notes where each
// member of "icons" lies and keeps the text of the few small members the set is described by.
// A description's own contents are checked when it is read.
class SetScanner {
public:
    using OnIcon = std::function<void(std::string name, uint64_t offset, uint64_t bytes)>;
    explicit SetScanner(std::streambuf& in) : m_in(in) {}

    // False when the file is not a JSON object or its structure breaks off.
    bool Scan(const OnIcon& onIcon, std::map<std::string, std::string>& kept) {
        if (!Open('{')) return false;
        if (Close('}')) return true;
        for (;;) {
            std::string key;
            if (!Key(key)) return false;
            if (key == "icons") {
                if (!Icons(onIcon)) return false;
            } else if (key == "prefix" || key == "width" || key == "height" || key == "aliases") {
                // Capture starts after the key and its colon, so the kept text is the raw value,
                // quotes and escapes included. It is switched off before any return because it
                // points at a local string. A repeated member replaces the earlier text.
                std::string text;
                m_capture = &text;
                const bool read = Value();
                m_capture = nullptr;
                if (!read) return false;
                kept[key] = std::move(text);
            } else if (!Value()) {
                return false;
            }
            if (Close('}')) return true;
            if (!Open(',')) return false;
        }
    }

private:
    static constexpr int kEnd = std::char_traits<char>::eof();

    int Peek() { return m_in.sgetc(); }
    // Every character is consumed here, which keeps m_at equal to the byte offset in the file;
    // reading past this method would shift all the slices recorded later.
    int Next() {
        const int c = m_in.sbumpc();
        if (c == kEnd) return c;
        ++m_at;
        if (m_capture) m_capture->push_back(static_cast<char>(c));
        return c;
    }
    void SkipSpace() {
        while (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r') Next();
    }
    // Takes `c` after any space; false when something else comes.
    bool Open(char c) {
        // The character is consumed even when it is the wrong one, since a mismatch ends the scan.
        // Close looks before it takes, because its callers go on after a false.
        SkipSpace();
        return Next() == c;
    }
    // Takes `c` after any space when it comes next.
    bool Close(char c) {
        SkipSpace();
        if (Peek() != c) return false;
        Next();
        return true;
    }
    // A string from its opening quote through its closing one; its raw text (escapes kept)
    // into raw when given.
    bool String(std::string* raw) {
        if (Next() != '"') return false;
        for (;;) {
            int c = Next();
            if (c == kEnd) return false;
            if (c == '"') return true;
            if (c == '\\') {
                if (raw) raw->push_back('\\');
                c = Next();
                if (c == kEnd) return false;
            }
            if (raw) raw->push_back(static_cast<char>(c));
        }
    }
    // A member's name and its colon.
    bool Key(std::string& key) {
        SkipSpace();
        std::string raw;
        if (!String(&raw)) return false;
        // Names without escapes are used as they are; the others go through the JSON parser, so
        // that an escaped spelling of a name still compares equal to the plain one.
        if (raw.find('\\') == std::string::npos) {
            key = std::move(raw);
        } else {
            const nlohmann::json decoded = nlohmann::json::parse("\"" + raw + "\"", nullptr, false);
            if (!decoded.is_string()) return false;
            key = decoded.get<std::string>();
        }
        return Open(':');
    }
    // Any value, skipped: a string, an object or a list (its brackets counted, strings inside
    // skipped whole), or a number or word.
    bool Value() {
        SkipSpace();
        const int first = Peek();
        if (first == '"') return String(nullptr);
        if (first == '{' || first == '[') {
            // Both kinds of bracket share one count: {"a":[1]} goes 1, 2, 1, 0 and ends at the
            // last brace. Strings are skipped whole so that a bracket inside one is not counted.
            int depth = 0;
            do {
                const int c = Peek();
                if (c == kEnd) return false;
                if (c == '"') {
                    if (!String(nullptr)) return false;
                    continue;
                }
                Next();
                if (c == '{' || c == '[') ++depth;
                if (c == '}' || c == ']') --depth;
            } while (depth > 0);
            return true;
        }
        int length = 0;
        for (int c = Peek(); c != kEnd && c != ',' && c != '}' && c != ']' && c != ' ' && c != '\t' && c != '\n' &&
                             c != '\r';
             c = Peek())
            Next(), ++length;
        // Nothing before the delimiter means the value is absent, as in {"a":}, and the scan
        // fails.
        return length > 0;
    }
    // The members of "icons": where each one's value lies.
    bool Icons(const OnIcon& onIcon) {
        if (!Open('{')) return false;
        if (Close('}')) return true;
        for (;;) {
            std::string name;
            if (!Key(name)) return false;
            SkipSpace();
            // Taken after the space and before the value, so the slice starts at the value's first
            // character and ends just after its last.
            const uint64_t offset = m_at;
            if (!Value()) return false;
            onIcon(std::move(name), offset, m_at - offset);
            if (Close('}')) return true;
            if (!Open(',')) return false;
        }
    }

    std::streambuf& m_in;
    uint64_t m_at = 0;
    std::string* m_capture = nullptr;
};

// A missing member, or one that is not an integer such as 16.5, gives the fallback.
int Dimension(const nlohmann::json& object, const char* key, int fallback) {
    auto it = object.find(key);
    return it != object.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

}  // namespace

SvgIcons& SvgIcons::Shared() {
    // Built at the first call, so the environment is looked at once and a later change to it has
    // no effect. No file is opened until an icon or SetLoaded is asked for.
    static SvgIcons icons(DefaultSetPath());
    return icons;
}

std::string SvgIcons::DefaultSetPath() {
    if (const char* path = std::getenv("AL_ICON_SET"); path && *path) return path;
    return AL_ICON_SET;
}

// For example 33.2 becomes 34 and then (34 + 7) / 8 * 8 = 40, while 130 takes the coarse step and
// becomes 160. A size already on a step, such as 128, stays.
int SvgIcons::SizeFor(float pixels) {
    const int wanted = static_cast<int>(std::ceil(std::clamp(pixels, 1.0f, 512.0f)));
    const int step = wanted > 128 ? 32 : 8;
    return std::clamp((wanted + step - 1) / step * step, 8, 512);
}

SvgIcons::SvgIcons(std::string setPath) : m_path(std::move(setPath)) {}

void SvgIcons::WarnOnce(const std::string& key, const std::string& message) {
    if (m_warned.insert(key).second) Engine::Log::Warning(message);
}

bool SvgIcons::SetLoaded() {
    if (!m_tried) m_loaded = Load();
    return m_loaded;
}

bool SvgIcons::Load() {
    // Set before anything can fail, so a missing or broken file is tried once and not again at
    // every icon.
    m_tried = true;
    std::error_code ec;
    const auto bytes = m_path.empty() ? 0 : std::filesystem::file_size(m_path, ec);
    if (m_path.empty() || ec || bytes == 0 || bytes > kMaxSetBytes) return false;
    std::ifstream in(m_path, std::ios::binary);
    if (!in) return false;
    std::map<std::string, std::string> kept;
    SetScanner scanner(*in.rdbuf());
    // An icon over the size limit is left out and later counts as not in the set. The limit also
    // guarantees that the length fits the slice's 32 bits.
    const bool scanned = scanner.Scan(
        [&](std::string name, uint64_t offset, uint64_t length) {
            if (length <= kMaxDescriptionBytes)
                m_icons.emplace_back(std::move(name), Slice{offset, static_cast<uint32_t>(length)});
        },
        kept);
    // The scan may have recorded icons before it broke off; they are dropped so that a damaged
    // file does not leave a partial set.
    if (!scanned) {
        m_icons.clear();
        return false;
    }
    m_icons.shrink_to_fit();
    // Find's binary search depends on this order by name.
    std::sort(m_icons.begin(), m_icons.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // A member that was absent gives null and unparsable text gives a discarded value; neither
    // passes the type checks below, so both end in the defaults.
    const auto small = [&](const char* key) {
        auto it = kept.find(key);
        return it == kept.end() ? nlohmann::json() : nlohmann::json::parse(it->second, nullptr, false);
    };
    const nlohmann::json prefix = small("prefix"), width = small("width"), height = small("height");
    m_prefix = prefix.is_string() ? prefix.get<std::string>() : std::string();
    m_width = width.is_number_integer() ? width.get<int>() : 16;
    // A set with only a width is square: width 24 gives 24 x 24.
    m_height = height.is_number_integer() ? height.get<int>() : m_width;
    const nlohmann::json aliases = small("aliases");
    if (aliases.is_object())
        for (const auto& [name, alias] : aliases.items())
            if (alias.is_object() && alias.contains("parent") && alias["parent"].is_string())
                m_aliases.emplace(name, alias["parent"].get<std::string>());
    return !m_prefix.empty() && !m_icons.empty();
}

const SvgIcons::Slice* SvgIcons::Find(const std::string& name) const {
    auto it = std::lower_bound(m_icons.begin(), m_icons.end(), name,
                               [](const auto& entry, const std::string& key) { return entry.first < key; });
    return it != m_icons.end() && it->first == name ? &it->second : nullptr;
}

std::string SvgIcons::Document(const std::string& name) const {
    std::string at = name;
    // An icon's own entry wins over an alias of the same name, because the alias is consulted only
    // when Find fails. The step limit also ends a circle of aliases.
    for (int step = 0; step < kMaxAliasSteps && !Find(at); ++step) {
        auto alias = m_aliases.find(at);
        if (alias == m_aliases.end()) return {};
        at = alias->second;
    }
    // Looked up once more because the loop may have stopped at its limit with the last name
    // unchecked.
    const Slice* slice = Find(at);
    if (!slice) return {};
    std::string text(slice->bytes, '\0');
    // The offsets describe the file as it was scanned, so it must stay unchanged while the program
    // runs. A short read gives an empty document.
    std::ifstream in(m_path, std::ios::binary);
    if (!in.seekg(static_cast<std::streamoff>(slice->offset)) || !in.read(text.data(), static_cast<std::streamsize>(text.size())))
        return {};
    const nlohmann::json icon = nlohmann::json::parse(text, nullptr, false);
    if (!icon.is_object() || !icon.contains("body") || !icon["body"].is_string()) return {};
    // Icons paint in the current colour; white lets the image's colour tint them.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + std::to_string(Dimension(icon, "width", m_width)) +
           " " + std::to_string(Dimension(icon, "height", m_height)) + "\">" +
           ReplaceAll(icon["body"].get<std::string>(), "currentColor", "#ffffff") + "</svg>";
}

Engine::TextureImage SvgIcons::Rasterise(const std::string& icon, int size) {
    // A name without a colon gets an empty prefix, which cannot equal the prefix of a loaded set,
    // so it is refused below.
    const std::size_t colon = icon.find(':');
    const std::string prefix = colon == std::string::npos ? std::string() : icon.substr(0, colon);
    const std::string name = colon == std::string::npos ? icon : icon.substr(colon + 1);
    if (!SetLoaded()) {
        // The key is the set and not the icon, so a missing set warns once however many icons are
        // asked of it.
        WarnOnce("set:" + prefix, "The icon set '" + prefix + "' is not installed (looked for " +
                                      (m_path.empty() ? std::string("no file") : m_path) +
                                      "; scripts/setup fetches it); icons are drawn as placeholders");
        return {};
    }
    if (prefix != m_prefix) {
        WarnOnce("set:" + prefix, "The icon set '" + prefix + "' is not installed; its icons are drawn as placeholders");
        return {};
    }
    const std::string document = Document(name);
    if (document.empty()) {
        WarnOnce(icon, "Icon '" + icon + "' is not in the icon set; drawing a placeholder");
        return {};
    }
    size = std::clamp(size, 1, 1024);
    // SDL reads straight from the document's memory without copying it, so the string must outlive
    // the stream.
    SDL_RWops* source = SDL_RWFromConstMem(document.data(), static_cast<int>(document.size()));
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> loaded(source ? IMG_LoadSizedSVG_RW(source, size, size) : nullptr,
                                                                 SDL_FreeSurface);
    // The SVG loader leaves the stream open, so it is closed here, whether or not loading worked.
    if (source) SDL_RWclose(source);
    // RGBA32 puts the bytes in the order R, G, B, A on any machine, which is why alpha can be read
    // as the fourth byte below.
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> rgba(
        loaded ? SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0) : nullptr, SDL_FreeSurface);
    if (!rgba || rgba->w <= 0 || rgba->h <= 0) {
        WarnOnce(icon, "Icon '" + icon + "' could not be drawn (" + IMG_GetError() + "); drawing a placeholder");
        return {};
    }
    // The loader keeps the document's aspect; the picture is centred in the asked square.
    Engine::TextureImage image;
    image.width = image.height = size;
    // Starts fully transparent, so the margins beside a picture that is not square stay empty.
    image.rgba.assign(static_cast<std::size_t>(size) * size * 4, 0);
    // A 64 x 32 picture in a square of 64 gets offsetY 16 and fills rows 16 to 47. The minimum
    // keeps a larger surface within the square.
    const int offsetX = (size - std::min(size, rgba->w)) / 2, offsetY = (size - std::min(size, rgba->h)) / 2;
    for (int y = 0; y < std::min(size, rgba->h); ++y) {
        // Rows are stepped by pitch, as a surface's rows may be padded beyond width x 4 bytes.
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        for (int x = 0; x < std::min(size, rgba->w); ++x) {
            uint8_t* out = &image.rgba[(static_cast<std::size_t>(y + offsetY) * size + (x + offsetX)) * 4];
            out[0] = out[1] = out[2] = 255;
            out[3] = row[x * 4 + 3];
        }
    }
    return image;
}

}  // namespace Desktop
