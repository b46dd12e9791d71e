/*
 * Stateless lookups on texture formats, plus the blend preset for premultiplied colour.
 */
#include "rendering/gpu/types.hpp"

namespace tavik::gpu {

const char* format_name(TextureFormat format) {
    switch (format) {
        case TextureFormat::Rgba8Unorm: return "Rgba8Unorm";
        case TextureFormat::Rgba8UnormSrgb: return "Rgba8UnormSrgb";
        case TextureFormat::Bgra8Unorm: return "Bgra8Unorm";
        case TextureFormat::R8Unorm: return "R8Unorm";
        case TextureFormat::R32Float: return "R32Float";
        case TextureFormat::Rgba16Float: return "Rgba16Float";
        case TextureFormat::Rgba32Float: return "Rgba32Float";
        case TextureFormat::Depth32Float: return "Depth32Float";
    }
    return "Unknown";
}

bool is_depth_format(TextureFormat format) { return format == TextureFormat::Depth32Float; }

// The default covers the 8-bit four-channel formats, R32Float and Depth32Float; a new format of
// another size needs its own case.
std::uint32_t bytes_per_texel(TextureFormat format) {
    switch (format) {
        case TextureFormat::R8Unorm: return 1;
        case TextureFormat::Rgba16Float: return 8;
        case TextureFormat::Rgba32Float: return 16;
        default: return 4;
    }
}

BlendState BlendState::premultiplied_alpha_blending() {
    const BlendComponent c{BlendFactor::One, BlendFactor::OneMinusSrcAlpha, BlendOperation::Add};
    return {c, c};
}

}  // namespace tavik::gpu
