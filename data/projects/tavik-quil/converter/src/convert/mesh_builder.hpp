#pragma once
// Turns legacy polygons into glTF primitives and materials: polygons are
// grouped by material key, each group becomes one primitive, and groups that
// share a key across the meshes of one file share its material and texture.
// Axes, units, vertex colours and UVs are converted on the way.

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/report.hpp"
#include "core/settings.hpp"
#include "dravon/model.hpp"
#include "dravon/texture_animation.hpp"
#include "glb/glb_builder.hpp"
#include "glb/texture_page.hpp"

namespace dravon_converter::glb {

// Legacy polygon flag bits the builder reads.
namespace polygon_flags {
inline constexpr std::uint16_t quad = 0x0001;
inline constexpr std::uint16_t double_sided = 0x0002;
inline constexpr std::uint16_t translucent = 0x0004;
inline constexpr std::uint16_t mirror = 0x0080;
inline constexpr std::uint16_t additive = 0x0100;  // only with translucent
inline constexpr std::uint16_t texture_animated = 0x0200;
inline constexpr std::uint16_t environment = 0x0800;
inline constexpr std::uint16_t hidden = 0x2000;
}  // namespace polygon_flags

enum class BlendMode : std::uint8_t { Opaque = 0, Alpha = 1, Additive = 2 };

std::string_view blend_mode_name(BlendMode mode);

// Field order is the sort order.
struct MaterialKey {
    std::int16_t page = -1;  // negative: untextured
    BlendMode blend = BlendMode::Opaque;
    bool double_sided = false;
    bool env = false;
    bool mirror = false;
    std::int16_t mirror_plane = -1;
    std::int16_t texanim = -1;
    bool solid = false;

    auto operator<=>(const MaterialKey&) const = default;
};

// The vertex data of one key inside one mesh, in glTF axes and metres.
struct MeshGroup {
    std::vector<float> positions;      // 3 per vertex
    std::vector<float> normals;        // 3 per vertex
    std::vector<float> uvs;            // 2 per vertex
    std::vector<float> colors;         // 4 per vertex, linear RGB and alpha: COLOR_0
    std::vector<float> env_colors;     // 4 per vertex when any polygon had one: COLOR_1
    std::vector<std::uint32_t> indices;
    std::vector<float> target_deltas;  // 3 per vertex when a morph target was given

    std::size_t vertex_count() const { return positions.size() / 3; }
};

using MeshGroups = std::map<MaterialKey, MeshGroup>;

struct BuiltMesh {
    std::uint32_t mesh = 0;
    std::size_t primitives = 0;
    std::size_t vertices = 0;
    std::size_t triangles = 0;
};

using TexturePages = std::span<const std::optional<texture::TexturePage>>;

// One per output file.
class MeshBuilder {
public:
    MeshBuilder(TexturePages pages, std::span<const reader::TextureAnimation> animations,
                const ConvertSettings& settings);

    // Copied into the key of every polygon added while set.
    void set_solid(bool solid) { solid_ = solid; }
    bool solid() const { return solid_; }

    // env_color (0xAARRGGBB) counts only with has_env_color; mirror_plane is -1
    // for none; target is a second mesh with the same vertex numbering.
    void add_polygon(MeshGroups& groups, const reader::MeshBlock& mesh, const reader::LegacyPolygon& polygon,
                     bool has_env_color, std::uint32_t env_color, std::int16_t mirror_plane,
                     const reader::MeshBlock* target);

    std::string material_name(const MaterialKey& key) const;

    // The summary lines of the file.
    void report(const Reporter& reporter) const;

    std::uint64_t uv_inset_count() const { return uv_inset_count_; }
    std::uint64_t invalid_count() const { return invalid_count_; }
    // Vertex normals repaired for glTF, which takes only unit normals.
    std::uint64_t rescaled_normal_count() const { return rescaled_normal_count_; }
    std::uint64_t replaced_normal_count() const { return replaced_normal_count_; }

private:
    friend std::optional<BuiltMesh> build_mesh(MeshBuilder& builder, GlbBuilder& glb, std::string_view name,
                                               MeshGroups groups);

    const texture::TexturePage* present_page(std::int32_t page) const;
    std::uint32_t material_for(GlbBuilder& glb, const MaterialKey& key);
    std::uint32_t texture_for(GlbBuilder& glb, const MaterialKey& key, const texture::TexturePage& page);

    TexturePages pages_;
    std::span<const reader::TextureAnimation> animations_;
    const ConvertSettings& settings_;
    std::map<std::int16_t, std::uint32_t> texture_cache_;
    std::map<std::int16_t, std::uint32_t> additive_texture_cache_;
    std::map<MaterialKey, std::uint32_t> material_cache_;
    std::map<MaterialKey, std::uint64_t> triangles_by_material_;
    std::uint64_t uv_inset_count_ = 0;
    std::uint64_t invalid_count_ = 0;
    std::uint64_t rescaled_normal_count_ = 0;
    std::uint64_t replaced_normal_count_ = 0;
    bool solid_ = false;
};

// Adds one mesh with a primitive per group, in key order; none (and nothing
// added) when there are no groups.
std::optional<BuiltMesh> build_mesh(MeshBuilder& builder, GlbBuilder& glb, std::string_view name, MeshGroups groups);

// glTF requires unit normals: one whose length is off is scaled to unit length,
// a zero or broken one takes the normal of the face (corners in engine axes,
// in legacy order, whose winding the axis flip reverses).
enum class NormalFix { None, Rescaled, Replaced };
NormalFix make_unit_normal(glm::vec3& normal, std::span<const glm::vec3> written_corners);

// A legacy 8-bit sRGB channel as a linear float.
float srgb_to_linear(std::uint8_t channel);

}  // namespace dravon_converter::glb
