/*
 * Builds GL programs from source and sets their uniforms through locations cached by name. Build
 * has to succeed before Use, and Use has to come before Set, because the glUniform calls write to
 * the program currently in use. The program is deleted with the object.
 */
#include "render/gl/GLShader.h"

#include <vector>

#include "engine/Log.h"

namespace render::gl {

namespace {

// Returns 0 on failure, which GL never gives to a real shader, so callers can test the name
// itself.
GLuint CompileStage(const char* name, GLenum stage, const char* source) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The extra byte keeps the text terminated, and the buffer non-empty when the reported length
    // is 0.
    std::vector<char> log(static_cast<size_t>(length) + 1, '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    engine::Log::Error(std::string("GLShader '") + name + "': " +
                       (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " stage: " + log.data());
    glDeleteShader(shader);
    return 0;
}

}  // namespace

GLShader::~GLShader() {
    if (program_) glDeleteProgram(program_);
}

bool GLShader::Build(const char* name, const char* vertexSource, const char* fragmentSource) {
    // Both stages are compiled before either is checked, so one run logs the errors of both.
    GLuint vs = CompileStage(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = CompileStage(name, GL_FRAGMENT_SHADER, fragmentSource);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader is only marked here; GL frees it once the program is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof(log) - 1, nullptr, log);
        engine::Log::Error(std::string("GLShader '") + name + "': link: " + log);
        glDeleteProgram(program);
        return false;
    }
    program_ = program;
    return true;
}

GLint GLShader::Location(const char* uniform) {
    auto it = locations_.find(uniform);
    if (it != locations_.end()) return it->second;
    // An unknown or optimised-out uniform gives -1. That is cached too, and glUniform silently
    // ignores it.
    GLint location = glGetUniformLocation(program_, uniform);
    locations_.emplace(uniform, location);
    return location;
}

void GLShader::Set(const char* uniform, int value) { glUniform1i(Location(uniform), value); }
void GLShader::Set(const char* uniform, float x, float y) { glUniform2f(Location(uniform), x, y); }
void GLShader::Set(const char* uniform, const engine::Vector3& v) { glUniform3f(Location(uniform), v.x, v.y, v.z); }
void GLShader::Set(const char* uniform, const engine::Color& c) {
    glUniform4f(Location(uniform), c.r, c.g, c.b, c.a);
}
void GLShader::Set(const char* uniform, const engine::Matrix4x4& m) {
    // GL_FALSE means no transpose: the matrix must already be stored column by column.
    glUniformMatrix4fv(Location(uniform), 1, GL_FALSE, m.m.data());
}

}  // namespace render::gl
