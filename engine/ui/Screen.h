#pragma once
#include "engine/core/Runtime.h"

namespace Engine {

// The size of the output the interface is laid out for, in pixels, and its density. The
// backend sets it when the window opens or changes; headless it is 1280 x 720 at 96 dpi.
// Screen-space canvases follow it in the next layout step.
class Screen {
public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;
    static constexpr float kDefaultDpi = 96.0f;

    static int Width();
    static int Height();
    static float Dpi();
    // Sizes below 1 pixel are raised to 1.
    static void SetSize(int width, int height);
    static void SetDpi(float dpi);
};

// The per-runtime values behind Screen.
class ScreenState : public RuntimeService {
public:
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    float dpi = Screen::kDefaultDpi;
};

}  // namespace Engine
