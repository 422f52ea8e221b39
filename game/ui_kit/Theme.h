#pragma once
#include <cstdint>

#include "engine/math/Color.h"

// The one place that holds the meta game's look: its palette, corner radii, spacing and type
// sizes. Every builder of the interface kit, and every screen built with it, takes its colours
// and sizes from here, so the game changes its look in one file.
namespace Theme {

// The two faces the interface writes in: Display for titles and numbers, Text for everything
// else. A label's material names its face, as a text's font material does; the window maps each
// to a font file (DejaVu Sans when the font is missing). A label without a material is Text.
inline constexpr const char* DisplayFont = "Display";
inline constexpr const char* TextFont = "Text";

// The kinds of a button: the action the screen wants the player to take, an ordinary one, one
// that loses something, and one that cannot be taken now.
enum class ButtonKind : uint8_t { Desired, Default, Warning, Disabled };
inline constexpr ButtonKind kAllButtonKinds[] = {ButtonKind::Desired, ButtonKind::Default, ButtonKind::Warning,
                                                 ButtonKind::Disabled};
const char* ButtonKindName(ButtonKind kind);

struct Palette {
    Engine::Color background;      // behind everything: the showroom's air, a screen's backdrop
    Engine::Color panel;           // a panel's body
    Engine::Color panelRaised;     // a card or row on a panel
    Engine::Color panelBorder;     // a panel's outline
    Engine::Color shadow;          // the soft shadow under panels and buttons
    Engine::Color fade;            // the dark sheet behind a window
    Engine::Color text;            // text on panels
    Engine::Color textMuted;       // captions, hints, small print
    Engine::Color textOnButton;    // text on a coloured button
    Engine::Color desired;         // the button the screen wants pressed
    Engine::Color neutral;         // an ordinary button
    Engine::Color warning;         // a button that loses something
    Engine::Color disabled;        // a button that cannot be pressed now
    Engine::Color tab;             // a tab not chosen
    Engine::Color tabActive;       // the chosen tab
    Engine::Color barTrack;        // the empty part of a progress bar
    Engine::Color barFill;         // its filled part
    Engine::Color positive;        // gains, increases, ready
    Engine::Color negative;        // losses, shortfalls, errors
    Engine::Color gold;
    Engine::Color gem;
    Engine::Color key;
    Engine::Color experience;
    Engine::Color boost;
    Engine::Color starFull;
    Engine::Color starEmpty;
    Engine::Color lockBadge;
    Engine::Color notification;
};

struct Radii {
    float small;   // badges, tabs, bars
    float medium;  // buttons, cards
    float large;   // panels and windows
};

struct Spacing {
    float tight;   // between an icon and its number
    float small;   // inside a card
    float medium;  // between cards
    float large;   // a panel's padding
    float huge;    // between a screen's blocks
};

// Font sizes in canvas units.
struct FontSizes {
    float title;    // a screen's or window's title (display face)
    float heading;  // a panel's heading (display face)
    float number;   // counters and prices (display face)
    float body;     // ordinary text (text face)
    float button;   // a button's label (display face)
    float small;    // captions and small print (text face)
    // The least a label fitted to its rect shrinks to: 11 pixels in the smallest window the
    // interface is laid out for (1024 x 576, eight tenths of its units), the smallest text a
    // player is given to read.
    float least;
};

// Sizes of the kit's standard parts in canvas units.
struct Metrics {
    float buttonHeight;
    float buttonMinWidth;
    float tabHeight;
    float barHeight;
    float starSize;
    float iconSize;
    float badgeSize;
    float dotSize;
    float borderWidth;
    float shadowSize;
};

const Palette& Colors();
const Radii& Radius();
const Spacing& Space();
const FontSizes& Fonts();
const Metrics& Sizes();

// The colour of a rarity (0 Normal .. 4 Legendary) and of a car's tier: the configured table of
// the meta constants when they are loaded, else the kit's copy of the shipped values; white
// outside the table.
Engine::Color RarityColor(int32_t rarity);
Engine::Color TierColor(int32_t tier);
// The colour a button of that kind is painted in.
Engine::Color ButtonColor(ButtonKind kind);

}  // namespace Theme
