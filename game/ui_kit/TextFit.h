#pragma once
#include <string>
#include <vector>

#include "engine/math/Rect.h"

namespace Engine {
class Runtime;
}

// The checks that every label's text reads: the text's measured size (by the measurer the
// window sets, so with the real fonts in the window) against the label's rect, and the text as
// the frame draws it against the other texts drawn in the same screen or window.
namespace TextFit {

struct Overflow {
    std::string path;  // the label's object, "Canvas/Panel/Title"
    std::string text;  // its text without markup
    float textWidth = 0.0f;
    float textHeight = 0.0f;
    float rectWidth = 0.0f;
    float rectHeight = 0.0f;

    // "Canvas/Panel/Title: 'Some text' is 210 x 40, its rect 200 x 40".
    std::string Describe() const;
};

// Every active label with text in the runtime's scenes whose text is wider or taller than its
// rect by more than half a unit, in the scenes' order.
std::vector<Overflow> FindOverflows(const Engine::Runtime& runtime);

struct Overlap {
    std::string firstPath, secondPath;  // the labels' objects, the one drawn first first
    std::string firstText, secondText;  // the lines of their texts that run into each other
    Engine::Rect area;                  // where the lines cross, in the frame's units (pixels)

    // "Canvas/Panel/Desc 'heavy shells' runs into Canvas/Panel/Level 'Level 1' over 40 x 12".
    std::string Describe() const;
};

// Every two labels of the last drawn frame whose drawn lines of text cross each other by more
// than a canvas unit, each line boxed as the renderer places it (its measured width and the
// line height, by the label's alignment in its rect). Only labels drawn in the same screen or
// window are compared (the same root canvas or canvas sorted on its own): one drawn over
// another's window covers it. What the frame does not draw takes no part (inactive, empty or
// shrunk-away labels), nor do lines that are fully transparent or clipped away by a mask or
// scroll view; a line partly clipped counts only by its visible part.
std::vector<Overlap> FindOverlaps(Engine::Runtime& runtime);

struct FrameEscape {
    std::string path;       // the label's object
    std::string framePath;  // the framed object it stands in
    std::string text;       // the line that leaves the frame
    float left = 0.0f, bottom = 0.0f, right = 0.0f, top = 0.0f;  // how far past the inner edge, in pixels

    // "Canvas/Card/Desc 'Ten tokens' leaves Canvas/Card by 3 px on the left, 2 px on the right".
    std::string Describe() const;
};

// Every line of the last drawn frame that stands in a framed picture or panel of the kit (the
// nearest object above the label that carries a sliced kit picture, or whose kit picture is
// stretched over it) but runs closer than `margin` canvas units to that object's rect, or past
// it. Overlay texts only, each line boxed as FindOverlaps boxes it, less its leading (a fifth of
// its height above and below) up and down.
std::vector<FrameEscape> FindFrameEscapes(Engine::Runtime& runtime, float margin);

struct PanelEscape {
    std::string path;       // the object drawn
    std::string panelPath;  // the kit panel it stands in
    float left = 0.0f, bottom = 0.0f, right = 0.0f, top = 0.0f;  // how far past the panel's rect, in pixels

    // "Canvas/Window/Base/Cards/WinCard/Body leaves the panel Canvas/Window/Base by 19 px on the left".
    std::string Describe() const;
};

// Every picture and line of text of the last drawn frame that stands in a kit panel (the body
// Kit::Panel returns, the nearest above it) but is drawn past the panel's rect by more than a
// canvas unit: a window's content runs out of its window. Overlay only; what a mask or scroll
// view clips away takes no part, nor do fully transparent pictures or the panel's own frame.
std::vector<PanelEscape> FindPanelEscapes(Engine::Runtime& runtime);

struct SmallText {
    std::string path;
    std::string text;
    float pixels = 0.0f;  // the drawn font size

    // "Canvas/Card/Name 'Knightress' is drawn 8 px high".
    std::string Describe() const;
};

// Every text of the last drawn frame, visible in the overlay, drawn at a font size under
// `pixels` screen pixels.
std::vector<SmallText> FindSmallTexts(Engine::Runtime& runtime, float pixels);

}  // namespace TextFit
