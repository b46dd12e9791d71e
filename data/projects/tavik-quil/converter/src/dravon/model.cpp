/*
 * Decodes mesh blocks and the model files made of them. A model file stores no block count, so
 * read_model_file keeps calling read_mesh_block on one reader until the bytes run out.
 * read_model_first_lod goes through the same full parse, so damage in a later block fails it too.
 */
#include "dravon/model.hpp"

#include <fmt/format.h>

namespace dravon_converter::reader {

using tavik::Result;

namespace {

Result<LegacyPolygon> read_polygon(ByteReader& reader) {
    LegacyPolygon polygon;
    DRAVON_READ(polygon.flags, reader.read_u16());
    std::uint16_t texture = 0;
    DRAVON_READ(texture, reader.read_u16());
    // Reinterpreted as signed, so a stored 0xFFFF becomes -1, an untextured polygon.
    polygon.texture = static_cast<std::int16_t>(texture);
    for (auto& index : polygon.indices) DRAVON_READ(index, reader.read_u16());
    for (auto& color : polygon.colors) DRAVON_READ(color, reader.read_u32());
    for (auto& uv : polygon.uvs) DRAVON_READ(uv, reader.read_vec2());
    return polygon;
}

Result<LegacyVertex> read_vertex(ByteReader& reader) {
    LegacyVertex vertex;
    DRAVON_READ(vertex.position, reader.read_vec3());
    DRAVON_READ(vertex.normal, reader.read_vec3());
    return vertex;
}

}  // namespace

Result<MeshBlock> read_mesh_block(ByteReader& reader) {
    std::uint16_t polygon_count = 0;
    std::uint16_t vertex_count = 0;
    // Polygons come first, in the counts and in the lists. Both counts are unsigned, so 0xFFFF
    // means 65535 records here.
    DRAVON_READ(polygon_count, reader.read_u16());
    DRAVON_READ(vertex_count, reader.read_u16());

    MeshBlock block;
    block.polygons.reserve(reader.capacity_for(polygon_count, polygon_record_size));
    for (std::size_t i = 0; i < polygon_count; ++i) {
        LegacyPolygon polygon;
        DRAVON_READ(polygon, read_polygon(reader));
        block.polygons.push_back(polygon);
    }
    block.vertices.reserve(reader.capacity_for(vertex_count, vertex_record_size));
    for (std::size_t i = 0; i < vertex_count; ++i) {
        LegacyVertex vertex;
        DRAVON_READ(vertex, read_vertex(reader));
        block.vertices.push_back(vertex);
    }
    return block;
}

Result<LegacyModel> read_model_file(const std::filesystem::path& path) {
    std::vector<std::uint8_t> contents;
    DRAVON_READ(contents, read_whole_file(path, file_formats::model));
    ByteReader reader(std::move(contents));

    LegacyModel model;
    // The body runs before the end test, so a file without a block gives an error, not an empty
    // model; read_model_first_lod depends on this when it calls front().
    do {
        // Tested before the next block is read: exactly model_lods_max blocks pass, and the error
        // needs bytes left after them. A block with two zero counts takes just 4 bytes, so a run
        // of zeros would otherwise add many empty levels.
        if (model.lods.size() == model_lods_max) {
            return tavik::Error(fmt::format("more than {} levels of detail at byte {} - not a model",
                                            model_lods_max, reader.position()));
        }
        MeshBlock block;
        DRAVON_READ(block, read_mesh_block(reader));
        model.lods.push_back(std::move(block));
    } while (!reader.at_end());
    return model;
}

Result<ModelFirstLod> read_model_first_lod(const std::filesystem::path& path) {
    LegacyModel model;
    DRAVON_READ(model, read_model_file(path));
    ModelFirstLod first;
    first.lod_count = model.lods.size();
    first.mesh = std::move(model.lods.front());
    return first;
}

}  // namespace dravon_converter::reader
