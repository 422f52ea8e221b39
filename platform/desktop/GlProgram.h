#pragma once
#include <string>

namespace Desktop {

// Links a GLSL program from its vertex and fragment sources in the current OpenGL context;
// 0 with the compiler's log in error when either stage or the link fails.
unsigned LinkGlProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

}  // namespace Desktop
