/*
 * Creates the GPU textures for pictures, render targets, placeholders and depth buffers. Each
 * create function fills a TextureDesc, has the device make the texture, uploads texels where there
 * are some, and returns a Texture made by record. A TextureKind settles the format, and with it
 * the number of bytes a picture must supply per texel. The returned Texture has no destructor
 * shown to rely on here, so its owner gives the GPU objects back through release.
 */
#include "rendering/gpu/texture.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>

#include <fmt/format.h>

namespace tavik::gpu {

// Colour shares the final return with any value outside the enum. Having no default label lets the
// compiler warn when a new kind is not handled.
TextureFormat kind_format(TextureKind kind) {
    switch (kind) {
        case TextureKind::LinearColour: return TextureFormat::Rgba8Unorm;
        case TextureKind::Gray: return TextureFormat::R8Unorm;
        case TextureKind::Depth: return TextureFormat::Depth32Float;
        case TextureKind::Float: return TextureFormat::R32Float;
        case TextureKind::Colour: break;
    }
    return TextureFormat::Rgba8UnormSrgb;
}

void Texture::release(Device& device) {
    // record puts the texture itself first in views, so it is skipped here and destroyed once,
    // after the other views.
    for (TextureHandle v : views)
        if (v != texture) device.destroy(v);
    views.clear();
    if (texture) device.destroy(texture);
    // With the handle and the views cleared, a second release does nothing.
    texture = {};
}

namespace {

Texture record(std::string name, TextureHandle texture, std::uint32_t width, std::uint32_t height,
               TextureKind kind) {
    return Texture{std::move(name), {texture}, texture, width, height, kind};
}

// Byte count of a packed level, or none when it overflows.
std::optional<std::size_t> level_bytes(std::uint32_t width, std::uint32_t height, std::uint32_t texel) {
    // Rows are packed without padding: a 5x3 level of 4-byte texels takes 60 bytes.
    std::size_t bytes = 0;
    if (__builtin_mul_overflow(std::size_t{width}, std::size_t{height}, &bytes)) return std::nullopt;
    if (__builtin_mul_overflow(bytes, std::size_t{texel}, &bytes)) return std::nullopt;
    return bytes;
}

Status check_level(const std::string& name, const image::Image& level, std::uint32_t width, std::uint32_t height,
                   std::uint32_t texel) {
    if (level.width != width || level.height != height)
        return Error(fmt::format("texture: {}: a level of {}x{} where {}x{} belongs", name, level.width, level.height,
                                 width, height));
    const auto bytes = level_bytes(width, height, texel);
    // The size must match exactly; too many bytes are refused just like too few, and so is a size
    // that overflows.
    if (!bytes || level.bytes.size() != *bytes)
        return Error(fmt::format("texture: {}: {} bytes for a {}x{} level of {} bytes per texel", name,
                                 level.bytes.size(), width, height, texel));
    return {};
}

}  // namespace

Result<Texture> create_image_texture(Device& device, std::string name, const image::Image& picture,
                                     std::span<const image::Image> mips, TextureKind kind) {
    // The kind decides how the picture's bytes are read: Gray expects 1 byte per texel, Colour 4.
    // Everything is checked before the texture is created, so an error returned here leaves no GPU
    // object behind.
    const TextureFormat format = kind_format(kind);
    const std::uint32_t texel = bytes_per_texel(format);
    const std::uint32_t limit = device.limits().max_texture_dimension_2d;
    if (picture.width == 0 || picture.height == 0)
        return Error(fmt::format("texture: {}: the picture is empty", name));
    if (picture.width > limit || picture.height > limit)
        return Error(fmt::format("texture: {}: {}x{} is larger than the GPU's {}", name, picture.width,
                                 picture.height, limit));
    // The picture is compared with its own dimensions, so only its byte count is really tested.
    if (auto fits = check_level(name, picture, picture.width, picture.height, texel); !fits) return fits.error();
    // A chain can not go below 1x1: further images would be levels the texture does not have.
    const std::size_t full_chain = static_cast<std::size_t>(std::bit_width(std::max(picture.width, picture.height)));
    // bit_width gives the length of a full chain. For 300x200 it is bit_width(300) = 9 levels,
    // from 300 down to 1, so at most 8 mip images may follow the picture. A shorter chain is
    // accepted.
    if (mips.size() + 1 > full_chain)
        return Error(fmt::format("texture: {}: {} mip images for a {}x{} picture", name, mips.size(), picture.width,
                                 picture.height));
    for (std::size_t level = 1; level <= mips.size(); ++level) {
        // Each level halves the size, rounding down but not below 1: level 3 of 300x200 is 37x25
        // and level 8 is 1x1. The chain check above also keeps the shift below 32, the width of
        // the type.
        const std::uint32_t width = std::max(picture.width >> level, 1u);
        const std::uint32_t height = std::max(picture.height >> level, 1u);
        if (auto fits = check_level(name, mips[level - 1], width, height, texel); !fits) return fits.error();
    }

    TextureDesc desc;
    desc.label = name + " Texture";
    desc.width = picture.width;
    desc.height = picture.height;
    desc.mip_levels = static_cast<std::uint32_t>(mips.size() + 1);
    desc.format = format;
    desc.usage = TextureUsage::TextureBinding | TextureUsage::CopyDst | TextureUsage::CopySrc;
    const TextureHandle texture = device.create_texture(desc);
    device.write_texture(texture, std::as_bytes(std::span(picture.bytes)), 0);
    // The picture itself is level 0, so mips[0] goes to level 1.
    for (std::size_t level = 1; level <= mips.size(); ++level)
        device.write_texture(texture, std::as_bytes(std::span(mips[level - 1].bytes)),
                             static_cast<std::uint32_t>(level));
    return record(std::move(name), texture, picture.width, picture.height, kind);
}

Texture create_render_target(Device& device, std::string label, std::uint32_t width, std::uint32_t height,
                             TextureKind kind) {
    TextureDesc desc;
    desc.label = label;
    // A width or height of 0 becomes 1. The returned Texture records the adjusted size, which can
    // differ from the one asked for.
    desc.width = std::max(width, 1u);
    desc.height = std::max(height, 1u);
    desc.format = kind_format(kind);
    desc.usage = TextureUsage::TextureBinding | TextureUsage::RenderAttachment | TextureUsage::CopySrc;
    const TextureHandle texture = device.create_texture(desc);
    return record(std::move(label), texture, desc.width, desc.height, kind);
}

Texture create_placeholder_texture(Device& device, std::string name, TextureKind kind) {
    TextureDesc desc;
    desc.label = name + " Empty Texture";
    desc.format = kind_format(kind);
    desc.usage = TextureUsage::TextureBinding | TextureUsage::CopyDst;
    const TextureHandle texture = device.create_texture(desc);
    // White, or 1.0 for float and depth kinds: a neutral factor wherever a shader multiplies by it.
    const float one = 1.0f;
    // Four bytes hold the largest texel used here, and the upload takes only as many as the format
    // needs, 1 for Gray. Filling with 0xFF gives 1.0 in the 8-bit formats but would be NaN as a
    // float, so float formats get the bytes of 1.0f.
    std::array<std::byte, 4> texel{};
    if (desc.format == TextureFormat::R32Float || desc.format == TextureFormat::Depth32Float)
        std::memcpy(texel.data(), &one, sizeof one);
    else
        texel.fill(std::byte{0xFF});
    device.write_texture(texture, std::span(texel).first(bytes_per_texel(desc.format)));
    return record(std::move(name), texture, 1, 1, kind);
}

Texture create_depth_texture(Device& device, std::uint32_t sample_count, std::uint32_t width, std::uint32_t height) {
    TextureDesc desc;
    desc.label = "depth texture";
    desc.width = std::max(width, 1u);
    desc.height = std::max(height, 1u);
    // A sample count of 0 means 1, a plain texture without multisampling.
    desc.sample_count = std::max(sample_count, 1u);
    desc.format = TextureFormat::Depth32Float;
    desc.usage = TextureUsage::RenderAttachment | TextureUsage::TextureBinding | TextureUsage::CopySrc;
    const TextureHandle texture = device.create_texture(desc);
    return record(desc.label, texture, desc.width, desc.height, TextureKind::Depth);
}

}  // namespace tavik::gpu
