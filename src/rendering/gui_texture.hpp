#pragma once
// Named RGBA textures of the GUI and the 2D overlay: uploaded with their colours
// premultiplied by their alpha (the overlay blends src + dst × (1 − src.a)), with
// their own filtering and wrapping so that the GUI back end, which binds them by
// their driver name, samples them as asked.
//
// A texture registered again under its name is replaced; the replaced one is
// kept until the registry goes, so that no handle given out ever names a freed
// texture.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <imgui.h>

#include "helper/image.hpp"
#include "helper/result.hpp"
#include "rendering/gpu/handles.hpp"
#include "rendering/overlay/overlay_list.hpp"

namespace tavik {

namespace gpu {
class Device;
}  // namespace gpu

enum class GuiTextureFilter : std::uint8_t { Linear, Nearest };
enum class GuiTextureWrap : std::uint8_t { ClampToEdge, Repeat };

struct GuiTextureOptions {
    GuiTextureFilter filter = GuiTextureFilter::Linear;
    GuiTextureWrap wrap = GuiTextureWrap::ClampToEdge;
};

// A registered texture; a default one names none.
class GuiTexture {
public:
    GuiTexture() = default;
    GuiTexture(std::string name, gpu::TextureHandle texture, gpu::SamplerHandle sampler, std::uint32_t native,
               std::uint32_t width, std::uint32_t height)
        : name_(std::move(name)), texture_(texture), sampler_(sampler), native_(native), width_(width), height_(height) {}

    const std::string& name() const { return name_; }
    gpu::TextureHandle texture() const { return texture_; }
    // What the overlay's meshes take for this texture: it with a sampler of its options.
    overlay::OverlayTexture overlay_texture() const { return {texture_, sampler_}; }
    // What the ImGui drawing functions take for this texture.
    ImTextureID imgui_id() const { return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(native_)); }
    std::uint32_t width() const { return width_; }
    std::uint32_t height() const { return height_; }
    explicit operator bool() const { return texture_.valid(); }

private:
    std::string name_;
    gpu::TextureHandle texture_;
    gpu::SamplerHandle sampler_;
    std::uint32_t native_ = 0;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
};

// Colours times alpha, rounded to the nearest step; the alpha stays.
std::vector<std::uint8_t> premultiplied_rgba(const std::vector<std::uint8_t>& rgba);

class GuiTextures {
public:
    explicit GuiTextures(gpu::Device& device) : device_(device) {}
    ~GuiTextures();
    GuiTextures(const GuiTextures&) = delete;
    GuiTextures& operator=(const GuiTextures&) = delete;

    // Fails for a picture that is not RGBA, is empty, is larger than the GPU
    // allows or whose bytes do not fill it.
    Result<GuiTexture> register_texture(const std::string& name, const image::Image& rgba, GuiTextureOptions options);
    // The texture last registered under the name; a default one when none was.
    GuiTexture find(const std::string& name) const;

private:
    gpu::Device& device_;
    gpu::SamplerHandle sampler_for(GuiTextureOptions options);

    std::map<std::string, GuiTexture> by_name_;
    // One sampler per filter and wrap, made when first asked for.
    std::map<std::pair<GuiTextureFilter, GuiTextureWrap>, gpu::SamplerHandle> samplers_;
    std::vector<gpu::TextureHandle> replaced_;
};

}  // namespace tavik
