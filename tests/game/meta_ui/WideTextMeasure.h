#pragma once
#include "engine/ui/RichTextLabel.h"

namespace MetaUiTests {

// While it lives, texts measure as a wide face would set them, one em per character on one line
// of 1.2 em (the stand-in without a font gives half an em, narrower than any real face's 'W').
struct WideTextMeasure {
    WideTextMeasure() {
        Engine::RichTextLabel::SetTextMeasurer([](const Engine::RichTextLabel& label) {
            float characters = 0.0f;
            for (char c : label.LaidOutText()) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
            return Engine::Vector2(characters * label.FontSize(), 1.2f * label.FontSize());
        });
    }
    ~WideTextMeasure() { Engine::RichTextLabel::SetTextMeasurer(nullptr); }
    WideTextMeasure(const WideTextMeasure&) = delete;
    WideTextMeasure& operator=(const WideTextMeasure&) = delete;
};

}  // namespace MetaUiTests
