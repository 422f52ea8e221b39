#pragma once
#include <string>

#include "app/Options.h"
#include "engine/core/Runtime.h"

namespace App {

// The window's module: the file beside the program that holds the window's code and links
// SDL2, its libraries and OpenGL, and the function the program calls in it.
inline constexpr const char* kWindowModuleFile = "armored-lanes-window.so";
inline constexpr const char* kWindowModuleEntry = "ArmoredLanesRunWindowed";
// The entry's type: RunWindowed over the program's runtime and options.
using WindowModuleEntry = int (*)(Engine::Runtime* runtime, const Options* options);

// Opens the window's module beside the program and runs the game in its window (RunWindowed).
// The module stays open to the program's end. When the module or a library it needs cannot be
// loaded, prints one line naming what is missing and returns 1, having opened nothing.
int RunInWindowModule(Engine::Runtime& runtime, const Options& options);

}  // namespace App
