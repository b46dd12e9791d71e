#include "rendering/mesh_records.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "helper/console_log.hpp"

namespace tavik {

namespace {

constexpr std::string_view log_target = "tavik::rendering::mesh_records";

template <std::size_t N, typename V>
void put(float (&out)[N], const V& v) {
    for (std::size_t i = 0; i < N && i < static_cast<std::size_t>(V::length()); ++i) out[i] = v[static_cast<int>(i)];
}

// The index of one corner into a per-corner list `lists` (with its own
// triangles `own`) or, when the list has no triangles of its own, by position.
std::optional<std::uint32_t> corner_index(const std::vector<Triangle>& own, std::size_t triangle, int corner,
                                          std::uint32_t position_index, std::size_t list_size) {
    const std::uint32_t index = own.size() > triangle ? own[triangle][corner] : position_index;
    if (index >= list_size) return std::nullopt;
    return index;
}

// A tangent along the first uv set's u direction, or none for degenerate uvs.
std::optional<glm::vec3> triangle_tangent(const glm::vec3 (&p)[3], const glm::vec2 (&uv)[3]) {
    const glm::vec3 e1 = p[1] - p[0];
    const glm::vec3 e2 = p[2] - p[0];
    const glm::vec2 d1 = uv[1] - uv[0];
    const glm::vec2 d2 = uv[2] - uv[0];
    const float det = d1.x * d2.y - d2.x * d1.y;
    if (!(std::abs(det) > 1e-12f)) return std::nullopt;
    const glm::vec3 t = (e1 * d2.y - e2 * d1.y) / det;
    if (!(glm::length(t) > 0.0f) || !std::isfinite(glm::length(t))) return std::nullopt;
    return glm::normalize(t);
}

}  // namespace

std::vector<std::uint32_t> record_position_indices(const MeshResource& mesh) {
    std::vector<std::uint32_t> out;
    out.reserve(mesh.indices.size() * 3);
    for (const Triangle& t : mesh.indices) {
        if (t[0] >= mesh.vertices.size() || t[1] >= mesh.vertices.size() || t[2] >= mesh.vertices.size()) continue;
        out.insert(out.end(), t.begin(), t.end());
    }
    return out;
}

std::vector<VertexRecord> build_vertex_records(const MeshResource& mesh) {
    std::vector<VertexRecord> out;
    out.reserve(mesh.indices.size() * 3);
    for (std::size_t t = 0; t < mesh.indices.size(); ++t) {
        const Triangle& tri = mesh.indices[t];
        if (tri[0] >= mesh.vertices.size() || tri[1] >= mesh.vertices.size() || tri[2] >= mesh.vertices.size())
            continue;
        VertexRecord corners[3];
        glm::vec3 positions[3];
        glm::vec2 uvs[3]{};
        bool has_uvs = true;
        for (int c = 0; c < 3; ++c) {
            const std::uint32_t p = tri[c];
            VertexRecord& v = corners[c];
            positions[c] = mesh.vertices[p];
            put(v.position, positions[c]);
            if (auto n = corner_index(mesh.normals_indices, t, c, p, mesh.normals.size())) put(v.normal, mesh.normals[*n]);
            if (auto uv = corner_index(mesh.uv_indices, t, c, p, mesh.uvs_0.size())) {
                uvs[c] = mesh.uvs_0[*uv];
                put(v.uv0, uvs[c]);
            } else {
                has_uvs = false;
            }
            if (auto uv = corner_index(mesh.uv_indices, t, c, p, mesh.uvs_1.size())) put(v.uv1, mesh.uvs_1[*uv]);
            if (p < mesh.colors.size()) put(v.color, mesh.colors[p]);
            if (p < mesh.joints.size())
                for (int j = 0; j < 4; ++j) v.joints[j] = mesh.joints[p][static_cast<std::size_t>(j)];
            if (p < mesh.weights.size()) put(v.weights, mesh.weights[p]);
        }
        if (const auto tangent = has_uvs ? triangle_tangent(positions, uvs) : std::nullopt)
            for (VertexRecord& v : corners) put(v.tangent, glm::vec4(*tangent, 1.0f));
        out.insert(out.end(), std::begin(corners), std::end(corners));
    }
    return out;
}

std::size_t morph_target_count(const MeshResource& mesh) {
    return std::max({mesh.morph_target_positions.size(), mesh.morph_target_normals.size(),
                     mesh.morph_target_tangents.size()});
}

std::optional<MorphTextureShape> morph_texture_shape(std::size_t record_count, std::size_t target_count,
                                                     std::uint32_t max_texture_dimension_2d,
                                                     std::uint32_t max_texture_array_layers) {
    if (record_count == 0 || target_count == 0 || max_texture_dimension_2d == 0) return std::nullopt;
    const std::uint64_t texels = std::uint64_t{record_count} * 4;
    const std::uint64_t width = std::min<std::uint64_t>(texels, max_texture_dimension_2d);
    const std::uint64_t height = (texels + width - 1) / width;
    if (height > max_texture_dimension_2d) {
        log_warning(log_target, "morph targets: {} vertices do not fit one {}x{} layer; the targets are left out",
                    record_count, max_texture_dimension_2d, max_texture_dimension_2d);
        return std::nullopt;
    }
    const std::uint32_t most = std::min(max_texture_array_layers, max_morph_targets);
    if (target_count > most) log_warning(log_target, "can not use more then {} morph targets", most);
    const auto layers = static_cast<std::uint32_t>(std::min<std::size_t>(target_count, most));
    if (layers == 0) return std::nullopt;
    return MorphTextureShape{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), layers};
}

std::vector<float> morph_texels(const MeshResource& mesh, const MorphTextureShape& shape) {
    const std::vector<std::uint32_t> positions = record_position_indices(mesh);
    const std::size_t layer_floats = std::size_t{shape.width} * shape.height * 4;
    std::vector<float> out(layer_floats * shape.layers, 0.0f);
    const std::vector<std::vector<glm::vec3>>* lists[3] = {&mesh.morph_target_positions, &mesh.morph_target_normals,
                                                         &mesh.morph_target_tangents};
    for (std::uint32_t layer = 0; layer < shape.layers; ++layer) {
        float* base = out.data() + layer_floats * layer;
        for (std::size_t r = 0; r < positions.size() && r * 4 * 4 < layer_floats; ++r) {
            for (std::size_t part = 0; part < 3; ++part) {
                const auto& targets = *lists[part];
                if (layer >= targets.size() || positions[r] >= targets[layer].size()) continue;
                const glm::vec3 offset = targets[layer][positions[r]];
                float* texel = base + (r * 4 + part) * 4;
                texel[0] = offset.x;
                texel[1] = offset.y;
                texel[2] = offset.z;
            }
        }
    }
    return out;
}

MorphWeightsUniform make_morph_weights(std::span<const float> weights, std::uint32_t layer_count) {
    MorphWeightsUniform u;
    u.count = static_cast<std::uint32_t>(
        std::min<std::size_t>({weights.size(), std::size_t{layer_count}, std::size_t{max_morph_targets}}));
    for (std::uint32_t i = 0; i < u.count; ++i) u.slots[i].weight = weights[i];
    return u;
}

SkeletonUniform make_skeleton_uniform(std::span<const glm::mat4> joint_matrices) {
    if (joint_matrices.size() > max_joints)
        log_error(log_target, "MAX_JOINTS reached - try to increase MAX_JOINTS or reduce joints in skeleton");
    SkeletonUniform u;
    u.count = static_cast<std::uint32_t>(std::min<std::size_t>(joint_matrices.size(), max_joints));
    std::copy_n(joint_matrices.begin(), u.count, u.joints);
    return u;
}

InstanceRecord make_instance_record(const Instance& instance) {
    InstanceRecord r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) r.world[c * 4 + row] = instance.world_transform[c][row];
    r.color[0] = instance.color.r;
    r.color[1] = instance.color.g;
    r.color[2] = instance.color.b;
    r.alpha = instance.world_alpha;
    r.highlight = instance.highlight ? 1.0f : 0.0f;
    r.locked = instance.locked_in_hierarchy ? 1.0f : 0.0f;
    return r;
}

}  // namespace tavik
