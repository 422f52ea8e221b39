#pragma once

namespace Engine {
class GameObject;
class Image;
class RectTransform;
class RichTextLabel;
class Transform;
}  // namespace Engine
namespace VL::WindowSystem {
class Window;
}

// The tutorial's interface built in code: the dialogue and tap-skill window templates and the
// tutorial scene's own canvases ("FadeCanvas", "TutorialFade", "TapAbilityCanvas", "UICamera").
class TutorialTemplates {
public:
    static constexpr const char* FadeCanvasName = "FadeCanvas";
    static constexpr const char* FadeCanvasObjectName = "TutorialFadeCanvas";

    // The speech bubble above a skill portrait: its container (placed on the driver picture)
    // holding the panel with the name and text and the tail, and the arrow's container (placed
    // on the car picture) holding the arrow. In this order, so that the bubble canvas's
    // structure holds: the panel is the first image, the tail the second, the arrow the third.
    struct Bubble {
        Engine::RectTransform* container = nullptr;
        Engine::RichTextLabel* name = nullptr;
        Engine::RichTextLabel* text = nullptr;
        Engine::RectTransform* arrowContainer = nullptr;
        Engine::Image* arrow = nullptr;
    };
    static Bubble BuildBubble(Engine::Transform* parent);

    static VL::WindowSystem::Window* BuildDialogueWindow();
    static VL::WindowSystem::Window* BuildTapSkillWindow();
    // The tutorial scene's canvases and the bar container's registration as "CarHUDContainer";
    // call after the arena's interface stands.
    static void BuildSceneInterface();
};
