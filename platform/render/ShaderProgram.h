#pragma once

#include "platform/render/Gl.h"

#include <glm/glm.hpp>

#include <string>
#include <string_view>
#include <unordered_map>

namespace render {

// A linked GL program from a vertex and a fragment shader body. Sources are written to the
// subset that compiles both as "#version 330 core" and "#version 300 es"; the version line is
// added here. A shader that fails to compile or link is logged with the driver's message and
// leaves the program invalid: passes using it are skipped, nothing crashes.
class ShaderProgram {
public:
    ShaderProgram(std::string name, std::string_view vertexBody, std::string_view fragmentBody);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    bool valid() const { return program_ != 0; }
    const std::string& name() const { return name_; }
    // Binds the program; false when it is invalid.
    bool use() const;

    GLint uniform(const char* name) const;
    void set(const char* name, int v) const;
    void set(const char* name, float v) const;
    void set(const char* name, const glm::vec2& v) const;
    void set(const char* name, const glm::vec3& v) const;
    void set(const char* name, const glm::vec4& v) const;
    void set(const char* name, const glm::mat3& v) const;
    void set(const char* name, const glm::mat4& v) const;

    // One set of shader sources: GLSL 3.30 on the desktop, GLSL ES 3.00 for WebGL 2.
#ifdef __EMSCRIPTEN__
    static std::string_view versionLine() { return "#version 300 es\n"; }
#else
    static std::string_view versionLine() { return "#version 330 core\n"; }
#endif

private:
    GLuint compile(GLenum type, std::string_view body) const;

    std::string name_;
    GLuint program_ = 0;
    mutable std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace render
