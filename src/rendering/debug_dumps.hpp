#pragma once
// One-shot pictures of the renderer's own textures for debugging, written as
// PNG files into a folder (the shell's "data"). A dump that cannot be written
// is logged; it never stops the frame.

#include <filesystem>
#include <string_view>

#include "rendering/gpu/device.hpp"
#include "rendering/gpu/texture.hpp"

namespace tavik {

// Each request is served once, at the end of the next update.
struct DumpRequests {
    bool material_textures = false;  // the base-colour and normal textures of the first drawn material
    bool depth_pass = false;         // the depth pass's single-sample depth
    bool depth_buffer = false;       // the colour pass's (multisampled) depth

    bool any() const { return material_textures || depth_pass || depth_buffer; }
};

// "NAME.png", the texels as read back.
void dump_color_texture(gpu::Device& device, gpu::TextureHandle texture, const std::filesystem::path& folder,
                        std::string_view name);
// "NAME.png" with each float's bytes as its colour, and "NAME_gray.png" with
// each depth as clamp(value x 255, 0, 255), truncated.
void dump_depth_texture(gpu::Device& device, gpu::TextureHandle texture, const std::filesystem::path& folder,
                        std::string_view name);
// Every level of a camera's hierarchical depth ("hzb_scene{}_cam{}_mip{}.png"
// and its grey variant); `hzb` holds the default view, then one view per level.
void dump_hzb_texture(gpu::Device& device, const gpu::Texture& hzb, const std::filesystem::path& folder,
                      std::uint32_t scene_id, std::uint32_t camera_id);

}  // namespace tavik
