#pragma once
// What a mesh and its node give the GPU: the vertex and index records of a
// mesh resource, its morph target texels, and the morph
// weights, skeleton and instance records, each a fixed wire format.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>

#include "rendering/shader_limits.hpp"
#include "rendering/vertex_layout.hpp"
#include "state/resources/mesh_resource.hpp"
#include "state/scene/instance.hpp"

namespace tavik {

// The indexed geometry of a mesh resource: one record per distinct corner (its
// position, uv and normal indices; a glTF mesh, whose lists share one index,
// has one record per position) and three 32-bit indices per triangle.
struct VertexRecords {
    std::vector<VertexRecord> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<std::uint32_t> positions;  // the position index behind each vertex, for the morph texels
};

// Triangles in their order. An index past its list leaves that attribute at its
// default; a triangle whose position index is outside the positions is left
// out. A vertex's tangent follows the first uv set, averaged over the
// triangles that share it.
VertexRecords build_vertex_records(const MeshResource& mesh);

// The longest of the mesh's three morph target lists.
std::size_t morph_target_count(const MeshResource& mesh);

// The 2D-array morph texture of a mesh: four Rgba32Float texels per vertex
// record (position, normal and tangent offsets, then the unit cross product of
// the normal and tangent offsets) in each layer.
struct MorphTextureShape {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t layers = 0;  // the targets the texture holds
};
// None when the texels of one layer do not fit a texture of the device. The
// layer count is the smallest of the targets, the device's array layers and
// the slots of the weights record; fewer than the mesh has is logged.
std::optional<MorphTextureShape> morph_texture_shape(std::size_t record_count, std::size_t target_count,
                                                     std::uint32_t max_texture_dimension_2d,
                                                     std::uint32_t max_texture_array_layers);
// The texels of every layer, layer after layer, row after row (4 floats each),
// for vertices whose position indices are `positions` (VertexRecords::positions).
std::vector<float> morph_texels(const MeshResource& mesh, std::span<const std::uint32_t> positions,
                                const MorphTextureShape& shape);

struct MorphWeightsUniform {
    struct Slot {
        float weight = 0.0f;
        float padding[3]{};
    };
    Slot slots[max_morph_targets]{};
    std::uint32_t count = 0;
    std::uint32_t padding[3]{};

    std::span<const std::byte> bytes() const { return std::as_bytes(std::span(this, 1)); }
};
static_assert(sizeof(MorphWeightsUniform) == 4112);

// The count is the smallest of the weights given, `layer_count` (the layers of
// the mesh's morph texture) and the slots.
MorphWeightsUniform make_morph_weights(std::span<const float> weights, std::uint32_t layer_count);

struct SkeletonUniform {
    glm::mat4 joints[max_joints]{};
    std::uint32_t count = 0;  // at most max_joints
    std::uint32_t padding[3]{};

    std::span<const std::byte> bytes() const { return std::as_bytes(std::span(this, 1)); }
};
static_assert(sizeof(SkeletonUniform) == 16400);

// The first max_joints matrices; more are logged as an error each time.
SkeletonUniform make_skeleton_uniform(std::span<const glm::mat4> joint_matrices);

InstanceRecord make_instance_record(const Instance& instance);

}  // namespace tavik
