// Each legacy format read from bytes laid out by hand after its layout table:
// every field holds a value of its own, derived from its offset, so a reader
// (or the sample's writer) that swaps two fields of one type reads wrong here,
// where a reader tested only against the writer would not notice.
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "converter/test_support.hpp"
#include "dravon/fin.hpp"
#include "dravon/fob.hpp"
#include "dravon/hul_file.hpp"
#include "dravon/legacy_writer.hpp"
#include "dravon/lights.hpp"
#include "dravon/mirror_planes.hpp"
#include "dravon/model.hpp"
#include "dravon/ncp.hpp"
#include "dravon/position_nodes.hpp"
#include "dravon/track_files.hpp"
#include "dravon/triggers.hpp"
#include "dravon/world.hpp"

namespace dravon_converter::reader {
namespace {

namespace fs = std::filesystem;

// A file's bytes; each typed put stores a value of its offset and answers it.
class Golden {
public:
    // The size is fixed and starts as zeros: a byte that no put reaches stays 0, and a put past
    // the end throws from at() instead of growing the file.
    explicit Golden(std::size_t size) : bytes_(size, 0) {}

    // The offset plus a quarter, so offset 18 holds 18.25, stored as 00 00 92 41. Offsets this
    // small are exact in a float, which is why the tests can compare with == and need no
    // tolerance.
    float f32(std::size_t at) {
        const float value = static_cast<float>(at) + 0.25f;
        put(at, std::bit_cast<std::uint32_t>(value), 4);
        return value;
    }
    glm::vec2 vec2(std::size_t at) { return {f32(at), f32(at + 4)}; }
    // Three floats that each carry their own offset: vec3(28) is 28.25, 32.25, 36.25, so swapped
    // components are noticed as well as swapped vectors.
    glm::vec3 vec3(std::size_t at) { return {f32(at), f32(at + 4), f32(at + 8)}; }
    // Negative at every offset, -1004 at offset 4, so a reader that loses the sign answers a
    // different number.
    std::int32_t i32(std::size_t at) {
        const auto value = -static_cast<std::int32_t>(at) - 1000;
        put(at, static_cast<std::uint32_t>(value), 4);
        return value;
    }
    // Offset 16 gives 0xA1B20010. The high bytes are not zero, so reading too few bytes or in the
    // wrong order changes the value.
    std::uint32_t u32(std::size_t at) {
        const std::uint32_t value = 0xA1B20000u + static_cast<std::uint32_t>(at);
        put(at, value, 4);
        return value;
    }
    // Offset 56 gives 0xC038. The top bit is set for the small offsets used here, so a field read
    // as signed turns negative: 0xC006 becomes -16378.
    std::uint16_t u16(std::size_t at) {
        const auto value = static_cast<std::uint16_t>(0xC000u + at);
        put(at, value, 2);
        return value;
    }
    // Stays within 0x40 to 0x7F, so the value is the same as a signed or an unsigned byte. It
    // repeats after 64 bytes, but neighbouring fields differ: offsets 72 and 73 give 0x48 and
    // 0x49.
    std::uint8_t u8(std::size_t at) {
        const auto value = static_cast<std::uint8_t>(0x40 + at % 64);
        put(at, value, 1);
        return value;
    }
    // Counts hold a chosen number and not one made from the offset, because they decide how many
    // records the reader looks for after them.
    void count_u16(std::size_t at, std::uint16_t count) { put(at, count, 2); }
    void count_i32(std::size_t at, std::int32_t count) { put(at, static_cast<std::uint32_t>(count), 4); }
    // Marks bytes the reader skips. The tests also compare with the writer's output, so the filler
    // byte must be the one the writer puts there.
    void fill(std::size_t at, std::size_t length, std::uint8_t byte) {
        for (std::size_t i = 0; i < length; ++i) bytes_.at(at + i) = byte;
    }
    // Writes the characters alone; a terminating zero comes from the zeroed buffer.
    void text(std::size_t at, std::string_view text) {
        for (std::size_t i = 0; i < text.size(); ++i) bytes_.at(at + i) = static_cast<std::uint8_t>(text[i]);
    }

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    // Built from the iterators, so zero bytes do not cut the string short. The path is answered to
    // let a test write and read in one expression.
    fs::path write(const fs::path& path) const {
        testing::write_file(path, std::string(bytes_.begin(), bytes_.end()));
        return path;
    }

private:
    // Stores the low bytes first and only the lowest count of them, whatever the machine's own
    // order: 0xC038 with a count of 2 becomes 38 C0.
    void put(std::size_t at, std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) bytes_.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
    }
    std::vector<std::uint8_t> bytes_;
};

class GoldenBytes : public ::testing::Test {
protected:
    // The reader's result, failing the test when it fails.
    template <typename T>
    T read(tavik::Result<T> result) {
        // EXPECT and not ASSERT, since a fatal assertion can only stand in a function returning
        // void. On failure the test goes on with a default T, and a size check on its empty list
        // then ends it.
        EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().to_string());
        return result.ok() ? std::move(*result) : T{};
    }
    // GoogleTest builds a new fixture for each test, so scratch_dir is called anew for each.
    fs::path dir = testing::scratch_dir();
};

TEST_F(GoldenBytes, ModelMeshBlock) {
    // Two counts, one polygon of 2 + 2 + 8 + 16 + 32 bytes, then one vertex of two vec3.
    Golden g(4 + 60 + 24);
    g.count_u16(0, 1);
    g.count_u16(2, 1);
    LegacyPolygon p;
    p.flags = g.u16(4);
    p.texture = static_cast<std::int16_t>(g.u16(6));
    // These indices start at 0xC008, far beyond the single vertex, so the test passes only while
    // the reader hands indices on without checking them against the vertex count.
    for (std::size_t i = 0; i < 4; ++i) p.indices[i] = g.u16(8 + 2 * i);
    for (std::size_t i = 0; i < 4; ++i) p.colors[i] = g.u32(16 + 4 * i);
    for (std::size_t i = 0; i < 4; ++i) p.uvs[i] = g.vec2(32 + 8 * i);
    const LegacyVertex v{g.vec3(64), g.vec3(76)};

    const MeshBlock read_block = read(read_model_first_lod(g.write(dir / "golden.m"))).mesh;
    ASSERT_EQ(read_block.polygons.size(), 1u);
    ASSERT_EQ(read_block.vertices.size(), 1u);
    const LegacyPolygon& r = read_block.polygons[0];
    EXPECT_EQ(r.flags, p.flags);
    EXPECT_EQ(r.texture, p.texture);
    EXPECT_EQ(r.indices, p.indices);
    EXPECT_EQ(r.colors, p.colors);
    EXPECT_EQ(r.uvs, p.uvs);
    EXPECT_EQ(read_block.vertices[0].position, v.position);
    EXPECT_EQ(read_block.vertices[0].normal, v.normal);
    // The writer takes a list of detail levels, each a mesh block; a list of one gives back the
    // single block laid out above.
    const std::vector<MeshBlock> lods = {read_block};
    // Writing back what was read must give every byte again. The field checks above prove the
    // reader against the hand layout, this line proves the writer.
    EXPECT_EQ(legacy_writer::model_file(lods).bytes(), g.bytes());
}

TEST_F(GoldenBytes, TriggerFile) {
    Golden g(4 + 68);
    g.count_i32(0, 1);
    // Filled in member order, which here is also file order: 4 + 4 + 12 + 36 + 12 = 68 bytes.
    // Moving a member of Trigger would break this line even with the format unchanged.
    const Trigger t{g.i32(4), g.i32(8), g.vec3(12), {g.vec3(24), g.vec3(36), g.vec3(48)}, g.vec3(60)};
    const auto triggers = read(read_triggers(g.write(dir / "golden.tri")));
    ASSERT_EQ(triggers.size(), 1u);
    EXPECT_EQ(triggers[0].id, t.id);
    EXPECT_EQ(triggers[0].flags, t.flags);
    EXPECT_EQ(triggers[0].position, t.position);
    EXPECT_EQ(triggers[0].axes, t.axes);
    EXPECT_EQ(triggers[0].size, t.size);
    EXPECT_EQ(legacy_writer::trigger_file(triggers).bytes(), g.bytes());
}

TEST_F(GoldenBytes, LightFile) {
    // The fields take 71 of the 72 bytes. The last one, at offset 75, is never put and stays 0, so
    // the writer has to end the record with a zero.
    Golden g(4 + 72);
    g.count_i32(0, 1);
    LightRecord l;
    l.position = g.vec3(4);
    l.reach = g.f32(16);
    l.axes = {g.vec3(20), g.vec3(32), g.vec3(44)};
    l.cone = g.f32(56);
    l.color = {g.f32(60), g.f32(64), g.f32(68)};
    l.flag = g.u8(72);
    l.light_type = g.u8(73);
    l.speed = g.u8(74);
    const auto lights = read(read_lights(g.write(dir / "golden.lit")));
    ASSERT_EQ(lights.size(), 1u);
    EXPECT_EQ(lights[0].position, l.position);
    EXPECT_EQ(lights[0].reach, l.reach);
    EXPECT_EQ(lights[0].axes, l.axes);
    EXPECT_EQ(lights[0].cone, l.cone);
    EXPECT_EQ(lights[0].color, l.color);
    EXPECT_EQ(lights[0].flag, l.flag);
    EXPECT_EQ(lights[0].light_type, l.light_type);
    EXPECT_EQ(lights[0].speed, l.speed);
    EXPECT_EQ(legacy_writer::light_file(lights).bytes(), g.bytes());
}

TEST_F(GoldenBytes, MirrorPlaneFile) {
    // The count takes only two bytes, so the floats and integers after it lie at offsets 2, 6 and
    // 18, not at multiples of four.
    Golden g(2 + 92);
    g.count_u16(0, 1);
    MirrorPlane m;
    m.flags = g.i32(2);
    m.normal = g.vec3(6);
    m.plane_d = g.f32(18);
    // These are bytes 22 to 45. The reader's result is not checked for them, but the last
    // comparison needs the writer to put 0xEE there too.
    g.fill(22, 24, 0xEE);  // six values read past
    m.corners = {g.vec3(46), g.vec3(58), g.vec3(70), g.vec3(82)};
    const auto planes = read(read_mirror_planes(g.write(dir / "golden.rim")));
    ASSERT_EQ(planes.size(), 1u);
    EXPECT_EQ(planes[0].flags, m.flags);
    EXPECT_EQ(planes[0].normal, m.normal);
    EXPECT_EQ(planes[0].plane_d, m.plane_d);
    EXPECT_EQ(planes[0].corners, m.corners);
    EXPECT_EQ(legacy_writer::mirror_plane_file(planes).bytes(), g.bytes());
}

TEST_F(GoldenBytes, PositionNodeFile) {
    // The header is 12 bytes, since the start node and the lap length follow the count; the node
    // takes 12 + 4 + 16 + 16.
    Golden g(12 + 48);
    g.count_i32(0, 1);
    const std::int32_t start = g.i32(4);
    const float lap = g.f32(8);
    PositionNode n;
    n.position = g.vec3(12);
    n.distance = g.f32(24);
    // The links are negative numbers, -1028 for the first, and must come back as stored: the
    // reader may not resolve them to nodes or refuse them.
    for (std::size_t i = 0; i < 4; ++i) n.prev[i] = g.i32(28 + 4 * i);
    for (std::size_t i = 0; i < 4; ++i) n.next[i] = g.i32(44 + 4 * i);
    const auto file = read(read_position_nodes(g.write(dir / "golden.pan")));
    EXPECT_EQ(file.start_node, start);
    EXPECT_EQ(file.lap_length, lap);
    ASSERT_EQ(file.nodes.size(), 1u);
    EXPECT_EQ(file.nodes[0].position, n.position);
    EXPECT_EQ(file.nodes[0].distance, n.distance);
    EXPECT_EQ(file.nodes[0].prev, n.prev);
    EXPECT_EQ(file.nodes[0].next, n.next);
    EXPECT_EQ(legacy_writer::position_node_file(file).bytes(), g.bytes());
}

TEST_F(GoldenBytes, InstanceFile) {
    Golden g(4 + 72);
    g.count_i32(0, 1);
    // The name field runs from 4 to 12, nine bytes, which puts the colour at the odd offset 13.
    g.text(4, "lamppost");  // eight characters and the terminating zero
    InstanceRecord i;
    // The values are 0x4D, 0x4E and 0x4F, below 0x80, so the cast to a signed byte changes
    // nothing.
    i.color = {static_cast<std::int8_t>(g.u8(13)), static_cast<std::int8_t>(g.u8(14)), static_cast<std::int8_t>(g.u8(15))};
    i.env_color = g.u32(16);
    i.priority = g.u8(20);
    i.flags = g.u8(21);
    g.fill(22, 2, 0xCD);  // read past
    i.lod_bias = g.f32(24);
    i.position = g.vec3(28);
    i.matrix = {g.vec3(40), g.vec3(52), g.vec3(64)};
    const auto instances = read(read_instances(g.write(dir / "golden.fin")));
    ASSERT_EQ(instances.size(), 1u);
    EXPECT_EQ(instances[0].name, "lamppost");
    EXPECT_EQ(instances[0].color, i.color);
    EXPECT_EQ(instances[0].env_color, i.env_color);
    EXPECT_EQ(instances[0].priority, i.priority);
    EXPECT_EQ(instances[0].flags, i.flags);
    EXPECT_EQ(instances[0].lod_bias, i.lod_bias);
    EXPECT_EQ(instances[0].position, i.position);
    EXPECT_EQ(instances[0].matrix, i.matrix);
    EXPECT_EQ(legacy_writer::instance_file(instances).bytes(), g.bytes());
}

TEST_F(GoldenBytes, ObjectFile) {
    Golden g(4 + 56);
    g.count_i32(0, 1);
    ObjectRecord o;
    o.object_type = g.i32(4);  // stored before the four parameters
    for (std::size_t i = 0; i < 4; ++i) o.flags[i] = g.i32(8 + 4 * i);
    o.position = g.vec3(24);
    // Up comes before look in the file; the checks through up() and look() fail if the two are
    // exchanged.
    o.orientation = {g.vec3(36), g.vec3(48)};
    const auto objects = read(read_objects(g.write(dir / "golden.fob")));
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0].object_type, o.object_type);
    EXPECT_EQ(objects[0].flags, o.flags);
    EXPECT_EQ(objects[0].position, o.position);
    EXPECT_EQ(objects[0].up(), o.orientation[0]);
    EXPECT_EQ(objects[0].look(), o.orientation[1]);
    EXPECT_EQ(legacy_writer::object_file(objects).bytes(), g.bytes());
}

TEST_F(GoldenBytes, CollisionFileWithItsGrid) {
    Golden g(2 + 112 + 20 + 4 + 4);
    g.count_u16(0, 1);
    CollisionPolygon c;
    c.flags = g.u32(2);
    c.surface = g.i32(6);
    c.plane = {g.vec3(10), g.f32(22)};
    // Each edge is a plane of 16 bytes, normal then distance: edge 1 has its normal at 42 and its
    // distance at 54. The four end at 90, where the box begins.
    for (std::size_t e = 0; e < 4; ++e) c.edges[e] = {g.vec3(26 + 16 * e), g.f32(38 + 16 * e)};
    // The box interleaves its bounds: x min, x max, y min, y max, z min, z max.
    c.bbox_min = {g.f32(90), g.f32(98), g.f32(106)};
    c.bbox_max = {g.f32(94), g.f32(102), g.f32(110)};
    // The grid follows the last polygon directly: 2 + 112 = 114.
    const std::size_t grid = 114;
    const float x_start = g.f32(grid);
    const float z_start = g.f32(grid + 4);
    g.fill(grid + 8, 4, 0);
    // The bits of the float go through count_i32, because f32 would store a value of the offset,
    // 122.25, and the reader would look for that many cells.
    g.count_i32(grid + 8, std::bit_cast<std::int32_t>(1.0f));  // one cell along x, stored as a float
    g.count_i32(grid + 12, std::bit_cast<std::int32_t>(1.0f));
    const float cell_size = g.f32(grid + 16);
    g.count_i32(grid + 20, 1);  // the cell's one entry
    g.count_i32(grid + 24, 7);
    const auto file = read(read_collision_file(g.write(dir / "golden.ncp")));
    ASSERT_EQ(file.polygons.size(), 1u);
    const CollisionPolygon& r = file.polygons[0];
    EXPECT_EQ(r.flags, c.flags);
    EXPECT_EQ(r.surface, c.surface);
    EXPECT_EQ(r.plane.normal, c.plane.normal);
    EXPECT_EQ(r.plane.distance, c.plane.distance);
    for (std::size_t e = 0; e < 4; ++e) {
        EXPECT_EQ(r.edges[e].normal, c.edges[e].normal) << e;
        EXPECT_EQ(r.edges[e].distance, c.edges[e].distance) << e;
    }
    EXPECT_EQ(r.bbox_min, c.bbox_min);
    EXPECT_EQ(r.bbox_max, c.bbox_max);
    ASSERT_TRUE(file.grid.has_value());
    EXPECT_EQ(file.grid->x_start, x_start);
    EXPECT_EQ(file.grid->z_start, z_start);
    EXPECT_EQ(file.grid->cell_size, cell_size);
    EXPECT_EQ(file.grid->x_cells, 1u);
    EXPECT_EQ(file.grid->z_cells, 1u);
    EXPECT_EQ(file.grid->entries, 1u);
    // The writer wants the entries themselves, while the checks above see only their number, so
    // the grid is given by hand: one cell whose list holds the single entry 7.
    const legacy_writer::CollisionGridFixture written_grid{x_start, z_start, 1.0f, 1.0f, cell_size, {{7}}};
    EXPECT_EQ(legacy_writer::collision_file(file.polygons, &written_grid).bytes(), g.bytes());
}

TEST_F(GoldenBytes, HullFile) {
    // One hull of one vertex, one edge and one face, then one sphere.
    Golden g(2 + 42 + 12 + 4 + 16 + 2 + 16);
    g.count_u16(0, 1);
    g.count_u16(2, 1);
    g.count_u16(4, 1);
    g.count_u16(6, 1);
    g.fill(8, 24, 0xAB);  // six values read past
    const glm::vec3 offset = g.vec3(32);
    const glm::vec3 vertex = g.vec3(44);
    // The ends are 0xC038 and 0xC03A although the hull has one vertex, so the reader has to pass
    // edges on without a range check.
    const std::pair<std::uint16_t, std::uint16_t> edge{g.u16(56), g.u16(58)};
    const Plane face{g.vec3(60), g.f32(72)};
    g.count_u16(76, 1);
    const HullSphere sphere{g.vec3(78), g.f32(90)};
    const auto file = read(read_hull_file(g.write(dir / "golden.hul")));
    ASSERT_EQ(file.hulls.size(), 1u);
    const ConvexHull& hull = file.hulls[0];
    EXPECT_EQ(hull.offset, offset);
    EXPECT_EQ(hull.vertices, std::vector<glm::vec3>{vertex});
    ASSERT_EQ(hull.edges.size(), 1u);
    EXPECT_EQ(hull.edges[0], edge);
    ASSERT_EQ(hull.faces.size(), 1u);
    EXPECT_EQ(hull.faces[0].normal, face.normal);
    EXPECT_EQ(hull.faces[0].distance, face.distance);
    ASSERT_EQ(file.spheres.size(), 1u);
    EXPECT_EQ(file.spheres[0].centre, sphere.centre);
    EXPECT_EQ(file.spheres[0].radius, sphere.radius);
    EXPECT_EQ(legacy_writer::hull_file(file).bytes(), g.bytes());
}

TEST_F(GoldenBytes, AiNodeFile) {
    // Header of 4, one node of 76, trailer of 8. The trailer begins right after the last node, at
    // 4 + 76 = 80, so a wrong node size also spoils both trailer values.
    Golden g(4 + 76 + 8);
    g.count_u16(0, 1);
    const std::uint16_t header = g.u16(2);
    AiNode n;
    n.priority = g.u8(4);
    n.start_node = g.u8(5);
    n.flag = g.u8(6);
    g.fill(7, 1, 0xAA);  // read past
    n.racing_line = g.f32(8);
    n.finish_distance = g.f32(12);
    n.line = g.f32(16);
    n.unknown = g.i32(20);
    n.racing_line_speed = g.i32(24);
    n.centre_speed = g.i32(28);
    // Two links each way, against four in the position nodes; speeds stand before the points they
    // go with, at 48 and 64.
    n.prev = {g.i32(32), g.i32(36)};
    n.next = {g.i32(40), g.i32(44)};
    n.right_speed = g.i32(48);
    n.right = g.vec3(52);
    n.left_speed = g.i32(64);
    n.left = g.vec3(68);
    const std::int32_t trailer_int = g.i32(80);
    const float trailer_float = g.f32(84);
    const auto file = read(read_ai_nodes(g.write(dir / "golden.fan")));
    EXPECT_EQ(file.header, header);
    EXPECT_EQ(file.trailer_int, trailer_int);
    EXPECT_EQ(file.trailer_float, trailer_float);
    ASSERT_EQ(file.nodes.size(), 1u);
    const AiNode& r = file.nodes[0];
    EXPECT_EQ(r.priority, n.priority);
    EXPECT_EQ(r.start_node, n.start_node);
    EXPECT_EQ(r.flag, n.flag);
    EXPECT_EQ(r.racing_line, n.racing_line);
    EXPECT_EQ(r.finish_distance, n.finish_distance);
    EXPECT_EQ(r.line, n.line);
    EXPECT_EQ(r.unknown, n.unknown);
    EXPECT_EQ(r.racing_line_speed, n.racing_line_speed);
    EXPECT_EQ(r.centre_speed, n.centre_speed);
    EXPECT_EQ(r.prev, n.prev);
    EXPECT_EQ(r.next, n.next);
    EXPECT_EQ(r.right_speed, n.right_speed);
    EXPECT_EQ(r.right, n.right);
    EXPECT_EQ(r.left_speed, n.left_speed);
    EXPECT_EQ(r.left, n.left);
    EXPECT_EQ(legacy_writer::ai_node_file(file).bytes(), g.bytes());
}

TEST_F(GoldenBytes, TrackZoneFile) {
    Golden g(4 + 64);
    g.count_i32(0, 1);
    // Filled in member order like the trigger, but with no flags after the id, which makes a zone
    // 4 bytes shorter: 64 instead of 68.
    const TrackZone z{g.i32(4), g.vec3(8), {g.vec3(20), g.vec3(32), g.vec3(44)}, g.vec3(56)};
    const auto zones = read(read_track_zones(g.write(dir / "golden.taz")));
    ASSERT_EQ(zones.size(), 1u);
    EXPECT_EQ(zones[0].id, z.id);
    EXPECT_EQ(zones[0].centre, z.centre);
    EXPECT_EQ(zones[0].axes, z.axes);
    EXPECT_EQ(zones[0].half_size, z.half_size);
    EXPECT_EQ(legacy_writer::track_zone_file(zones).bytes(), g.bytes());
}

TEST_F(GoldenBytes, WorldFile) {
    // One mesh of one environment-coloured polygon, one big cube, one animation of one frame.
    Golden g(188);
    g.count_i32(0, 1);
    const glm::vec3 center = g.vec3(4);
    const float radius = g.f32(16);
    for (std::size_t i = 0; i < 6; ++i) {
        // The values run from -2.5 to 2.5 in steps of one and not by offset: the reader leaves the
        // box out, and the final comparison needs the writer to put these same six floats.
        g.count_i32(20 + 4 * i, std::bit_cast<std::int32_t>(static_cast<float>(i) - 2.5f));  // the box, read past
    }
    g.count_u16(44, 1);
    g.count_u16(46, 0);
    // The flags are chosen, not made from the offset: u16(48) would give 0xC030, which lacks the
    // bit 0x0800, and the colour at 184 would then belong to no polygon.
    g.count_u16(48, 0x0800);  // environment-coloured: one colour in section 4
    const auto texture = static_cast<std::int16_t>(g.u16(50));
    // Only the first index, the first colour and the last uv are set, which pins both ends of the
    // polygon: the uvs start at 76, so the fourth lies at 100. The rest stays zero.
    const std::uint16_t first_index = g.u16(52);
    const std::uint32_t first_colour = g.u32(60);
    const glm::vec2 last_uv = g.vec2(100);
    g.count_i32(108, 1);
    const glm::vec3 cube_center = g.vec3(112);
    const float cube_radius = g.f32(124);
    g.count_i32(128, 1);
    // An index into the meshes, so 0 is the one valid value with a single mesh.
    g.count_i32(132, 0);  // the cube's mesh
    g.count_i32(136, 1);
    g.count_i32(140, 1);
    const std::int32_t frame_texture = g.i32(144);
    const float delay = g.f32(148);
    // Texture, delay and four uvs make a frame of 40 bytes, from 144 to 183, so the colours of
    // section 4 begin at 184.
    const std::array<glm::vec2, 4> frame_uvs = {g.vec2(152), g.vec2(160), g.vec2(168), g.vec2(176)};
    const std::uint32_t env_colour = g.u32(184);

    const WorldFile world = read(read_world(g.write(dir / "golden.w")));
    ASSERT_EQ(world.meshes.size(), 1u);
    EXPECT_EQ(world.meshes[0].center, center);
    EXPECT_EQ(world.meshes[0].radius, radius);
    ASSERT_EQ(world.meshes[0].mesh.polygons.size(), 1u);
    const LegacyPolygon& polygon = world.meshes[0].mesh.polygons[0];
    EXPECT_EQ(polygon.flags, 0x0800);
    EXPECT_EQ(polygon.texture, texture);
    EXPECT_EQ(polygon.indices[0], first_index);
    EXPECT_EQ(polygon.colors[0], first_colour);
    EXPECT_EQ(polygon.uvs[3], last_uv);
    ASSERT_EQ(world.big_cubes.size(), 1u);
    EXPECT_EQ(world.big_cubes[0].center, cube_center);
    EXPECT_EQ(world.big_cubes[0].radius, cube_radius);
    EXPECT_EQ(world.big_cubes[0].mesh_indices, std::vector<std::size_t>{0});
    ASSERT_EQ(world.tex_anims.size(), 1u);
    ASSERT_EQ(world.tex_anims[0].frames.size(), 1u);
    EXPECT_EQ(world.tex_anims[0].frames[0].texture, frame_texture);
    EXPECT_EQ(world.tex_anims[0].frames[0].delay, delay);
    EXPECT_EQ(world.tex_anims[0].frames[0].uvs, frame_uvs);
    EXPECT_EQ(world.env_colors, std::vector<std::uint32_t>{env_colour});
    // Covers what has no check of its own above, such as the zeroed indices and colours: any of
    // them read or written differently changes a byte here.
    EXPECT_EQ(legacy_writer::world_file(world).bytes(), g.bytes());
}

}  // namespace
}  // namespace dravon_converter::reader
