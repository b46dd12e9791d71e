#pragma once
// Texture records of the renderer: a GPU texture with its name, size, kind and
// views, made from a picture, as a render target or as a 1x1 placeholder.
// The record does not own its objects: whoever keeps it gives them back with
// release().

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "helper/image.hpp"
#include "helper/result.hpp"
#include "rendering/gpu/device.hpp"

namespace tavik::gpu {

// What a texture holds, which fixes its format; any other value is an sRGB colour picture.
enum class TextureKind : std::uint8_t { Colour = 0, LinearColour = 1, Gray = 2, Depth = 3, Float = 4 };

TextureFormat kind_format(TextureKind kind);

struct Texture {
    std::string name;
    // The default view first. In this layer a texture handle is its own whole view.
    std::vector<TextureHandle> views;
    TextureHandle texture;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    TextureKind kind = TextureKind::Colour;

    TextureHandle view() const { return views.front(); }
    // Gives back the texture and the views made for it.
    void release(Device& device);
};

// "NAME Texture" with one level per picture, the picture itself at level 0 and
// then the mip images in order. A picture whose bytes do not fit its size and
// kind, an empty or oversized one, or a mip image of the wrong size is refused.
Result<Texture> create_image_texture(Device& device, std::string name, const image::Image& picture,
                                     std::span<const image::Image> mips, TextureKind kind);
// One level, sampled and drawn into.
Texture create_render_target(Device& device, std::string label, std::uint32_t width, std::uint32_t height,
                             TextureKind kind);
// "NAME Empty Texture", 1x1, for a slot that has no picture.
Texture create_placeholder_texture(Device& device, std::string name, TextureKind kind);
// "depth texture": 32-bit float depth, usable as attachment, sampled texture and copy source.
Texture create_depth_texture(Device& device, std::uint32_t sample_count, std::uint32_t width, std::uint32_t height);

}  // namespace tavik::gpu
