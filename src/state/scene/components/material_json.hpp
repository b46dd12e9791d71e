#pragma once
// JSON form of the Material component: its data record with colours, the
// texture slots (only filled ones are written) and the mapping settings.

#include <array>
#include <string_view>

#include "helper/json/codec.hpp"
#include "helper/json/record.hpp"
#include "state/scene/components/component_json.hpp"
#include "state/scene/components/material.hpp"

namespace tavik {

template <>
struct json::EnumNames<BlendMode> {
    static constexpr std::string_view type = "BlendMode";
    static constexpr std::array<std::string_view, 4> names{"Opaque", "Mask", "Blend", "Additive"};
};
template <>
struct json::EnumNames<TextureAddressMode> {
    static constexpr std::string_view type = "TextureAddressMode";
    static constexpr std::array<std::string_view, 4> names{"ClampToEdge", "Repeat", "MirrorRepeat", "ClampToBorder"};
};
template <>
struct json::EnumNames<TextureFilterMode> {
    static constexpr std::string_view type = "TextureFilterMode";
    static constexpr std::array<std::string_view, 2> names{"Nearest", "Linear"};
};
template <>
struct json::EnumNames<TextureMappingMode> {
    static constexpr std::string_view type = "TextureMappingMode";
    static constexpr std::array<std::string_view, 6> names{"Uv",     "Triplanar", "Cube", "Planar", "Cylindrical",
                                                            "Spherical"};
};
template <>
struct json::EnumNames<MappingSpace> {
    static constexpr std::string_view type = "MappingSpace";
    static constexpr std::array<std::string_view, 2> names{"Object", "World"};
};
template <>
struct json::EnumNames<MappingAxis> {
    static constexpr std::string_view type = "MappingAxis";
    static constexpr std::array<std::string_view, 3> names{"X", "Y", "Z"};
};

const json::RecordForm<TextureSampler>& record_form(const TextureSampler*);
const json::RecordForm<TextureTransform>& record_form(const TextureTransform*);
// "item" holds the texture's name, by which the slot is resolved on loading.
const json::RecordForm<TextureState>& record_form(const TextureState*);
const json::RecordForm<MaterialData>& record_form(const MaterialData*);

namespace material_json {
// The slot keys in stored order; a slot's position is its texture kind number.
inline constexpr std::array<std::string_view, texture_type::count> slot_keys = {
    "texture_ambient",     "texture_base",      "texture_specular",  "texture_normal",
    "texture_alpha",       "texture_roughness", "texture_ambient_occlusion", "texture_reflectivity",
    "texture_shininess",   "texture_environment", "texture_custom0", "texture_custom1",
    "texture_custom2",     "texture_custom3",
};
}  // namespace material_json

namespace component_json {
Result<ComponentItem> read_material(const json::Cursor& at);
json::Value write_material(const Material& component);
}  // namespace component_json

}  // namespace tavik
