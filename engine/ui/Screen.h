#pragma once
#include "engine/core/Runtime.h"

namespace Engine {

// The size of the output the interface is laid out for, in pixels, its density and the
// display's refresh rate. The backend sets them when the window opens or changes; headless it
// is 1280 x 720 at 96 dpi and 60 Hz.
// Screen-space canvases follow it in the next layout step.
class Screen {
public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;
    static constexpr float kDefaultDpi = 96.0f;
    static constexpr int kDefaultRefreshRate = 60;

    static int Width();
    static int Height();
    static float Dpi();
    // Frames per second the display shows.
    static int RefreshRate();
    // Sizes below 1 pixel are raised to 1.
    static void SetSize(int width, int height);
    static void SetDpi(float dpi);
    // A rate below 1 (a display that reports none) is taken as the default.
    static void SetRefreshRate(int hertz);
};

// A screen size as a widget remembers it between frames.
struct Resolution {
    int width = 0;
    int height = 0;
    int refreshRate = 0;

    // The screen now.
    static Resolution Current();
    friend bool operator==(const Resolution&, const Resolution&) = default;
};

// The per-runtime values behind Screen.
class ScreenState : public RuntimeService {
public:
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    float dpi = Screen::kDefaultDpi;
    int refreshRate = Screen::kDefaultRefreshRate;
};

}  // namespace Engine
