/*
 * Reads a position node file in one pass: the count, the start node and lap length, then the
 * nodes, which must end exactly where the data does.
 */
#include "dravon/position_nodes.hpp"

#include "dravon/reader.hpp"

namespace dravon_converter::reader {

using tavik::Result;

namespace {

// Fields are read in file order: 12 + 4 + 16 + 16 bytes make up position_node_record_size. Links
// are stored as read, without a check against the node count.
Result<PositionNode> read_position_node(ByteReader& reader) {
    PositionNode node;
    DRAVON_READ(node.position, reader.read_vec3());
    DRAVON_READ(node.distance, reader.read_f32());
    for (auto& link : node.prev) DRAVON_READ(link, reader.read_i32());
    for (auto& link : node.next) DRAVON_READ(link, reader.read_i32());
    return node;
}

}  // namespace

Result<PositionNodeFile> read_position_nodes(const std::filesystem::path& path) {
    std::vector<std::uint8_t> contents;
    DRAVON_READ(contents, read_whole_file(path, file_formats::position_nodes));
    ByteReader reader(std::move(contents));
    std::size_t count = 0;
    DRAVON_READ(count, reader.read_count());

    PositionNodeFile file;
    // Leaves before the left-over check in read_record_list.
    if (count == 0) return file;
    DRAVON_READ(file.start_node, reader.read_i32());
    DRAVON_READ(file.lap_length, reader.read_f32());
    DRAVON_READ(file.nodes,
                read_record_list<PositionNode>(reader, count, position_node_record_size, read_position_node));
    return file;
}

}  // namespace dravon_converter::reader
