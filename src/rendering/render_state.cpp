/*
 * Keeps GPU copies of textures and materials in step with the state. update() first uploads the
 * changed textures, then visits each material once, and finally frees the items of materials it
 * did not meet. The ids of the fresh uploads link the first two steps: a material showing one of
 * them is refreshed even if it was not edited itself. A refresh does the least that suffices, from
 * nothing, through rewriting the uniform, to making the whole item again. Textures belong to the
 * texture map and the placeholder; material items merely refer to them.
 */
#include "rendering/render_state.hpp"

#include <algorithm>
#include <unordered_set>

#include "helper/console_log.hpp"
#include "rendering/binding_points.hpp"

namespace tavik {

namespace {

constexpr std::string_view log_target = "tavik::rendering::render_state";

gpu::AddressMode address_mode(TextureAddressMode mode) {
    switch (mode) {
        case TextureAddressMode::Repeat: return gpu::AddressMode::Repeat;
        case TextureAddressMode::MirrorRepeat: return gpu::AddressMode::MirrorRepeat;
        // No border colour in the GPU layer: the edge texel is the nearest equivalent.
        case TextureAddressMode::ClampToEdge:
        case TextureAddressMode::ClampToBorder: break;
    }
    return gpu::AddressMode::ClampToEdge;
}

gpu::FilterMode filter_mode(TextureFilterMode mode) {
    return mode == TextureFilterMode::Linear ? gpu::FilterMode::Linear : gpu::FilterMode::Nearest;
}

}  // namespace

gpu::TextureKind upload_kind(const Texture& texture) {
    // Grey pictures are decided first, so the linear flag has no effect on them.
    if (texture.picture.kind == image::PixelKind::Luma8) return gpu::TextureKind::Gray;
    return texture.linear ? gpu::TextureKind::LinearColour : gpu::TextureKind::Colour;
}

gpu::SamplerDesc sampler_desc(const TextureSampler& sampler) {
    gpu::SamplerDesc desc;
    desc.label = "material sampler";
    desc.address_u = address_mode(sampler.address_mode_u);
    desc.address_v = address_mode(sampler.address_mode_v);
    desc.address_w = address_mode(sampler.address_mode_w);
    desc.mag_filter = filter_mode(sampler.mag_filter);
    desc.min_filter = filter_mode(sampler.min_filter);
    desc.mipmap_filter = filter_mode(sampler.mipmap_filter);
    return desc;
}

RenderState::RenderState(gpu::Device& device)
    : device_(device), placeholder_(gpu::create_placeholder_texture(device, "material slot", gpu::TextureKind::Colour)) {}

RenderState::~RenderState() {
    // The material items go first, as their bind groups refer to the textures and the placeholder
    // released below.
    for (auto& [id, item] : materials_) release(item);
    for (auto& [id, upload] : textures_)
        if (upload.gpu) upload.gpu->release(device_);
    placeholder_.release(device_);
}

const gpu::Texture* RenderState::texture(std::uint32_t texture_id) const {
    auto it = textures_.find(texture_id);
    // An entry without a GPU texture, left by a refused picture, is answered like an unknown id.
    return it == textures_.end() || !it->second.gpu ? nullptr : &*it->second.gpu;
}

const MaterialRenderItem* RenderState::material_item(std::uint32_t material_id) const {
    auto it = materials_.find(material_id);
    return it == materials_.end() ? nullptr : &it->second;
}

void RenderState::update(ResourceStores& stores, std::span<Scene* const> scenes,
                         std::span<const ComponentItem> node_materials) {
    // Has to come before the materials: their refresh compares the bound handles with the current
    // uploads, and needs the returned ids to find the materials affected.
    const std::vector<std::uint32_t> uploaded = upload_textures(stores);
    std::unordered_set<std::uint32_t> seen;
    const auto refresh = [&](std::uint32_t material_id, const ComponentItem& item) {
        // A material found both in a scene's map and on a node is handled once. The set also
        // records what is still in use, which the sweep at the end relies on.
        if (!seen.insert(material_id).second) return;
        // Written only when its item is to be made or brought up to date: a
        // write lock marks the material, and with it its node, changed.
        {
            auto look = item.read();
            const Material* material = component::as<Material>(*look);
            if (material == nullptr) return;
            const bool shows_new_texture = std::any_of(uploaded.begin(), uploaded.end(),
                                                       [&](std::uint32_t id) { return material->uses_texture(id); });
            // The usual case ends here under a read lock: not edited, no fresh texture, item
            // already made. If texture 7 was uploaded, each material using 7 goes on to the write
            // lock.
            if (!material->changed && !shows_new_texture && materials_.contains(material_id)) return;
        }
        auto guard = item.write();
        Material* material = component::as<Material>(*guard);
        if (material == nullptr) return;
        // Worked out again, because the material may have been written between the release of the
        // read lock and the taking of the write lock.
        const bool shows_new_texture = std::any_of(uploaded.begin(), uploaded.end(),
                                                   [&](std::uint32_t id) { return material->uses_texture(id); });
        refresh_material(material_id, *material, material->changed || shows_new_texture);
        material->changed = false;
    };
    for (Scene* scene : scenes)
        for (const auto& [material_id, item] : scene->materials) refresh(material_id, item);
    for (const ComponentItem& item : node_materials) {
        // The read lock is a temporary that ends with this statement; held any longer, it would
        // still be there when refresh asks for the write lock on the same item.
        const std::uint32_t material_id = item.read()->id();
        refresh(material_id, item);
    }
    // Frees the items of materials neither the scenes nor the node list named in this call, so a
    // caller passing an incomplete list loses items still in use.
    for (auto it = materials_.begin(); it != materials_.end();) {
        if (seen.contains(it->first)) {
            ++it;
            continue;
        }
        release(it->second);
        it = materials_.erase(it);
    }
}

std::vector<std::uint32_t> RenderState::upload_textures(ResourceStores& stores) {
    std::vector<std::uint32_t> uploaded;
    std::unordered_set<std::uint32_t> in_store;
    for (auto& [key, item] : stores.textures) {
        auto texture = item.write();
        in_store.insert(texture->id);
        auto found = textures_.find(texture->id);
        // False for a texture not seen before, which forces its first upload. A picture whose size
        // differs from the recorded one is uploaded even without the changed flag.
        const bool same_size = found != textures_.end() && found->second.width == texture->picture.width &&
                               found->second.height == texture->picture.height;
        if (!texture->changed && same_size) continue;
        texture->changed = false;
        // The size is recorded even if the upload fails; with the flag cleared above, that keeps a
        // refused picture from being tried and logged again each frame.
        Upload upload{std::nullopt, texture->picture.width, texture->picture.height};
        // Made while the old copy still exists, so the new handle differs from the old one and
        // refresh_material sees that the slot no longer matches.
        auto made = gpu::create_image_texture(device_, texture->name, texture->picture, texture->mipmaps,
                                              upload_kind(*texture));
        if (made) upload.gpu = std::move(made).value();
        else log_error(log_target, "{}; its slots stay empty", made.error().to_string());
        if (found != textures_.end()) {
            if (found->second.gpu) found->second.gpu->release(device_);
            // Replaced after a failure too: the old picture is gone and bound_texture falls back
            // to the placeholder.
            found->second = std::move(upload);
        } else {
            textures_.emplace(texture->id, std::move(upload));
        }
        // Refused pictures are listed as well, since materials showing them must be bound to the
        // placeholder instead of the released texture.
        uploaded.push_back(texture->id);
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (in_store.contains(it->first)) {
            ++it;
            continue;
        }
        if (it->second.gpu) it->second.gpu->release(device_);
        it = textures_.erase(it);
    }
    return uploaded;
}

gpu::TextureHandle RenderState::bound_texture(const std::optional<TextureState>& slot) const {
    if (!slot_is_filled(slot)) return placeholder_.view();
    // Takes the texture's read lock, while update() holds the material's write lock: the order is
    // material first, then texture.
    const gpu::Texture* uploaded = texture(slot->item.unwrap().read()->id);
    return uploaded != nullptr ? uploaded->view() : placeholder_.view();
}

MaterialRenderItem RenderState::make_item(const Material& material) {
    ++items_made_;
    MaterialRenderItem item;
    // Kept beside the buffer as a copy of its contents, so that a later refresh can compare
    // without reading back from the GPU.
    item.written = make_material_uniform(material);
    item.uniform = device_.create_buffer(
        {material.name() + " Material Uniform", sizeof(MaterialUniform),
         gpu::BufferUsage::Uniform | gpu::BufferUsage::CopyDst},
        item.written.bytes());
    gpu::BindGroupDesc group{material.name() + " Material Bind Group", {}};
    group.entries.push_back({binding::material, gpu::BufferBinding{item.uniform}});
    for (std::size_t i = 0; i < texture_type::count; ++i) {
        const std::optional<TextureState> slot = material.texture_slot(static_cast<TextureType>(i));
        item.textures[i] = bound_texture(slot);
        // An empty slot still gets a default sampler and the placeholder, so the bind group has an
        // entry for each slot whatever the material fills.
        item.samplers[i] = device_.create_sampler(sampler_desc(slot ? slot->sampler : TextureSampler{}));
        group.entries.push_back({binding::material_textures + static_cast<std::uint32_t>(i),
                                 gpu::TextureBinding{item.textures[i], item.samplers[i]}});
    }
    item.bind_group = device_.create_bind_group(group);
    return item;
}

// Destroys what make_item created and leaves the textures alone, since other materials may bind
// the same ones. The bind group goes before the buffer and samplers it refers to.
void RenderState::release(MaterialRenderItem& item) {
    device_.destroy(item.bind_group);
    device_.destroy(item.uniform);
    for (gpu::SamplerHandle sampler : item.samplers) device_.destroy(sampler);
    item = {};
}

void RenderState::refresh_material(std::uint32_t material_id, Material& material, bool dirty) {
    auto found = materials_.find(material_id);
    if (found != materials_.end() && !dirty) return;
    if (found == materials_.end()) {
        materials_.emplace(material_id, make_item(material));
        return;
    }
    // Same textures and samplers: the uniform is rewritten in place.
    MaterialRenderItem& item = found->second;
    bool matches = true;
    for (std::size_t i = 0; i < texture_type::count && matches; ++i) {
        const std::optional<TextureState> slot = material.texture_slot(static_cast<TextureType>(i));
        // The stored handles tell what the bind group was built with. One slot with another
        // texture or other sampler settings is enough to need a new group.
        matches = item.textures[i] == bound_texture(slot) &&
                  device_.sampler_desc(item.samplers[i]) == sampler_desc(slot ? slot->sampler : TextureSampler{});
    }
    if (matches) {
        // A game may set the same values every frame: only a difference is written.
        const MaterialUniform uniform = make_material_uniform(material);
        if (std::ranges::equal(uniform.bytes(), item.written.bytes())) return;
        // A value edit, which a game may make every frame (a fading sprite): not news.
        log_debug(log_target, "material: {}: render item updated", material.name());
        device_.write_buffer(item.uniform, 0, uniform.bytes());
        item.written = uniform;
        ++uniforms_rewritten_;
        return;
    }
    log_info(log_target, "material: {}: render item recreated", material.name());
    release(item);
    item = make_item(material);
}

}  // namespace tavik
