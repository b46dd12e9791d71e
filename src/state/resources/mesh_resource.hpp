#pragma once
// MeshResource: the geometry of one mesh, shared between the Mesh components
// that draw it and kept by the state under its content hash. Each triangle
// indexes positions, uv sets and normals separately; the collision copy of the
// positions and triangles gives the bounds.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "helper/bounding_sphere.hpp"
#include "helper/result.hpp"
#include "helper/shared.hpp"
#include "state/resources/resource_file.hpp"
#include "state/common/tag_data.hpp"

namespace tavik {

using Triangle = std::array<std::uint32_t, 3>;

// The triangles that rays and bounds are computed from: a checked copy of
// the geometry, empty when the geometry was refused.
struct CollisionMesh {
    std::vector<glm::vec3> vertices;
    std::vector<Triangle> indices;

    // Refuses triangles that index past the positions.
    static Result<CollisionMesh> build(std::vector<glm::vec3> vertices, std::vector<Triangle> indices);
    // The box of the positions that triangles use; none without triangles.
    std::optional<BoundingBox> bounding_box() const;
};

struct MeshResource {
    std::string uuid;
    std::string name;
    std::string hash;  // content hash of the geometry: the state's store key

    CollisionMesh collision;

    // Geometry, in the order the hash reads it (uv_indices are not hashed).
    std::vector<glm::vec3> vertices;
    std::vector<Triangle> indices;
    std::vector<glm::vec2> uvs_0;
    std::vector<glm::vec2> uvs_1;
    std::vector<glm::vec2> uvs_2;
    std::vector<glm::vec2> uvs_3;
    std::vector<Triangle> uv_indices;
    std::vector<glm::vec3> normals;
    std::vector<Triangle> normals_indices;
    std::vector<glm::vec4> colors;
    std::vector<std::array<std::uint32_t, 4>> joints;
    std::vector<glm::vec4> weights;
    std::vector<std::vector<glm::vec3>> morph_target_positions;
    std::vector<std::vector<glm::vec3>> morph_target_normals;
    std::vector<std::vector<glm::vec3>> morph_target_tangents;

    // Inverted until the first computation from triangles.
    BoundingBox bbox = empty_box();
    BoundingSphere bounding_sphere;

    std::optional<ResourceFile> file;
    Tags tags;
    std::uint32_t id = 0;
    bool changed = false;
    bool delete_requested = false;  // leaves the state's store at its next purge

    // A fresh id and uuid, no geometry, hash of the empty geometry.
    explicit MeshResource(std::string name);

    // Takes the lists over; builds the collision copy, hash and bounds, and
    // flat normals when triangles come without normals.
    static MeshResource from_geometry(std::string name, std::vector<glm::vec3> vertices, std::vector<Triangle> indices,
                                      std::vector<glm::vec2> uvs_0, std::vector<Triangle> uv_indices,
                                      std::vector<glm::vec3> normals, std::vector<Triangle> normals_indices);
    // The same without the hash, for a builder that adds more lists and
    // hashes once when it is done.
    static MeshResource from_geometry_unhashed(std::string name, std::vector<glm::vec3> vertices,
                                               std::vector<Triangle> indices, std::vector<glm::vec2> uvs_0,
                                               std::vector<Triangle> uv_indices, std::vector<glm::vec3> normals,
                                               std::vector<Triangle> normals_indices);
    // One quad p0..p3 with uvs (0,0) (1,0) (1,1) (0,1) and flat normals.
    static MeshResource quad(std::string name, glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3);
    // A copy of every list, the file record and the tags under a fresh id and uuid.
    MeshResource duplicate() const;

    static BoundingBox empty_box();

    // Recomputes `hash` from the geometry lists.
    void update_hash();
    // Replaces the normals by one face normal per triangle corner.
    void compute_normals();
    // Reverses the winding of every triangle and turns every normal round.
    void flip_faces();
    // The normal at `point` (world) on triangle `triangle`, weighted by the
    // point's barycentric position among `positions`; an index outside the
    // lists or a transform that cannot be inverted gives an error.
    Result<glm::vec3> interpolated_normal(const glm::vec3& point, std::uint32_t triangle, const glm::mat4& transform,
                                          const std::vector<glm::vec3>& positions) const;

private:
    // Rebuilds the collision copy and the bounds from the current lists.
    void rebuild_collision();
    // A fresh resource holding the lists, nothing derived yet.
    static MeshResource with_lists(std::string name, std::vector<glm::vec3> vertices, std::vector<Triangle> indices,
                                   std::vector<glm::vec2> uvs_0, std::vector<Triangle> uv_indices,
                                   std::vector<glm::vec3> normals, std::vector<Triangle> normals_indices);
    // What from_geometry does after hashing: collision copy, bounds, flat normals.
    void complete_geometry();
};

using MeshResourceItem = Shared<MeshResource>;

}  // namespace tavik
