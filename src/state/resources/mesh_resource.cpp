/*
 * Builds mesh geometry and keeps what is derived from it: content hash, checked collision copy,
 * bounds and flat normals. The from_geometry builders take the lists over, then rebuild the
 * collision copy and bounds, and make normals last, because that step relies on the triangles
 * having been checked. Code that edits the public lists directly must call update_hash itself, as
 * nothing here notices such an edit. Interpolated normals are read from the collision triangles
 * together with positions the caller supplies.
 */
#include "state/resources/mesh_resource.hpp"

#include <cmath>
#include <cstring>
#include <limits>
#include <span>

#include <glm/geometric.hpp>

#include "helper/console_log.hpp"
#include "helper/hash.hpp"
#include "state/common/id_manager.hpp"

namespace tavik {

namespace {

constexpr std::string_view log_target = "tavik::state::resources::mesh_resource";

// glm vectors and index arrays are tightly packed floats and u32s, so their
// in-memory bytes are the little-endian bytes the hash is defined over.
template <typename T>
void feed(hash::Xxh3Stream& stream, const std::vector<T>& list) {
    // The list is hashed as raw memory, which has a meaning only for types that can be copied byte
    // by byte.
    static_assert(std::is_trivially_copyable_v<T>);
    stream.update({reinterpret_cast<const std::uint8_t*>(list.data()), list.size() * sizeof(T)});
}

// Three floats of 4 bytes make 12: any padding would put undefined bytes into the hash, so equal
// geometry could get different keys.
static_assert(sizeof(glm::vec3) == 12 && sizeof(glm::vec2) == 8 && sizeof(glm::vec4) == 16);
static_assert(sizeof(Triangle) == 12 && sizeof(std::array<std::uint32_t, 4>) == 16);

// Swapping the last two corners turns {0, 1, 2} into {0, 2, 1}: the winding reverses and the first
// corner stays first.
void flip(std::vector<Triangle>& triangles) {
    for (auto& t : triangles) std::swap(t[1], t[2]);
}

void negate(std::vector<glm::vec3>& vectors) {
    for (auto& v : vectors) v = -v;
}

// A triangle with no area (or one too small or too large for float) has no
// direction: it gets a zero normal rather than the NaN normalising would give.
glm::vec3 face_normal(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    const glm::vec3 cross = glm::cross(b - a, c - a);
    const float length = glm::length(cross);
    // Written as !(length > 0) so that NaN is caught too, since every comparison with NaN is
    // false; isfinite then stops an overflowed length.
    if (!(length > 0.0f) || !std::isfinite(length)) return glm::vec3(0.0f);
    return cross / length;
}

}  // namespace

// The check runs before the lists are moved, and one bad index refuses the whole mesh. With 4
// positions the highest index allowed is 3. Positions that no triangle uses are accepted.
Result<CollisionMesh> CollisionMesh::build(std::vector<glm::vec3> vertices, std::vector<Triangle> indices) {
    for (const auto& t : indices)
        for (std::uint32_t i : t)
            if (i >= vertices.size())
                return Error(fmt::format("mesh: triangle index {} outside {} positions", i, vertices.size()));
    return CollisionMesh{std::move(vertices), std::move(indices)};
}

std::optional<BoundingBox> CollisionMesh::bounding_box() const {
    if (indices.empty()) return std::nullopt;
    // Starting inverted lets the first vertex set both min and max. Going through the indices, not
    // the vertex list, keeps unused positions from widening the box.
    BoundingBox box = MeshResource::empty_box();
    for (const auto& t : indices)
        for (std::uint32_t i : t) {
            box.min = glm::min(box.min, vertices[i]);
            box.max = glm::max(box.max, vertices[i]);
        }
    return box;
}

BoundingBox MeshResource::empty_box() {
    constexpr float big = std::numeric_limits<float>::max();
    return BoundingBox{glm::vec3(big), glm::vec3(-big)};
}

MeshResource::MeshResource(std::string resource_name)
    : uuid(Uuid::v4().to_string()),
      name(std::move(resource_name)),
      id(id_manager::next_id(id_manager::IdKind::MeshResource)) {
    update_hash();
}

MeshResource MeshResource::from_geometry(std::string name, std::vector<glm::vec3> vertices,
                                         std::vector<Triangle> indices, std::vector<glm::vec2> uvs_0,
                                         std::vector<Triangle> uv_indices, std::vector<glm::vec3> normals,
                                         std::vector<Triangle> normals_indices) {
    MeshResource mesh = with_lists(std::move(name), std::move(vertices), std::move(indices), std::move(uvs_0),
                                   std::move(uv_indices), std::move(normals), std::move(normals_indices));
    // Hashing comes before complete_geometry, so generated flat normals are not part of this hash:
    // the key depends on the lists as given. A later update_hash would include them.
    mesh.update_hash();
    mesh.complete_geometry();
    return mesh;
}

MeshResource MeshResource::from_geometry_unhashed(std::string name, std::vector<glm::vec3> vertices,
                                                  std::vector<Triangle> indices, std::vector<glm::vec2> uvs_0,
                                                  std::vector<Triangle> uv_indices, std::vector<glm::vec3> normals,
                                                  std::vector<Triangle> normals_indices) {
    MeshResource mesh = with_lists(std::move(name), std::move(vertices), std::move(indices), std::move(uvs_0),
                                   std::move(uv_indices), std::move(normals), std::move(normals_indices));
    mesh.complete_geometry();
    return mesh;
}

MeshResource MeshResource::with_lists(std::string name, std::vector<glm::vec3> vertices,
                                      std::vector<Triangle> indices, std::vector<glm::vec2> uvs_0,
                                      std::vector<Triangle> uv_indices, std::vector<glm::vec3> normals,
                                      std::vector<Triangle> normals_indices) {
    MeshResource mesh(std::move(name));
    mesh.vertices = std::move(vertices);
    mesh.indices = std::move(indices);
    mesh.uvs_0 = std::move(uvs_0);
    mesh.uv_indices = std::move(uv_indices);
    mesh.normals = std::move(normals);
    mesh.normals_indices = std::move(normals_indices);
    return mesh;
}

void MeshResource::complete_geometry() {
    rebuild_collision();
    changed = true;
    // Flat normals need every triangle inside the positions: a refused
    // geometry keeps what it was given.
    if (!collision.indices.empty() && normals.empty()) compute_normals();
}

MeshResource MeshResource::quad(std::string name, glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3) {
    std::vector<Triangle> triangles{{0, 1, 2}, {0, 2, 3}};
    // Both triangles share the diagonal p0 to p2, and the same index list serves the uvs because
    // each corner has one uv. The empty normal lists make complete_geometry generate six normals,
    // three per triangle.
    return from_geometry(std::move(name), {p0, p1, p2, p3}, triangles, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, triangles, {},
                         {});
}

MeshResource MeshResource::duplicate() const {
    // The hash is copied along with the geometry, so an unedited duplicate has the same store key
    // as its source, and adding it to a store that holds the source returns the source.
    MeshResource copy = *this;
    copy.uuid = Uuid::v4().to_string();
    copy.id = id_manager::next_id(id_manager::IdKind::MeshResource);
    copy.changed = true;
    copy.delete_requested = false;
    return copy;
}

void MeshResource::rebuild_collision() {
    auto built = CollisionMesh::build(vertices, indices);
    if (built) {
        collision = std::move(built).value();
    } else {
        // Refused geometry is logged and not thrown: the collision copy becomes empty while the
        // mesh's own lists stay as they were.
        log_error(log_target, "{}", built.error().message());
        collision = CollisionMesh{};
    }
    bbox = collision.bounding_box().value_or(empty_box());
    // The sphere goes through the corners of the box. A box from (0,0,0) to (2,4,4) has its centre
    // at (1,2,2) and a diagonal of 6, hence a radius of 3.
    bounding_sphere.center = (bbox.min + bbox.max) * 0.5f;
    bounding_sphere.radius = glm::length(bbox.max - bbox.min) * 0.5f;
}

void MeshResource::update_hash() {
    // The order of these calls is part of the key: moving one changes the hash of meshes that fill
    // the lists involved.
    hash::Xxh3Stream stream;
    feed(stream, vertices);
    feed(stream, indices);
    feed(stream, uvs_0);
    feed(stream, uvs_1);
    feed(stream, uvs_2);
    feed(stream, uvs_3);
    feed(stream, normals);
    feed(stream, normals_indices);
    feed(stream, colors);
    feed(stream, joints);
    feed(stream, weights);
    for (const auto& target : morph_target_positions) feed(stream, target);
    for (const auto& target : morph_target_normals) feed(stream, target);
    for (const auto& target : morph_target_tangents) feed(stream, target);
    hash = stream.hex();
}

void MeshResource::compute_normals() {
    changed = true;
    normals.clear();
    normals_indices.clear();
    std::uint32_t corner = 0;
    for (const auto& t : indices) {
        if (t[0] >= vertices.size() || t[1] >= vertices.size() || t[2] >= vertices.size()) {
            log_error(log_target, "mesh: '{}' has a triangle outside its positions, normals left out", name);
            // Normals already made for earlier triangles are dropped too, so the mesh has either a
            // full set or none.
            normals.clear();
            normals_indices.clear();
            return;
        }
        normals.insert(normals.end(), 3, face_normal(vertices[t[0]], vertices[t[1]], vertices[t[2]]));
        // Corners are not shared between triangles, which keeps each face flat: the first triangle
        // uses normals 0 to 2, the second 3 to 5.
        normals_indices.push_back({corner, corner + 1, corner + 2});
        corner += 3;
    }
}

void MeshResource::flip_faces() {
    changed = true;
    // The three index lists are flipped together so that a corner still pairs its position with
    // its own uv and normal.
    flip(indices);
    flip(uv_indices);
    flip(normals_indices);
    negate(normals);
    for (auto& target : morph_target_normals) negate(target);
    for (auto& target : morph_target_tangents) negate(target);
    // The collision copy has its own triangles, so it would keep the old winding without this. The
    // hash is left alone until update_hash runs.
    rebuild_collision();
}

Result<glm::vec3> MeshResource::interpolated_normal(const glm::vec3& point, std::uint32_t triangle,
                                                    const glm::mat4& transform,
                                                    const std::vector<glm::vec3>& positions) const {
    if (collision.indices.empty()) return Error("mesh: '" + name + "' has no triangles");
    // Out-of-range numbers wrap round: triangle 13 of 12 becomes 1. The empty check above keeps
    // this from dividing by zero.
    const std::size_t t = triangle % collision.indices.size();
    if (t >= normals_indices.size()) return Error("mesh: '" + name + "' has no normals for that triangle");
    // The transform is applied as given, so it must already lead from the point's space into that
    // of `positions`.
    const glm::vec4 local = transform * glm::vec4(point, 1.0f);
    if (local.w == 0.0f) return Error("mesh: the hit point does not map into the mesh");
    const glm::vec3 p = glm::vec3(local) / local.w;

    const Triangle& corners = collision.indices[t];
    const Triangle& normal_corners = normals_indices[t];
    // These positions come from the caller and may be fewer than the checked vertices, so the
    // indices are tested again.
    for (std::uint32_t i : corners)
        if (i >= positions.size()) return Error("mesh: '" + name + "' triangle outside the given positions");
    for (std::uint32_t i : normal_corners)
        if (i >= normals.size()) return Error("mesh: '" + name + "' normal index outside its normals");

    const glm::vec3 a = positions[corners[0]];
    const glm::vec3 b = positions[corners[1]];
    const glm::vec3 c = positions[corners[2]];
    const float area = glm::length(glm::cross(b - a, c - a));
    // A triangle without area would divide by zero below; its first corner's normal stands for the
    // whole.
    if (area == 0.0f) return normals[normal_corners[0]];
    // Each weight is the area of the part opposite its corner over the whole; the cross products
    // give doubled areas, but the factor cancels. For corners (0,0,0), (1,0,0), (0,1,0) and p
    // (0.25,0.25,0) the weights are 0.5, 0.25 and 0.25. The blended normal stays in mesh space and
    // is not brought to unit length.
    const float wa = glm::length(glm::cross(b - p, c - p)) / area;
    const float wb = glm::length(glm::cross(c - p, a - p)) / area;
    const float wc = glm::length(glm::cross(a - p, b - p)) / area;
    return normals[normal_corners[0]] * wa + normals[normal_corners[1]] * wb + normals[normal_corners[2]] * wc;
}

}  // namespace tavik
