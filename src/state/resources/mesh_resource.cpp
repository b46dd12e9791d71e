#include "state/resources/mesh_resource.hpp"

#include <cstring>
#include <span>

#include "helper/hash.hpp"
#include "state/scene/manager/id_manager.hpp"

namespace tavik {

namespace {

// glm vectors and index arrays are tightly packed floats and u32s, so their
// in-memory bytes are the little-endian bytes the hash is defined over.
template <typename T>
void append_bytes(std::vector<std::uint8_t>& out, const std::vector<T>& list) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (list.empty()) return;
    const auto* begin = reinterpret_cast<const std::uint8_t*>(list.data());
    out.insert(out.end(), begin, begin + list.size() * sizeof(T));
}

static_assert(sizeof(glm::vec3) == 12 && sizeof(glm::vec2) == 8 && sizeof(glm::vec4) == 16);
static_assert(sizeof(Triangle) == 12 && sizeof(std::array<std::uint32_t, 4>) == 16);

}  // namespace

MeshResource::MeshResource(std::string resource_name)
    : uuid(Uuid::v4().to_string()),
      name(std::move(resource_name)),
      id(id_manager::next_id(id_manager::IdKind::MeshResource)) {
    update_hash();
}

void MeshResource::update_hash() {
    std::vector<std::uint8_t> bytes;
    append_bytes(bytes, vertices);
    append_bytes(bytes, indices);
    append_bytes(bytes, uvs_0);
    append_bytes(bytes, uvs_1);
    append_bytes(bytes, uvs_2);
    append_bytes(bytes, uvs_3);
    append_bytes(bytes, normals);
    append_bytes(bytes, normals_indices);
    append_bytes(bytes, colors);
    append_bytes(bytes, joints);
    append_bytes(bytes, weights);
    for (const auto& target : morph_target_positions) append_bytes(bytes, target);
    for (const auto& target : morph_target_normals) append_bytes(bytes, target);
    for (const auto& target : morph_target_tangents) append_bytes(bytes, target);
    hash = hash::xxh3_128_hex(std::span<const std::uint8_t>(bytes));
}

}  // namespace tavik
