#pragma once
#include <string>
#include <vector>

namespace Engine {
class Runtime;
}

// The check that every label's text fits the rect it is laid in: the text's measured size (by
// the measurer the window sets, so with the real fonts in the window) against the rect. Labels do
// not wrap, so a text wider than its rect runs out of it.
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

}  // namespace TextFit
