/*
 * Turns shader module text into linked GL programs: stage_source builds the text of one stage,
 * compile_stage makes a shader object from it, and link_program joins such objects into a program.
 * A compiled shader belongs to the caller until link_program takes it. A step that fails deletes
 * the object it made and returns the driver's log in the error.
 */
#include "rendering/gpu/gl_program.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "rendering/gpu/shader_text.hpp"

namespace tavik::gpu::gl {

std::string stage_source(GLenum stage, const ShaderModuleDesc& module, const ShaderStage& desc) {
    // Any stage other than vertex or fragment is treated as compute.
    const char* define = stage == GL_VERTEX_SHADER     ? "VERTEX_SHADER"
                         : stage == GL_FRAGMENT_SHADER ? "FRAGMENT_SHADER"
                                                       : "COMPUTE_SHADER";
    return shader_text::stage_source(module.text, define, desc.entry_point, desc.constants);
}

Result<GLuint> compile_stage(GLenum stage, const std::string& source, const ShaderModuleDesc& module,
                             const ShaderStage& desc, const std::string& pipeline_label) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The length GL reports includes the closing NUL and is 0 when there is no log. Keeping at
    // least one byte covers that case, and c_str() ends the message at the first NUL.
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    glDeleteShader(shader);
    return Error(fmt::format("gpu: shader '{}' ({} of pipeline '{}') does not compile: {}", module.label,
                             desc.entry_point, pipeline_label, log.c_str()));
}

Result<GLuint> link_program(const std::vector<GLuint>& stages, const std::string& label) {
    GLuint program = glCreateProgram();
    for (GLuint s : stages) glAttachShader(program, s);
    glLinkProgram(program);
    // The shaders are released whether or not linking worked, so the caller must not use their
    // names again. Deleting a shader that is still attached only marks it for deletion, hence the
    // detach first.
    for (GLuint s : stages) {
        glDetachShader(program, s);
        glDeleteShader(s);
    }
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
        glGetProgramInfoLog(program, length, nullptr, log.data());
        glDeleteProgram(program);
        return Error(fmt::format("gpu: pipeline '{}' does not link: {}", label, log.c_str()));
    }
    if (!label.empty()) glObjectLabel(GL_PROGRAM, program, static_cast<GLsizei>(label.size()), label.data());
    return program;
}

}  // namespace tavik::gpu::gl
