#pragma once
// Legacy mesh blocks (shared by `.m` models and the world file) and `.m` model
// files, read into plain records without interpretation.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "dravon/reader.hpp"
#include "helper/result.hpp"

namespace dravon_converter::reader {

inline constexpr std::uint16_t polygon_flag_quad = 0x0001;

// 60 bytes in the file. A triangle (quad bit clear) still stores four corners;
// the fourth is read and kept.
struct LegacyPolygon {
    std::uint16_t flags = 0;
    std::int16_t texture = -1;  // texture page; negative: untextured
    std::array<std::uint16_t, 4> indices{};
    std::array<std::uint32_t, 4> colors{};  // 0xAARRGGBB per corner
    std::array<glm::vec2, 4> uvs{};

    bool is_quad() const { return (flags & polygon_flag_quad) != 0; }
    std::size_t corner_count() const { return is_quad() ? 4 : 3; }
};

// 24 bytes in the file.
struct LegacyVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f};
};

// Polygons index `vertices`; indices are not checked here, consumers skip bad ones.
struct MeshBlock {
    std::vector<LegacyPolygon> polygons;
    std::vector<LegacyVertex> vertices;
};

inline constexpr std::size_t polygon_record_size = 60;
inline constexpr std::size_t vertex_record_size = 24;
static_assert(model_block_max_bytes == 4 + 65'535ull * (polygon_record_size + vertex_record_size));

// The levels of detail of a `.m` file, in file order; never empty.
struct LegacyModel {
    std::vector<MeshBlock> lods;
};

struct ModelFirstLod {
    MeshBlock mesh;
    std::size_t lod_count = 0;  // how many levels of detail the file held
};

// Reads one mesh block at the reader's position and advances past it.
tavik::Result<MeshBlock> read_mesh_block(ByteReader& reader);
// Reads mesh blocks until the end of the file (at least one).
tavik::Result<LegacyModel> read_model_file(const std::filesystem::path& path);
// What the conversions use: the first level of detail, the others dropped.
tavik::Result<ModelFirstLod> read_model_first_lod(const std::filesystem::path& path);

}  // namespace dravon_converter::reader
