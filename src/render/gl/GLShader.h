#pragma once

#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

namespace render::gl {

// A linked GL program with cached uniform locations.
class GLShader {
public:
    GLShader() = default;
    ~GLShader();
    GLShader(const GLShader&) = delete;
    GLShader& operator=(const GLShader&) = delete;

    // False (with the compiler's log logged) when either stage or the link fails.
    bool Build(const char* name, const char* vertexSource, const char* fragmentSource);
    void Use() const { glUseProgram(program_); }
    bool ok() const { return program_ != 0; }

    void Set(const char* uniform, int value);
    void Set(const char* uniform, float x, float y);
    void Set(const char* uniform, const engine::Vector3& v);
    void Set(const char* uniform, const engine::Color& c);
    void Set(const char* uniform, const engine::Matrix4x4& m);

private:
    GLint Location(const char* uniform);

    GLuint program_ = 0;
    std::unordered_map<std::string, GLint> locations_;
};

}  // namespace render::gl
