#pragma once
// RenderState: the renderer's GPU copies of the state's textures (by texture
// id) and the render items of the scenes' materials (by component id). Once a
// frame, before any camera is drawn, update() re-uploads the textures whose
// picture changed, marks the materials that show them dirty, and brings each
// dirty material's render item up to date. What left the state is freed.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "rendering/gpu/texture.hpp"
#include "rendering/material_uniform.hpp"
#include "state/resources/resource_stores.hpp"
#include "state/scene/scene.hpp"

namespace tavik {

// What a material's draws bind as group 0.
struct MaterialRenderItem {
    gpu::BufferHandle uniform;  // MaterialUniform
    gpu::BindGroupHandle bind_group;
    std::array<gpu::TextureHandle, texture_type::count> textures{};  // the texture bound per slot
    std::array<gpu::SamplerHandle, texture_type::count> samplers{};
    MaterialUniform written;  // what the uniform buffer holds
};

class RenderState {
public:
    explicit RenderState(gpu::Device& device);
    ~RenderState();
    RenderState(const RenderState&) = delete;
    RenderState& operator=(const RenderState&) = delete;

    // Covers the materials of the scenes' maps and those the drawn nodes carry
    // themselves (a model's material need not be in its scene's map).
    void update(ResourceStores& stores, std::span<Scene* const> scenes,
                std::span<const ComponentItem> node_materials = {});

    // The GPU copy of a texture; none before its first upload or when its picture was refused.
    const gpu::Texture* texture(std::uint32_t texture_id) const;
    const MaterialRenderItem* material_item(std::uint32_t material_id) const;
    std::size_t material_item_count() const { return materials_.size(); }
    // Render items made so far, made anew ones included.
    std::uint64_t items_made() const { return items_made_; }
    // Uniforms rewritten in place so far: only values that differ are written.
    std::uint64_t uniforms_rewritten() const { return uniforms_rewritten_; }
    // A node drawn without its material's render item is reported once, until
    // it draws with one again: true the first time.
    bool note_missing_material(std::uint32_t node_id) const { return nodes_missing_material_.insert(node_id).second; }
    void note_material_found(std::uint32_t node_id) const {
        if (!nodes_missing_material_.empty()) nodes_missing_material_.erase(node_id);
    }

private:
    struct Upload {
        std::optional<gpu::Texture> gpu;  // none: the picture was refused; not retried until it changes
        std::uint32_t width = 0;
        std::uint32_t height = 0;
    };

    // Answers the ids of the textures uploaded anew.
    std::vector<std::uint32_t> upload_textures(ResourceStores& stores);
    void refresh_material(std::uint32_t material_id, Material& material, bool dirty);
    MaterialRenderItem make_item(const Material& material);
    void release(MaterialRenderItem& item);
    gpu::TextureHandle bound_texture(const std::optional<TextureState>& slot) const;

    gpu::Device& device_;
    std::unordered_map<std::uint32_t, Upload> textures_;
    std::unordered_map<std::uint32_t, MaterialRenderItem> materials_;
    std::uint64_t items_made_ = 0;
    std::uint64_t uniforms_rewritten_ = 0;
    // Only the drawing thread reads and writes it.
    mutable std::unordered_set<std::uint32_t> nodes_missing_material_;
    // Bound in empty slots; the shader reads only the slots the uniform's mask names.
    gpu::Texture placeholder_;
};

// The kind a state texture is uploaded as.
gpu::TextureKind upload_kind(const Texture& texture);
gpu::SamplerDesc sampler_desc(const TextureSampler& sampler);

}  // namespace tavik
