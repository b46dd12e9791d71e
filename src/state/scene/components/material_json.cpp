#include "state/scene/components/material_json.hpp"

#include "helper/json/record.hpp"

namespace tavik {

using material_json::slot_keys;

namespace {

TextureType slot_type(std::size_t index) { return static_cast<TextureType>(index); }

}  // namespace

Result<TextureSampler> json::Codec<TextureSampler>::read(const Cursor& at) {
    ObjectReader r(at, "TextureSampler");
    TextureSampler s;
    s.address_mode_u = r.required<TextureAddressMode>("address_mode_u");
    s.address_mode_v = r.required<TextureAddressMode>("address_mode_v");
    s.address_mode_w = r.required<TextureAddressMode>("address_mode_w");
    s.mag_filter = r.required<TextureFilterMode>("mag_filter");
    s.min_filter = r.required<TextureFilterMode>("min_filter");
    s.mipmap_filter = r.required<TextureFilterMode>("mipmap_filter");
    s.no_mipmaps = r.optional("no_mipmaps", false);
    return r.finish(s);
}

json::Value json::Codec<TextureSampler>::write(const TextureSampler& s) {
    return ObjectWriter()
        .field("address_mode_u", s.address_mode_u)
        .field("address_mode_v", s.address_mode_v)
        .field("address_mode_w", s.address_mode_w)
        .field("mag_filter", s.mag_filter)
        .field("min_filter", s.min_filter)
        .field("mipmap_filter", s.mipmap_filter)
        .field("no_mipmaps", s.no_mipmaps)
        .finish();
}

Result<TextureTransform> json::Codec<TextureTransform>::read(const Cursor& at) {
    ObjectReader r(at, "TextureTransform");
    TextureTransform t;
    t.offset = r.required<glm::vec2>("offset");
    t.scale = r.required<glm::vec2>("scale");
    t.rotation = r.required<float>("rotation");
    t.uv_index = r.required<std::uint32_t>("uv_index");
    return r.finish(t);
}

json::Value json::Codec<TextureTransform>::write(const TextureTransform& t) {
    return ObjectWriter()
        .field("offset", t.offset)
        .field("scale", t.scale)
        .field("rotation", t.rotation)
        .field("uv_index", t.uv_index)
        .finish();
}

Result<TextureState> json::Codec<TextureState>::read(const Cursor& at) {
    ObjectReader r(at, "TextureState");
    TextureState state;
    state.item = r.required<component_json::StoredReference<TextureItem>>("item").ref;
    state.enabled = r.required<bool>("enabled");
    state.sampler = r.required<TextureSampler>("sampler");
    state.transform = r.required<TextureTransform>("transform");
    return r.finish(std::move(state));
}

json::Value json::Codec<TextureState>::write(const TextureState& state) {
    return ObjectWriter()
        .field("item", component_json::reference_value(state.item))
        .field("enabled", state.enabled)
        .field("sampler", state.sampler)
        .field("transform", state.transform)
        .finish();
}

Result<MaterialData> json::Codec<MaterialData>::read(const Cursor& at) {
    ObjectReader r(at, "MaterialData");
    MaterialData d;
    d.ambient_color = r.required<glm::vec3>("ambient_color");
    d.base_color = r.required<glm::vec3>("base_color");
    d.specular_color = r.required<glm::vec3>("specular_color");
    d.highlight_color = r.required<glm::vec3>("highlight_color");
    d.locked_color = r.required<glm::vec3>("locked_color");
    for (std::size_t i = 0; i < slot_keys.size(); ++i) d.slot(slot_type(i)) = r.nullable<TextureState>(slot_keys[i]);
    d.blend_mode = r.required<BlendMode>("blend_mode");
    d.alpha = r.required<float>("alpha");
    d.alpha_cutoff = r.nullable<float>("alpha_cutoff");
    d.shininess = r.required<float>("shininess");
    d.reflectivity = r.required<float>("reflectivity");
    d.refraction_index = r.required<float>("refraction_index");
    d.ibl_diffuse_intensity = r.required<float>("ibl_diffuse_intensity");
    d.normal_map_strength = r.required<float>("normal_map_strength");
    d.unlit_shading = r.required<bool>("unlit_shading");
    d.cast_shadow = r.required<bool>("cast_shadow");
    d.receive_shadow = r.required<bool>("receive_shadow");
    d.shadow_softness = r.required<float>("shadow_softness");
    d.roughness = r.required<float>("roughness");
    d.smooth_shading = r.required<bool>("smooth_shading");
    d.reflection_only = r.required<bool>("reflection_only");
    d.backface_culling = r.required<bool>("backface_culling");
    d.mapping_mode = r.optional("mapping_mode", TextureMappingMode::Uv);
    d.mapping_space = r.optional("mapping_space", MappingSpace::Object);
    d.mapping_axis = r.optional("mapping_axis", MappingAxis::Y);
    d.mapping_scale = r.optional("mapping_scale", 1.0f);
    d.mapping_sharpness = r.optional("mapping_sharpness", 4.0f);
    d.allow_xray = r.required<bool>("allow_xray");
    d.no_fog = r.optional("no_fog", false);
    d.vertex_colors = r.optional("vertex_colors", true);
    return r.finish(std::move(d));
}

json::Value json::Codec<MaterialData>::write(const MaterialData& d) {
    ObjectWriter w;
    w.field("ambient_color", d.ambient_color)
        .field("base_color", d.base_color)
        .field("specular_color", d.specular_color)
        .field("highlight_color", d.highlight_color)
        .field("locked_color", d.locked_color);
    for (std::size_t i = 0; i < slot_keys.size(); ++i) {
        if (const auto& slot = d.slot(slot_type(i))) w.field(slot_keys[i], *slot);
    }
    w.field("blend_mode", d.blend_mode).field("alpha", d.alpha);
    if (d.alpha_cutoff) w.field("alpha_cutoff", *d.alpha_cutoff);
    return w.field("shininess", d.shininess)
        .field("reflectivity", d.reflectivity)
        .field("refraction_index", d.refraction_index)
        .field("ibl_diffuse_intensity", d.ibl_diffuse_intensity)
        .field("normal_map_strength", d.normal_map_strength)
        .field("unlit_shading", d.unlit_shading)
        .field("cast_shadow", d.cast_shadow)
        .field("receive_shadow", d.receive_shadow)
        .field("shadow_softness", d.shadow_softness)
        .field("roughness", d.roughness)
        .field("smooth_shading", d.smooth_shading)
        .field("reflection_only", d.reflection_only)
        .field("backface_culling", d.backface_culling)
        .field("mapping_mode", d.mapping_mode)
        .field("mapping_space", d.mapping_space)
        .field("mapping_axis", d.mapping_axis)
        .field("mapping_scale", d.mapping_scale)
        .field("mapping_sharpness", d.mapping_sharpness)
        .field("allow_xray", d.allow_xray)
        .field("no_fog", d.no_fog)
        .field("vertex_colors", d.vertex_colors)
        .finish();
}

namespace component_json {

Result<ComponentItem> read_material(const json::Cursor& at) {
    json::ObjectReader r(at, "Material");
    auto base = r.required<ComponentBase>("base");
    auto data = r.required<MaterialData>("data");
    if (auto s = r.finish(); !s) return s.error();
    auto item = ComponentItem::make_as<Material>(base.name);
    return filled_component<Material>(std::move(item), std::move(base), [&](Material& c) {
        c.data = std::move(data);
        c.changed = false;
    });
}

json::Value write_material(const Material& c) {
    return json::ObjectWriter::tagged(Material::tag).field("base", c.base()).field("data", c.data).finish();
}

}  // namespace component_json
}  // namespace tavik
