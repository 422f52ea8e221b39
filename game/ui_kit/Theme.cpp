/*
 * Keeps the look as constant tables fixed at compile time and hands them out by const reference,
 * so a caller may hold a result for the whole run. Rarity and tier colours take a longer path:
 * they ask the meta constants first and fall back on a small table here. Button colours are picked
 * from the palette by kind. Nothing here changes at run time, so the calls need no set-up and no
 * order among themselves.
 */
#include "game/ui_kit/Theme.h"

#include <array>

#include "game/progression/MetaConsts.h"

namespace Theme {
namespace {

// The channels come as 0 to 255 and are divided down to 0 to 1, while alpha is already 0 to 1:
// Rgb(63, 111, 181) gives about 0.25, 0.44, 0.71 and alpha 1. Nothing is clamped here.
constexpr Engine::Color Rgb(int r, int g, int b, float a = 1.0f) {
    return Engine::Color(static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, a);
}

// A dark slate interface with one warm colour for the action the screen wants taken.
constexpr Palette kPalette{
    .background = Rgb(20, 23, 31),
    .panel = Rgb(35, 42, 56, 0.96f),
    .panelRaised = Rgb(47, 56, 74),
    .panelBorder = Rgb(82, 96, 124),
    .shadow = Rgb(0, 0, 0, 0.55f),
    .fade = Rgb(6, 8, 12, 0.7f),
    .text = Rgb(242, 244, 248),
    .textMuted = Rgb(164, 174, 194),
    .textOnButton = Rgb(255, 255, 255),
    .desired = Rgb(245, 158, 27),
    .neutral = Rgb(63, 111, 181),
    .warning = Rgb(217, 72, 59),
    .disabled = Rgb(92, 98, 112),
    .tab = Rgb(42, 50, 66),
    .tabActive = Rgb(63, 111, 181),
    .barTrack = Rgb(16, 20, 27),
    .barFill = Rgb(79, 195, 247),
    .positive = Rgb(76, 217, 100),
    .negative = Rgb(242, 77, 64),
    .gold = Rgb(255, 204, 51),
    .gem = Rgb(90, 216, 255),
    .key = Rgb(255, 140, 64),
    .experience = Rgb(128, 190, 255),
    .boost = Rgb(178, 255, 77),
    .starFull = Rgb(255, 214, 51),
    .starEmpty = Rgb(255, 255, 255, 0.22f),
    .lockBadge = Rgb(28, 32, 42, 0.92f),
    .notification = Rgb(242, 56, 51),
};

// Designated initialisers must keep the order in which the header declares the fields, here as in
// the palette. A float left out would silently be 0.
constexpr Radii kRadii{.small = 6.0f, .medium = 12.0f, .large = 20.0f};
constexpr Spacing kSpacing{.tight = 6.0f, .small = 12.0f, .medium = 20.0f, .large = 32.0f, .huge = 56.0f};
constexpr FontSizes kFonts{.title = 56.0f, .heading = 38.0f, .number = 34.0f, .body = 28.0f, .button = 32.0f, .small = 22.0f, .least = 14.0f};
constexpr Metrics kMetrics{.buttonHeight = 84.0f,
                           .buttonMinWidth = 220.0f,
                           .tabHeight = 64.0f,
                           .barHeight = 28.0f,
                           .starSize = 36.0f,
                           .iconSize = 48.0f,
                           .badgeSize = 56.0f,
                           .dotSize = 22.0f,
                           .borderWidth = 3.0f,
                           .shadowSize = 10.0f};

// The shipped meta constants' tables, for when they are not loaded (tools, tests without data).
constexpr std::array<Engine::Color, 5> kRarity{Engine::Color(0.78f, 0.78f, 0.78f), Engine::Color(0.35f, 0.8f, 0.35f),
                                               Engine::Color(0.25f, 0.55f, 1.0f), Engine::Color(0.7f, 0.35f, 0.95f),
                                               Engine::Color(1.0f, 0.62f, 0.1f)};

}  // namespace

// The switch has no default, so a compiler can warn when a new kind lacks its case. The return
// below it serves values outside the enum.
const char* ButtonKindName(ButtonKind kind) {
    switch (kind) {
        case ButtonKind::Desired: return "Desired";
        case ButtonKind::Default: return "Default";
        case ButtonKind::Warning: return "Warning";
        case ButtonKind::Disabled: return "Disabled";
    }
    return "Default";
}

const Palette& Colors() { return kPalette; }
const Radii& Radius() { return kRadii; }
const Spacing& Space() { return kSpacing; }
const FontSizes& Fonts() { return kFonts; }
const Metrics& Sizes() { return kMetrics; }

// A configured entry wins even for a number outside the local table. Without one, 4 gives the
// table's last colour, and 5 or -1 gives white.
Engine::Color RarityColor(int32_t rarity) {
    if (const MetaConsts::RarityColorAndName* entry = MetaConsts::RarityEntry(rarity)) return entry->color;
    // Must come before the cast below, which would turn a negative rarity into a huge index.
    if (rarity < 0 || rarity >= static_cast<int32_t>(kRarity.size())) return Engine::Color::White();
    return kRarity[static_cast<std::size_t>(rarity)];
}

// Without loaded constants the tier is first turned into a rarity, so the fallback table serves
// both.
Engine::Color TierColor(int32_t tier) {
    if (MetaConsts::Initialized()) return MetaConsts::Instance()->CarTierColor(tier);
    return RarityColor(MetaConsts::CarRarityFromTier(tier));
}

Engine::Color ButtonColor(ButtonKind kind) {
    switch (kind) {
        case ButtonKind::Desired: return kPalette.desired;
        case ButtonKind::Default: return kPalette.neutral;
        case ButtonKind::Warning: return kPalette.warning;
        case ButtonKind::Disabled: return kPalette.disabled;
    }
    return kPalette.neutral;
}

}  // namespace Theme
