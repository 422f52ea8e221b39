#pragma once
#include <string>

namespace Engine {
class Button;
class Canvas;
class CanvasGroup;
class RichTextLabel;
}  // namespace Engine

// The tutorial's full-screen fade canvas ("FadeCanvas"), on which the story lines show and the
// end of the tutorial fades in: its canvas, panel group and label, and the button on the
// canvas's object when it has one.
struct TutorialFadeCanvas {
    static constexpr const char* NotFoundError = "Could not find a Named Object named ";
    static constexpr const char* MissingComponentsError = "Object does not contain necessary components.";

    Engine::Canvas* canvas = nullptr;
    Engine::CanvasGroup* group = nullptr;
    Engine::RichTextLabel* label = nullptr;
    Engine::Button* button = nullptr;

    // The parts of the object registered under the name. Throws TutorialSetupError with
    // NotFoundError and the name without the object, with MissingComponentsError when the
    // canvas, the group or the label is missing.
    static TutorialFadeCanvas Find(const std::string& name);
};
