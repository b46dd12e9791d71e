/*
 * Describes how a Material and its nested texture records are laid out in JSON. Each record type
 * has a table of keys and members that is built on first use and then shared by reading and
 * writing. The tables nest: the component holds one data record, whose slots hold texture states,
 * which in turn hold a sampler and a transform. The slot entries are generated from the key list
 * in the header, so keys and TextureType numbers must stay in step.
 */
#include "state/scene/components/material_json.hpp"

namespace tavik {

// The pointer is unnamed and never read. Its type alone selects the overload, as in the other
// record_form functions, so a null pointer of the right type is enough.
const json::RecordForm<TextureSampler>& record_form(const TextureSampler*) {
    using namespace json;
    using S = TextureSampler;
    // no_mipmaps is the one sampler field that is not declared as required.
    static const RecordForm<S> form("TextureSampler", {
        required("address_mode_u", &S::address_mode_u),
        required("address_mode_v", &S::address_mode_v),
        required("address_mode_w", &S::address_mode_w),
        required("mag_filter", &S::mag_filter),
        required("min_filter", &S::min_filter),
        required("mipmap_filter", &S::mipmap_filter),
        with_default("no_mipmaps", &S::no_mipmaps),
    });
    return form;
}

const json::RecordForm<TextureTransform>& record_form(const TextureTransform*) {
    using namespace json;
    using T = TextureTransform;
    static const RecordForm<T> form("TextureTransform", {
        required("offset", &T::offset),
        required("scale", &T::scale),
        required("rotation", &T::rotation),
        required("uv_index", &T::uv_index),
    });
    return form;
}

const json::RecordForm<TextureState>& record_form(const TextureState*) {
    using namespace json;
    using T = TextureState;
    static const RecordForm<T> form("TextureState", {
        required("item", &T::item),
        required("enabled", &T::enabled),
        required("sampler", &T::sampler),
        required("transform", &T::transform),
    });
    return form;
}

namespace {

using D = MaterialData;

// The colours, then the texture slots (only filled ones are written), then the rest.
std::vector<json::RecordForm<D>::Field> material_fields() {
    using namespace json;
    // The list is assembled in three parts because the slot entries come from a loop and have to
    // stand between the colours and the remaining settings.
    std::vector<RecordForm<D>::Field> fields = {
        required("ambient_color", &D::ambient_color),
        required("base_color", &D::base_color),
        required("specular_color", &D::specular_color),
        required("highlight_color", &D::highlight_color),
        required("locked_color", &D::locked_color),
    };
    for (std::size_t i = 0; i < material_json::slot_keys.size(); ++i) {
        const auto type = static_cast<TextureType>(i);
        // Key and slot share the index: 4 pairs "texture_alpha" with TextureType::Alpha. The kind
        // is captured by value because the accessor outlives the loop pass. Its generic parameter
        // lets it work on const and mutable data through the two slot overloads, and it returns a
        // reference so that the slot itself is reached, not a copy.
        fields.push_back(
            omitted_when_none(material_json::slot_keys[i], [type](auto& d) -> auto& { return d.slot(type); }));
    }
    std::vector<RecordForm<D>::Field> rest = {
        required("blend_mode", &D::blend_mode),
        required("alpha", &D::alpha),
        omitted_when_none("alpha_cutoff", &D::alpha_cutoff),
        required("shininess", &D::shininess),
        required("reflectivity", &D::reflectivity),
        required("refraction_index", &D::refraction_index),
        required("ibl_diffuse_intensity", &D::ibl_diffuse_intensity),
        required("normal_map_strength", &D::normal_map_strength),
        required("unlit_shading", &D::unlit_shading),
        required("cast_shadow", &D::cast_shadow),
        required("receive_shadow", &D::receive_shadow),
        required("shadow_softness", &D::shadow_softness),
        required("roughness", &D::roughness),
        required("smooth_shading", &D::smooth_shading),
        required("reflection_only", &D::reflection_only),
        required("backface_culling", &D::backface_culling),
        with_default("mapping_mode", &D::mapping_mode),
        with_default("mapping_space", &D::mapping_space),
        with_default("mapping_axis", &D::mapping_axis),
        with_default("mapping_scale", &D::mapping_scale),
        with_default("mapping_sharpness", &D::mapping_sharpness),
        required("allow_xray", &D::allow_xray),
        with_default("no_fog", &D::no_fog),
        with_default("vertex_colors", &D::vertex_colors),
    };
    // Appended after the slots to complete the order; the entries are moved, so rest is not used
    // again.
    for (auto& field : rest) fields.push_back(std::move(field));
    return fields;
}

}  // namespace

const json::RecordForm<MaterialData>& record_form(const MaterialData*) {
    // material_fields runs once, on the first call, because the table is a function-local static.
    static const json::RecordForm<MaterialData> form("MaterialData", material_fields());
    return form;
}

namespace component_json {
namespace {

const ComponentForm<Material>& form() {
    // The last argument is a hook that puts the runtime flag changed to false; the flag itself has
    // no JSON entry. Material::setup raises it again when it resolves the textures, so the flag is
    // set once the material has gone through loading.
    static const ComponentForm<Material> form([] { return ComponentItem::make_as<Material>(std::string()); },
                                              {json::required("data", &Material::data)},
                                              [](Material& c) { c.changed = false; });
    return form;
}

}  // namespace

Result<ComponentItem> read_material(const json::Cursor& at) { return form().read(at); }

json::Value write_material(const Material& c) { return form().write(c); }

}  // namespace component_json
}  // namespace tavik
