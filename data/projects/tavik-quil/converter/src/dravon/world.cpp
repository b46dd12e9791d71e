#include "dravon/world.hpp"

namespace dravon_converter::reader {

using tavik::Result;

namespace {

// The mesh's axis-aligned box, six 4-byte values the conversion has no use for.
constexpr std::size_t mesh_box_values = 6;

Result<WorldMesh> read_world_mesh(ByteReader& reader) {
    WorldMesh mesh;
    DRAVON_READ(mesh.center, reader.read_vec3());
    DRAVON_READ(mesh.radius, reader.read_f32());
    // One value at a time, so a cut names the first missing value.
    for (std::size_t i = 0; i < mesh_box_values; ++i) DRAVON_CHECK(reader.skip(4));
    DRAVON_READ(mesh.mesh, read_mesh_block(reader));
    return mesh;
}

Result<BigCube> read_big_cube(ByteReader& reader) {
    BigCube cube;
    DRAVON_READ(cube.center, reader.read_vec3());
    DRAVON_READ(cube.radius, reader.read_f32());
    std::size_t index_count = 0;
    DRAVON_READ(index_count, reader.read_count());
    for (std::size_t i = 0; i < index_count; ++i) {
        std::size_t index = 0;
        DRAVON_READ(index, reader.read_count());
        cube.mesh_indices.push_back(index);
    }
    return cube;
}

Result<TextureAnimation> read_texture_animation(ByteReader& reader) {
    TextureAnimation animation;
    std::size_t frame_count = 0;
    DRAVON_READ(frame_count, reader.read_count());
    for (std::size_t i = 0; i < frame_count; ++i) {
        TextureAnimFrame frame;
        std::uint32_t texture = 0;
        DRAVON_READ(texture, reader.read_u32());
        frame.texture = static_cast<std::int32_t>(texture);
        DRAVON_READ(frame.delay, reader.read_f32());
        for (auto& uv : frame.uvs) DRAVON_READ(uv, reader.read_vec2());
        animation.frames.push_back(frame);
    }
    return animation;
}

// Lists grow record by record: a damaged count fails at the first record the
// bytes cannot hold instead of sizing an allocation.
template <typename Record, typename ReadRecord>
Result<std::vector<Record>> read_counted(ByteReader& reader, ReadRecord read_record) {
    std::size_t count = 0;
    DRAVON_READ(count, reader.read_count());
    std::vector<Record> records;
    for (std::size_t i = 0; i < count; ++i) {
        Record record;
        DRAVON_READ(record, read_record(reader));
        records.push_back(std::move(record));
    }
    return records;
}

}  // namespace

std::size_t count_env_polygons(const std::vector<WorldMesh>& meshes) {
    std::size_t count = 0;
    for (const WorldMesh& mesh : meshes) {
        for (const LegacyPolygon& polygon : mesh.mesh.polygons) {
            if ((polygon.flags & polygon_flag_env) != 0) ++count;
        }
    }
    return count;
}

Result<WorldFile> parse_world(std::vector<std::uint8_t> contents) {
    ByteReader reader(std::move(contents));
    WorldFile world;
    DRAVON_READ(world.meshes, read_counted<WorldMesh>(reader, read_world_mesh));
    DRAVON_READ(world.big_cubes, read_counted<BigCube>(reader, read_big_cube));
    DRAVON_READ(world.tex_anims, read_counted<TextureAnimation>(reader, read_texture_animation));
    // The colour count is not stored: it is the number of env polygons, already in memory.
    const std::size_t env_count = count_env_polygons(world.meshes);
    world.env_colors.reserve(reader.capacity_for(env_count, 4));
    for (std::size_t i = 0; i < env_count; ++i) {
        std::uint32_t color = 0;
        DRAVON_READ(color, reader.read_u32());
        world.env_colors.push_back(color);
    }
    DRAVON_CHECK(reader.expect_end());
    return world;
}

Result<WorldFile> read_world(const std::filesystem::path& path) {
    std::vector<std::uint8_t> contents;
    DRAVON_READ(contents, read_whole_file(path, file_formats::world));
    return parse_world(std::move(contents));
}

}  // namespace dravon_converter::reader
