#pragma once
#include <optional>

#include "app/Options.h"
#include "engine/core/Runtime.h"

namespace App {

// The frame rate kept when the game sets no target of its own (Engine::Time::TargetFrameRate).
inline constexpr float kTargetFrameRate = 60.0f;

// Runs frames without a window until --frames is reached or the game asks to quit.
int RunHeadless(Engine::Runtime& runtime, const Options& options);
// Runs the game in its window until --frames is reached or the game asks to quit. Nullopt,
// with a one-line reason printed, when the window could not be opened: then no frame has run.
std::optional<int> RunWindowed(Engine::Runtime& runtime, const Options& options);

}  // namespace App
