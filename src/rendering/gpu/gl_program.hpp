#pragma once
// Compiling and linking GL programs from shader modules (driver internal).

#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "helper/result.hpp"
#include "rendering/gpu/types.hpp"

namespace tavik::gpu::gl {

// The GLSL text one stage of a module compiles from: its define, entry point and constants set.
std::string stage_source(GLenum stage, const ShaderModuleDesc& module, const ShaderStage& desc);
// Compiles `source`, the stage text of `desc` (stage_source); errors name the module, entry and pipeline.
Result<GLuint> compile_stage(GLenum stage, const std::string& source, const ShaderModuleDesc& module,
                             const ShaderStage& desc, const std::string& pipeline_label);
// Links the compiled stages (and deletes them); the program is labelled.
Result<GLuint> link_program(const std::vector<GLuint>& stages, const std::string& label);

}  // namespace tavik::gpu::gl
