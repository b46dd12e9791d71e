#pragma once
// Material: how the meshes of its node are shaded: colours, fourteen texture
// slots with their sampler and uv settings, blending and shading switches.
// The renderer rebuilds its GPU data while `changed` is set.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "helper/option_or_id.hpp"
#include "state/resources/texture.hpp"
#include "state/scene/components/component.hpp"

namespace tavik {

enum class BlendMode : std::uint8_t { Opaque, Mask, Blend, Additive };
enum class TextureAddressMode : std::uint8_t { ClampToEdge, Repeat, MirrorRepeat, ClampToBorder };
enum class TextureFilterMode : std::uint8_t { Nearest, Linear };
enum class TextureMappingMode : std::uint8_t { Uv, Triplanar, Cube, Planar, Cylindrical, Spherical };
enum class MappingSpace : std::uint8_t { Object, World };
enum class MappingAxis : std::uint8_t { X, Y, Z };

// The kind of a slot; numbers 3 to 8 hold non-colour data.
enum class TextureType : std::uint8_t {
    AmbientEmissive,
    Base,
    Specular,
    Normal,
    Alpha,
    Roughness,
    AmbientOcclusion,
    Reflectivity,
    Shininess,
    Environment,
    Custom0,
    Custom1,
    Custom2,
    Custom3,
};

namespace texture_type {
inline constexpr std::size_t count = 14;
// Whether textures of this kind are uploaded without sRGB decoding.
bool is_linear(TextureType type);
}  // namespace texture_type

struct TextureSampler {
    TextureAddressMode address_mode_u = TextureAddressMode::ClampToEdge;
    TextureAddressMode address_mode_v = TextureAddressMode::ClampToEdge;
    TextureAddressMode address_mode_w = TextureAddressMode::ClampToEdge;
    TextureFilterMode mag_filter = TextureFilterMode::Linear;
    TextureFilterMode min_filter = TextureFilterMode::Linear;
    TextureFilterMode mipmap_filter = TextureFilterMode::Linear;
    bool no_mipmaps = false;
};

struct TextureTransform {
    glm::vec2 offset{0.0f};
    glm::vec2 scale{1.0f};
    float rotation = 0.0f;
    std::uint32_t uv_index = 0;
};

struct TextureState {
    RefOrValue<TextureItem> item;  // none, a loaded texture, or a texture's name from a file
    bool enabled = true;
    TextureSampler sampler;
    TextureTransform transform;
};

struct MaterialData {
    glm::vec3 ambient_color{0.0f};
    glm::vec3 base_color{1.0f};
    glm::vec3 specular_color{0.8f};
    glm::vec3 highlight_color{0.0f, 1.0f, 0.0f};
    glm::vec3 locked_color{1.0f, 0.0f, 0.0f};
    std::optional<TextureState> texture_ambient;
    std::optional<TextureState> texture_base;
    std::optional<TextureState> texture_specular;
    std::optional<TextureState> texture_normal;
    std::optional<TextureState> texture_alpha;
    std::optional<TextureState> texture_roughness;
    std::optional<TextureState> texture_ambient_occlusion;
    std::optional<TextureState> texture_reflectivity;
    std::optional<TextureState> texture_shininess;
    std::optional<TextureState> texture_environment;
    std::optional<TextureState> texture_custom0;
    std::optional<TextureState> texture_custom1;
    std::optional<TextureState> texture_custom2;
    std::optional<TextureState> texture_custom3;
    BlendMode blend_mode = BlendMode::Blend;
    float alpha = 1.0f;
    std::optional<float> alpha_cutoff;
    float shininess = 150.0f;
    float reflectivity = 0.0f;
    float refraction_index = 1.0f;
    float ibl_diffuse_intensity = 1.0f;
    float normal_map_strength = 1.0f;
    bool unlit_shading = false;
    bool cast_shadow = true;
    bool receive_shadow = true;
    float shadow_softness = 0.01f;
    float roughness = 0.0f;
    bool smooth_shading = true;
    bool reflection_only = false;
    bool backface_culling = true;
    TextureMappingMode mapping_mode = TextureMappingMode::Uv;
    MappingSpace mapping_space = MappingSpace::Object;
    MappingAxis mapping_axis = MappingAxis::Y;
    float mapping_scale = 1.0f;
    float mapping_sharpness = 4.0f;
    bool allow_xray = true;
    bool no_fog = false;
    bool vertex_colors = true;

    std::optional<TextureState>& slot(TextureType type);
    const std::optional<TextureState>& slot(TextureType type) const;
};

class Material final : public Component {
public:
    static constexpr std::string_view tag = "Material";

    explicit Material(std::string name);

    const ComponentBase& base() const override { return base_; }
    ComponentBase& base_mut() override { return base_; }
    std::string_view tag_name() const override { return tag; }

    // Resolves slots that name a texture against the textures loaded with the scene.
    void setup(LoadContext& context) override { resolve_textures(context.textures); }

    // Puts the texture into the slot with fresh settings and marks its linear flag.
    void set_texture(TextureItem texture, TextureType type);
    // A copy of the slot; a loaded texture is shared, not copied.
    std::optional<TextureState> texture_slot(TextureType type) const;
    // Whether a slot holds the loaded texture with this id (names are not matched).
    bool uses_texture(std::uint32_t texture_id) const;
    // An alpha slot (even without a texture), or a base texture with transparent pixels.
    bool has_alpha_source() const;
    // Slots naming a texture take the first one of exactly that name; a name
    // that is not there is logged and the slot's item cleared.
    void resolve_textures(const std::vector<TextureItem>& textures);

    MaterialData data;
    bool changed = false;  // runtime: the GPU data must be rebuilt

private:
    ComponentBase base_;
};

}  // namespace tavik
