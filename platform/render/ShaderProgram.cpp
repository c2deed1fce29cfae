/*
 * Builds a GL program from two shader bodies and sets its uniforms by name. The constructor
 * compiles both stages, links them and stores the program id only on success, so an id of 0 marks
 * every kind of failure. Callers bind with use() before any set(), because glUniform calls act on
 * the program currently bound. Locations are looked up once per name and then served from a map.
 */
#include "platform/render/ShaderProgram.h"

#include "platform/core/Log.h"

#include <glm/gtc/type_ptr.hpp>

#include <vector>

namespace render {

namespace {

constexpr const char* kTag = "RENDER";

// Shared by every shader: GLES needs precision qualifiers, desktop GL ignores them. ES
// fragment shaders default to medium integers and low-precision samplers.
#ifdef __EMSCRIPTEN__
constexpr std::string_view kPrelude =
    "precision highp float;\nprecision highp int;\nprecision highp sampler2D;\nprecision highp samplerCube;\n";
#else
constexpr std::string_view kPrelude = "precision highp float;\n";
#endif

// GL keeps separate info logs for shaders and programs, so `program` picks the query pair. The
// reported length counts the terminating null, which is why 1 still means an empty log.
std::string infoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1) return "(no message)";
    std::vector<char> text(static_cast<std::size_t>(length));
    if (program) glGetProgramInfoLog(object, length, nullptr, text.data());
    else glGetShaderInfoLog(object, length, nullptr, text.data());
    std::string s(text.data());
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

}  // namespace

ShaderProgram::ShaderProgram(std::string name, std::string_view vertexBody, std::string_view fragmentBody)
    : name_(std::move(name)) {
    // Both stages are compiled before either result is checked, so one run logs the errors of
    // both.
    const GLuint vs = compile(GL_VERTEX_SHADER, vertexBody);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentBody);
    if (vs == 0 || fs == 0) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader is only marked for deletion and goes away with the program, so nothing
    // has to remember the two ids.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        core::Log::error(kTag, "shader '" + name_ + "' does not link; its pass is skipped: " + infoLog(program, true));
        glDeleteProgram(program);
        return;
    }
    // Set last: the destructor, use() and uniform() all take a nonzero id to mean a linked
    // program.
    program_ = program;
}

ShaderProgram::~ShaderProgram() {
    if (program_) glDeleteProgram(program_);
}

GLuint ShaderProgram::compile(GLenum type, std::string_view body) const {
    // The version directive must come before everything else in GLSL, so the prelude goes second
    // and bodies must not carry their own.
    const std::string source = std::string(versionLine()) + std::string(kPrelude) + std::string(body);
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    // Null lengths make GL read up to the terminating null, which a string_view does not promise;
    // hence the copy into a std::string.
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        core::Log::error(kTag, "shader '" + name_ + "' (" + (type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                                   ") does not compile; its pass is skipped: " + infoLog(shader, false));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

bool ShaderProgram::use() const {
    if (!program_) return false;
    glUseProgram(program_);
    return true;
}

GLint ShaderProgram::uniform(const char* name) const {
    if (!program_) return -1;
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    const GLint location = glGetUniformLocation(program_, name);
    // A name the program lacks is cached as -1 too, so it is not queried again. GL ignores values
    // sent to location -1, so setting a uniform the linker dropped does no harm.
    uniforms_.emplace(name, location);
    return location;
}

void ShaderProgram::set(const char* name, int v) const { glUniform1i(uniform(name), v); }
void ShaderProgram::set(const char* name, float v) const { glUniform1f(uniform(name), v); }
void ShaderProgram::set(const char* name, const glm::vec2& v) const {
    glUniform2fv(uniform(name), 1, glm::value_ptr(v));
}
void ShaderProgram::set(const char* name, const glm::vec3& v) const {
    glUniform3fv(uniform(name), 1, glm::value_ptr(v));
}
void ShaderProgram::set(const char* name, const glm::vec4& v) const {
    glUniform4fv(uniform(name), 1, glm::value_ptr(v));
}
void ShaderProgram::set(const char* name, const glm::mat3& v) const {
    // No transpose: glm stores matrices by column, as GL expects.
    glUniformMatrix3fv(uniform(name), 1, GL_FALSE, glm::value_ptr(v));
}
void ShaderProgram::set(const char* name, const glm::mat4& v) const {
    glUniformMatrix4fv(uniform(name), 1, GL_FALSE, glm::value_ptr(v));
}

}  // namespace render
