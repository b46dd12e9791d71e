#pragma once
// Compiling and linking GL programs from shader modules (driver internal).

#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "helper/result.hpp"
#include "rendering/gpu/types.hpp"

namespace tavik::gpu::gl {

Result<GLuint> compile_stage(GLenum stage, const ShaderModuleDesc& module, const ShaderStage& desc,
                             const std::string& pipeline_label);
// Links the compiled stages (and deletes them); the program is labelled.
Result<GLuint> link_program(const std::vector<GLuint>& stages, const std::string& label);

}  // namespace tavik::gpu::gl
