/*
 * Turns RGBA pictures into premultiplied GPU textures that the GUI and the overlay can look up by
 * name. Registration checks the picture before it creates anything, so a failed call leaves the
 * texture already held under that name in place. It then uploads the pixels and stores the result,
 * and lookups return copies of that small record. Live textures, replaced textures and shared
 * samplers are released together in the destructor, so the device must outlive the registry.
 */
#include "rendering/gui_texture.hpp"

#include <span>

#include <fmt/format.h>

#include "rendering/gpu/device.hpp"

namespace tavik {

namespace {

// Both the shared sampler and the texture's own sampling state are built from this, so a texture
// looks the same whichever way it is drawn.
gpu::SamplerDesc sampling_of(GuiTextureOptions options) {
    const gpu::FilterMode filter =
        options.filter == GuiTextureFilter::Linear ? gpu::FilterMode::Linear : gpu::FilterMode::Nearest;
    const gpu::AddressMode wrap =
        options.wrap == GuiTextureWrap::Repeat ? gpu::AddressMode::Repeat : gpu::AddressMode::ClampToEdge;
    gpu::SamplerDesc desc;
    desc.address_u = desc.address_v = desc.address_w = wrap;
    desc.mag_filter = desc.min_filter = filter;
    return desc;
}

}  // namespace

// Adding 127 before dividing by 255 rounds to nearest: colour 201 at alpha 128 gives (25728 + 127)
// / 255 = 101, where plain division would give 100. Alpha 255 leaves a colour unchanged and alpha
// 0 makes it 0. Trailing bytes that do not fill a pixel are copied as they are.
std::vector<std::uint8_t> premultiplied_rgba(const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> out(rgba);
    for (std::size_t i = 0; i + 3 < out.size(); i += 4) {
        const unsigned alpha = out[i + 3];
        for (std::size_t c = 0; c < 3; ++c) out[i + c] = static_cast<std::uint8_t>((out[i + c] * alpha + 127) / 255);
    }
    return out;
}

// A texture handle sits either in by_name_ or in replaced_, never in both, so each is destroyed
// once.
GuiTextures::~GuiTextures() {
    for (const auto& [name, texture] : by_name_) device_.destroy(texture.texture());
    for (gpu::TextureHandle texture : replaced_) device_.destroy(texture);
    for (const auto& [options, sampler] : samplers_) device_.destroy(sampler);
}

gpu::SamplerHandle GuiTextures::sampler_for(GuiTextureOptions options) {
    const auto key = std::pair(options.filter, options.wrap);
    if (auto found = samplers_.find(key); found != samplers_.end()) return found->second;
    gpu::SamplerDesc desc = sampling_of(options);
    desc.label = "gui texture sampler";
    return samplers_.emplace(key, device_.create_sampler(desc)).first->second;
}

Result<GuiTexture> GuiTextures::register_texture(const std::string& name, const image::Image& rgba,
                                                 GuiTextureOptions options) {
    if (rgba.kind != image::PixelKind::Rgba8)
        return Error(fmt::format("gui texture '{}': the picture is not RGBA", name));
    if (rgba.width == 0 || rgba.height == 0) return Error(fmt::format("gui texture '{}': the picture is empty", name));
    // A reported limit of 0 turns this check off.
    const std::uint32_t largest = device_.limits().max_texture_dimension_2d;
    if (largest > 0 && (rgba.width > largest || rgba.height > largest))
        return Error(fmt::format("gui texture '{}': {}x{} is larger than the GPU's {}", name, rgba.width,
                                 rgba.height, largest));
    // Compared in texels, so that no product can overflow.
    const std::uint64_t texels = std::uint64_t{rgba.width} * rgba.height;
    // The remainder test matters because the division drops it: 18 bytes for a 2x2 picture would
    // otherwise count as 4 texels and pass.
    if (rgba.bytes.size() % 4 != 0 || rgba.bytes.size() / 4 != texels)
        return Error(fmt::format("gui texture '{}': {} bytes for a {}x{} picture", name, rgba.bytes.size(),
                                 rgba.width, rgba.height));

    gpu::TextureDesc desc;
    desc.label = "gui texture " + name;
    desc.width = rgba.width;
    desc.height = rgba.height;
    desc.format = gpu::TextureFormat::Rgba8Unorm;
    desc.usage = gpu::TextureUsage::TextureBinding | gpu::TextureUsage::CopyDst | gpu::TextureUsage::CopySrc;
    const gpu::TextureHandle texture = device_.create_texture(desc);
    const std::vector<std::uint8_t> pixels = premultiplied_rgba(rgba.bytes);
    device_.write_texture(texture, std::as_bytes(std::span(pixels)));
    // Drawing through imgui_id() passes no sampler, so the options are also set on the texture
    // itself; overlay_texture() carries the sampler instead.
    device_.set_texture_sampling(texture, sampling_of(options));

    GuiTexture made(name, texture, sampler_for(options), device_.native_name(texture), rgba.width, rgba.height);
    if (auto old = by_name_.find(name); old != by_name_.end()) {
        // Copies of the old GuiTexture still hold this handle and go on showing the old picture,
        // while find() now returns the new one.
        replaced_.push_back(old->second.texture());
        old->second = made;
    } else {
        by_name_.emplace(name, made);
    }
    return made;
}

GuiTexture GuiTextures::find(const std::string& name) const {
    auto found = by_name_.find(name);
    return found == by_name_.end() ? GuiTexture() : found->second;
}

}  // namespace tavik
