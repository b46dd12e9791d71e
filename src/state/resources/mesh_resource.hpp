#pragma once
// MeshResource: the geometry of one mesh, shared between the Mesh components
// that draw it and kept by the state under its content hash, so that equal
// geometry loaded twice is held once. Each triangle indexes positions, uv
// sets and normals separately.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "helper/shared.hpp"
#include "state/resources/resource_file.hpp"
#include "state/scene/components/tag_data.hpp"

namespace tavik {

using Triangle = std::array<std::uint32_t, 3>;

struct MeshResource {
    std::string uuid;
    std::string name;
    std::string hash;  // content hash of the geometry: the state's store key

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

    std::optional<ResourceFile> file;
    Tags tags;
    std::uint32_t id = 0;
    bool changed = false;
    bool delete_requested = false;  // leaves the state's store at its next purge

    // A fresh id and uuid, no geometry, hash of the empty geometry.
    explicit MeshResource(std::string name);

    // Recomputes `hash` from the geometry lists; a single changed byte in any
    // hashed list changes it.
    void update_hash();
};

using MeshResourceItem = Shared<MeshResource>;

}  // namespace tavik
