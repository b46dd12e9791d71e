/*
 * Converts mesh resources and per-node data into the records the GPU reads. build_vertex_records
 * merges equal corners through VertexBuilder and then adds averaged tangents. The position index
 * it stores for each vertex is what morph_texels later needs to find that vertex's offsets, with
 * morph_texture_shape fixing the texture size in between. The weights, skeleton and instance
 * functions stand alone and fill fixed-size records, cutting lists that are too long.
 */
#include "rendering/mesh_records.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <glm/geometric.hpp>

#include "helper/console_log.hpp"

namespace tavik {

namespace {

constexpr std::string_view log_target = "tavik::rendering::mesh_records";

// Copies as many components as both sides have; any further floats of `out` keep their value.
template <std::size_t N, typename V>
void put(float (&out)[N], const V& v) {
    for (std::size_t i = 0; i < N && i < static_cast<std::size_t>(V::length()); ++i) out[i] = v[static_cast<int>(i)];
}

// The index of one corner into a list with per-corner indices `own` or, when
// the list has no triangles of its own, the corner's position index.
std::uint32_t corner_index(const std::vector<Triangle>& own, std::size_t triangle, int corner,
                           std::uint32_t position_index) {
    // The test is made per triangle, so a list shorter than the mesh's triangles serves those it
    // covers and the rest fall back to the position index.
    return own.size() > triangle ? own[triangle][static_cast<std::size_t>(corner)] : position_index;
}

// A tangent along the first uv set's u direction, or none for degenerate uvs.
std::optional<glm::vec3> triangle_tangent(const glm::vec3 (&p)[3], const glm::vec2 (&uv)[3]) {
    const glm::vec3 e1 = p[1] - p[0];
    const glm::vec3 e2 = p[2] - p[0];
    const glm::vec2 d1 = uv[1] - uv[0];
    const glm::vec2 d2 = uv[2] - uv[0];
    // Twice the signed area of the triangle in uv space; near zero, the u direction is undefined
    // and the division below would blow up.
    const float det = d1.x * d2.y - d2.x * d1.y;
    if (!(std::abs(det) > 1e-12f)) return std::nullopt;
    // Solves the two edge equations for the u axis. Edges (2,0,0) and (0,2,0) with uv edges (1,0)
    // and (0,1) give det 1 and t = (2,0,0), which normalises to (1,0,0).
    const glm::vec3 t = (e1 * d2.y - e2 * d1.y) / det;
    if (!(glm::length(t) > 0.0f) || !std::isfinite(glm::length(t))) return std::nullopt;
    return glm::normalize(t);
}

void put_texel(float* texel, const glm::vec3& v) {
    texel[0] = v.x;
    texel[1] = v.y;
    texel[2] = v.z;
}

// Marks a corner whose vertex has not been made yet.
constexpr std::uint32_t no_index = 0xFFFFFFFFu;

// What tells two corners apart: their position, uv and normal indices as the
// triangle gives them (each list is checked when the vertex is made).
struct CornerKey {
    std::uint32_t position = 0;
    std::uint32_t uv = 0;
    std::uint32_t normal = 0;
    bool operator==(const CornerKey&) const = default;
};
struct CornerKeyHash {
    // Multiplying before each xor makes the order of the indices count, so swapped uv and normal
    // indices mix differently. The final shift folds high bits into the low ones.
    std::size_t operator()(const CornerKey& k) const noexcept {
        std::uint64_t h = k.position;
        h = h * 0x9E3779B97F4A7C15ull ^ k.uv;
        h = h * 0x9E3779B97F4A7C15ull ^ k.normal;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

// Gives each distinct corner one vertex. Corners with three equal indices use a plain array by
// position, which avoids hashing; the others go through the map. It keeps a reference to the mesh,
// which must outlive it, and key.position must be a valid position index, as it is used unchecked.
class VertexBuilder {
public:
    explicit VertexBuilder(const MeshResource& mesh) : mesh_(mesh), by_position_(mesh.vertices.size(), no_index) {}

    // The vertex of the corner, made the first time the corner is seen.
    std::uint32_t vertex(const CornerKey& key) {
        // A corner whose lists share the position's index (every corner of a glTF mesh).
        const bool plain = key.uv == key.position && key.normal == key.position;
        // A new key enters the map as no_index, so both paths end in the same test below. The
        // pointer stays valid during make, which changes only out_.
        std::uint32_t* slot =
            plain ? &by_position_[key.position] : &others_.try_emplace(key, no_index).first->second;
        if (*slot == no_index) *slot = make(key);
        return *slot;
    }
    // Moves the records out, so it comes after the last call to vertex.
    VertexRecords take() { return std::move(out_); }
    VertexRecords& records() { return out_; }

private:
    std::uint32_t make(const CornerKey& key) {
        VertexRecord v;
        const std::uint32_t p = key.position;
        put(v.position, mesh_.vertices[p]);
        // Each attribute is checked against its own list and keeps its default when the index is
        // past the end. Both uv sets share the uv index, while colours, joints and weights go by
        // position.
        if (key.normal < mesh_.normals.size()) put(v.normal, mesh_.normals[key.normal]);
        if (key.uv < mesh_.uvs_0.size()) put(v.uv0, mesh_.uvs_0[key.uv]);
        if (key.uv < mesh_.uvs_1.size()) put(v.uv1, mesh_.uvs_1[key.uv]);
        if (p < mesh_.colors.size()) put(v.color, mesh_.colors[p]);
        if (p < mesh_.joints.size())
            for (int j = 0; j < 4; ++j) v.joints[j] = mesh_.joints[p][static_cast<std::size_t>(j)];
        if (p < mesh_.weights.size()) put(v.weights, mesh_.weights[p]);
        out_.vertices.push_back(v);
        // Grows in step with `vertices`, so entry i always describes vertex i.
        out_.positions.push_back(p);
        return static_cast<std::uint32_t>(out_.vertices.size() - 1);
    }

    const MeshResource& mesh_;
    std::vector<std::uint32_t> by_position_;
    std::unordered_map<CornerKey, std::uint32_t, CornerKeyHash> others_;
    VertexRecords out_;
};

}  // namespace

VertexRecords build_vertex_records(const MeshResource& mesh) {
    VertexBuilder builder(mesh);
    builder.records().indices.reserve(mesh.indices.size() * 3);
    std::vector<glm::vec3> tangent_sums;
    for (std::size_t t = 0; t < mesh.indices.size(); ++t) {
        const Triangle& tri = mesh.indices[t];
        // Must come before the corners are built, since VertexBuilder does not check positions.
        // The uv and normal look-ups go by t, so skipping a triangle does not shift those of later
        // ones.
        if (tri[0] >= mesh.vertices.size() || tri[1] >= mesh.vertices.size() || tri[2] >= mesh.vertices.size())
            continue;
        glm::vec3 positions[3];
        glm::vec2 uvs[3]{};
        bool has_uvs = true;
        std::uint32_t corners[3];
        for (int c = 0; c < 3; ++c) {
            const std::uint32_t p = tri[c];
            const CornerKey key{p, corner_index(mesh.uv_indices, t, c, p), corner_index(mesh.normals_indices, t, c, p)};
            // One corner without a uv costs the triangle its tangent, but its vertices and indices
            // are still written.
            if (key.uv < mesh.uvs_0.size()) uvs[c] = mesh.uvs_0[key.uv];
            else has_uvs = false;
            positions[c] = mesh.vertices[p];
            corners[c] = builder.vertex(key);
            builder.records().indices.push_back(corners[c]);
        }
        const auto tangent = has_uvs ? triangle_tangent(positions, uvs) : std::nullopt;
        if (!tangent) continue;
        // Vertices are only ever added, so this only grows the list and new sums start at zero. It
        // may end up shorter than the vertex list, which is why the last loop runs over the sums.
        tangent_sums.resize(builder.records().vertices.size(), glm::vec3(0.0f));
        for (const std::uint32_t v : corners) tangent_sums[v] += *tangent;
    }
    VertexRecords out = builder.take();
    for (std::size_t v = 0; v < tangent_sums.size(); ++v) {
        // Dividing the sum by its length gives the averaged direction: (1,0,0) and (0,1,0) add up
        // to length 1.414 and give about (0.707, 0.707, 0).
        const float length = glm::length(tangent_sums[v]);
        // Opposed tangents of mirrored uvs cancel out: such a vertex keeps the default.
        if (length > 1e-6f && std::isfinite(length))
            put(out.vertices[v].tangent, glm::vec4(tangent_sums[v] / length, 1.0f));
    }
    return out;
}

std::size_t morph_target_count(const MeshResource& mesh) {
    // The lists may differ in length; a target missing from one of them leaves its texels at zero.
    return std::max({mesh.morph_target_positions.size(), mesh.morph_target_normals.size(),
                     mesh.morph_target_tangents.size()});
}

std::optional<MorphTextureShape> morph_texture_shape(std::size_t record_count, std::size_t target_count,
                                                     std::uint32_t max_texture_dimension_2d,
                                                     std::uint32_t max_texture_array_layers) {
    if (record_count == 0 || target_count == 0 || max_texture_dimension_2d == 0) return std::nullopt;
    // Four texels per record, filling rows up to the device's limit. 5000 records at a limit of
    // 8192 make 20000 texels: width 8192 and height 3, rounded up.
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
    // A device limit of zero layers ends here, as a texture needs at least one.
    if (layers == 0) return std::nullopt;
    return MorphTextureShape{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), layers};
}

std::vector<float> morph_texels(const MeshResource& mesh, std::span<const std::uint32_t> positions,
                                const MorphTextureShape& shape) {
    const std::size_t layer_floats = std::size_t{shape.width} * shape.height * 4;
    std::vector<float> out(layer_floats * shape.layers, 0.0f);
    const std::vector<std::vector<glm::vec3>>* lists[3] = {&mesh.morph_target_positions, &mesh.morph_target_normals,
                                                         &mesh.morph_target_tangents};
    for (std::uint32_t layer = 0; layer < shape.layers; ++layer) {
        float* base = out.data() + layer_floats * layer;
        // A record takes 16 floats, 4 texels of 4; the second test stops at the first record that
        // would start past the layer.
        for (std::size_t r = 0; r < positions.size() && r * 4 * 4 < layer_floats; ++r) {
            std::optional<glm::vec3> offsets[3];
            for (std::size_t part = 0; part < 3; ++part) {
                const auto& targets = *lists[part];
                if (layer >= targets.size() || positions[r] >= targets[layer].size()) continue;
                offsets[part] = targets[layer][positions[r]];
                // Record 2's normal offset is texel 2 * 4 + 1 = 9, so it starts at float 36 of the
                // layer. The texel's fourth float stays 0.
                put_texel(base + (r * 4 + part) * 4, *offsets[part]);
            }
            // The bitangent's offset; a zero cross product leaves it at zero.
            if (offsets[1] && offsets[2]) {
                // Stored at unit length, unlike the other three offsets, which are copied as
                // given.
                const glm::vec3 cross = glm::cross(*offsets[1], *offsets[2]);
                const float length = glm::length(cross);
                if (length > 0.0f && std::isfinite(length)) put_texel(base + (r * 4 + 3) * 4, cross / length);
            }
        }
    }
    return out;
}

MorphWeightsUniform make_morph_weights(std::span<const float> weights, std::uint32_t layer_count) {
    MorphWeightsUniform u;
    // Bounding by the layer count keeps weights from naming layers the texture does not have.
    // Slots past the count keep weight 0.
    u.count = static_cast<std::uint32_t>(
        std::min<std::size_t>({weights.size(), std::size_t{layer_count}, std::size_t{max_morph_targets}}));
    for (std::uint32_t i = 0; i < u.count; ++i) u.slots[i].weight = weights[i];
    return u;
}

SkeletonUniform make_skeleton_uniform(std::span<const glm::mat4> joint_matrices) {
    if (joint_matrices.size() > max_joints)
        log_error(log_target, "MAX_JOINTS reached - try to increase MAX_JOINTS or reduce joints in skeleton");
    SkeletonUniform u;
    // The clamp keeps copy_n inside the fixed array. The asserted size of 16400 bytes leaves room
    // for 256 matrices, so with 257 the last is dropped.
    u.count = static_cast<std::uint32_t>(std::min<std::size_t>(joint_matrices.size(), max_joints));
    std::copy_n(joint_matrices.begin(), u.count, u.joints);
    return u;
}

InstanceRecord make_instance_record(const Instance& instance) {
    InstanceRecord r;
    // Written column by column, as glm stores it, so the translation lands in elements 12 to 14.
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
