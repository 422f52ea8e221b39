/*
 * Builds GLSL programs in two stages: each source is compiled on its own, then both are linked. A
 * failed step stops the work, leaves its message in the error string and deletes the shader and
 * program objects made so far, so a caller that gets 0 has nothing to free. Sources can first be
 * given extra defines, which works on text alone and needs no OpenGL context.
 */
#include "platform/desktop/GlProgram.h"

#include <epoxy/gl.h>

#include <vector>

namespace Desktop {

std::string WithDefines(const char* source, std::initializer_list<std::pair<const char*, const char*>> defines) {
    std::string lines;
    for (const auto& [name, value] : defines) lines += std::string("#define ") + name + " " + value + "\n";
    std::string text(source);
    const std::size_t end = text.find('\n');
    // For a source opening with "#version 330 core" the newline is at index 17, so the defines go
    // in at 18, in the order given.
    text.insert(end == std::string::npos ? text.size() : end + 1, lines);
    return text;
}
namespace {

// The compiler's or the linker's message about a shader or a program.
template <class GetValue, class GetLog>
std::string InfoLog(GLuint object, GetValue getValue, GetLog getLog) {
    GLint length = 0;
    getValue(object, GL_INFO_LOG_LENGTH, &length);
    // OpenGL counts the terminating null in the length and gives 0 for no message; one byte at
    // least keeps the result a valid, empty string.
    std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    getLog(object, static_cast<GLsizei>(log.size()), nullptr, log.data());
    return log.data();
}

GLuint CompileStage(GLenum stage, const char* source, std::string& error) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    // The log belongs to the shader object, so it is read before the delete.
    error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " +
            InfoLog(shader, glGetShaderiv, glGetShaderInfoLog);
    glDeleteShader(shader);
    return 0;
}

}  // namespace

unsigned LinkGlProgram(const char* vertexSource, const char* fragmentSource, std::string& error) {
    GLuint vertex = CompileStage(GL_VERTEX_SHADER, vertexSource, error);
    if (!vertex) return 0;
    GLuint fragment = CompileStage(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fragment) {
        glDeleteShader(vertex);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // A shader still attached is only marked for deletion and goes with its program, so deleting
    // both here serves success and failure alike.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) return program;
    error = "link: " + InfoLog(program, glGetProgramiv, glGetProgramInfoLog);
    glDeleteProgram(program);
    return 0;
}

}  // namespace Desktop
