#pragma once
// Shader files are GLSL 450. One file holds every entry point of a module; each
// stage is compiled from it with VERTEX_SHADER or FRAGMENT_SHADER defined, its
// entry point renamed to main, and the pipeline's constants as #defines.

#include <span>
#include <string>
#include <string_view>

#include "helper/result.hpp"
#include "rendering/gpu/types.hpp"

namespace tavik::gpu::shader_text {

struct Substitution {
    std::string placeholder;
    std::string value;
};

// A shader of the resources folder ("shader/base.glsl") with its #include "FILE"
// lines replaced by the files they name (beside the including file) and the
// substitutions applied. A missing file, an include cycle or nesting deeper than
// eight files is an error. Line numbers in driver messages stay those of each file.
Result<std::string> load(std::string_view name, std::span<const Substitution> substitutions = {});

// Replaces every occurrence of each placeholder, in the order given.
std::string substitute(std::string text, std::span<const Substitution> substitutions);

// The source one stage compiles. Line numbers in driver messages stay those of the file.
std::string stage_source(std::string_view text, std::string_view stage_define, std::string_view entry_point,
                         std::span<const PipelineConstant> constants);

}  // namespace tavik::gpu::shader_text
