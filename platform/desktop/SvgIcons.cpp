#include "platform/desktop/SvgIcons.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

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

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

SvgIcons& SvgIcons::Shared() {
    static SvgIcons icons(DefaultSetPath());
    return icons;
}

std::string SvgIcons::DefaultSetPath() {
    if (const char* path = std::getenv("AL_ICON_SET"); path && *path) return path;
    return AL_ICON_SET;
}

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
    m_tried = true;
    std::error_code ec;
    const auto bytes = m_path.empty() ? 0 : std::filesystem::file_size(m_path, ec);
    if (m_path.empty() || ec || bytes == 0 || bytes > kMaxSetBytes) return false;
    std::ifstream in(m_path, std::ios::binary);
    nlohmann::json set = nlohmann::json::parse(in, nullptr, false);
    if (set.is_discarded() || !set.is_object() || !set.contains("icons") || !set["icons"].is_object()) return false;
    m_prefix = set.value("prefix", std::string());
    m_width = set.contains("width") && set["width"].is_number_integer() ? set["width"].get<int>() : 16;
    m_height = set.contains("height") && set["height"].is_number_integer() ? set["height"].get<int>() : m_width;
    for (const auto& [name, icon] : set["icons"].items()) {
        if (!icon.is_object() || !icon.contains("body") || !icon["body"].is_string()) continue;
        Body body;
        body.svg = icon["body"].get<std::string>();
        body.width = icon.contains("width") && icon["width"].is_number_integer() ? icon["width"].get<int>() : m_width;
        body.height = icon.contains("height") && icon["height"].is_number_integer() ? icon["height"].get<int>() : m_height;
        m_icons.emplace(name, std::move(body));
    }
    if (set.contains("aliases") && set["aliases"].is_object())
        for (const auto& [name, alias] : set["aliases"].items())
            if (alias.is_object() && alias.contains("parent") && alias["parent"].is_string())
                m_aliases.emplace(name, alias["parent"].get<std::string>());
    return !m_prefix.empty() && !m_icons.empty();
}

std::string SvgIcons::Document(const std::string& name) const {
    std::string at = name;
    for (int step = 0; step < kMaxAliasSteps && !m_icons.count(at); ++step) {
        auto alias = m_aliases.find(at);
        if (alias == m_aliases.end()) return {};
        at = alias->second;
    }
    auto icon = m_icons.find(at);
    if (icon == m_icons.end()) return {};
    // Icons paint in the current colour; white lets the image's colour tint them.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + std::to_string(icon->second.width) + " " +
           std::to_string(icon->second.height) + "\">" + ReplaceAll(icon->second.svg, "currentColor", "#ffffff") +
           "</svg>";
}

Engine::TextureImage SvgIcons::Rasterise(const std::string& icon, int size) {
    const std::size_t colon = icon.find(':');
    const std::string prefix = colon == std::string::npos ? std::string() : icon.substr(0, colon);
    const std::string name = colon == std::string::npos ? icon : icon.substr(colon + 1);
    if (!SetLoaded()) {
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
    SDL_RWops* source = SDL_RWFromConstMem(document.data(), static_cast<int>(document.size()));
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> loaded(source ? IMG_LoadSizedSVG_RW(source, size, size) : nullptr,
                                                                 SDL_FreeSurface);
    if (source) SDL_RWclose(source);
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> rgba(
        loaded ? SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0) : nullptr, SDL_FreeSurface);
    if (!rgba || rgba->w <= 0 || rgba->h <= 0) {
        WarnOnce(icon, "Icon '" + icon + "' could not be drawn (" + IMG_GetError() + "); drawing a placeholder");
        return {};
    }
    // The loader keeps the document's aspect; the picture is centred in the asked square.
    Engine::TextureImage image;
    image.width = image.height = size;
    image.rgba.assign(static_cast<std::size_t>(size) * size * 4, 0);
    const int offsetX = (size - std::min(size, rgba->w)) / 2, offsetY = (size - std::min(size, rgba->h)) / 2;
    for (int y = 0; y < std::min(size, rgba->h); ++y) {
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
