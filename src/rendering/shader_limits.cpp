/*
 * Fits shader texts and light counts to the device: limits are put into the text as decimal
 * numbers, and a requested light count is cut to what one uniform block holds.
 */
#include "rendering/shader_limits.hpp"

#include <array>

#include <fmt/format.h>

#include "helper/console_log.hpp"
#include "rendering/gpu/shader_text.hpp"
#include "rendering/light_uniform.hpp"

namespace tavik {

namespace {
constexpr std::string_view log_target = "tavik::rendering::shader_limits";
}

std::string apply_shader_limits(std::string text, std::uint32_t max_lights) {
    const std::array<gpu::shader_text::Substitution, 4> limits{{
        {"[MAX_LIGHTS]", fmt::format("{}", max_lights)},
        {"[MAX_JOINTS]", fmt::format("{}", max_joints)},
        {"[MAX_MORPH_TARGETS]", fmt::format("{}", max_morph_targets)},
        {"[MAX_SHADOW_VIEWS]", fmt::format("{}", max_shadow_views)},
    }};
    return gpu::shader_text::substitute(std::move(text), limits);
}

std::uint32_t light_capacity(std::uint32_t max_uniform_block_size) {
    // Integer division drops a partly fitting record, so the count never reaches past the block.
    return max_uniform_block_size / static_cast<std::uint32_t>(sizeof(LightUniform));
}

std::uint32_t clamp_max_lights(std::uint32_t requested, std::uint32_t max_uniform_block_size) {
    const std::uint32_t capacity = light_capacity(max_uniform_block_size);
    // A count equal to the capacity passes unchanged. With a capacity of 256, a request for 300
    // warns and gives 256.
    if (requested <= capacity) return requested;
    log_warning(log_target, "lights: max_lights {} is more than the {} a uniform block holds; using {}", requested,
                capacity, capacity);
    return capacity;
}

}  // namespace tavik
