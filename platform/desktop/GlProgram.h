#pragma once
#include <initializer_list>
#include <string>
#include <utility>

namespace Desktop {

// Links a GLSL program from its vertex and fragment sources in the current OpenGL context;
// 0 with the compiler's log in error when either stage or the link fails.
unsigned LinkGlProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

// A shader source with a `#define name value` line for each pair put after its first line
// (the #version line, which must come first): one source serving programs that differ in these.
std::string WithDefines(const char* source, std::initializer_list<std::pair<const char*, const char*>> defines);

}  // namespace Desktop
