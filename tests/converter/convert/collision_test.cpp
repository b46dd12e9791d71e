// Collision meshes from `.ncp` polygons, their reports, and the floor and ray queries.
#include "convert/collision.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "converter/test_support.hpp"
#include "core/extras_keys.hpp"

namespace dravon_converter::collision {
namespace {

namespace json = tavik::json;
using reader::CollisionFile;
using reader::CollisionPolygon;

// A horizontal legacy rectangle at height y (legacy y points down), facing up
// (normal (0, -1, 0)), bounded by four edge planes; its bounds are its corners
// grown by `slack` (negative shrinks them).
CollisionPolygon floor_quad(float y, float x0, float x1, float z0, float z1, std::uint32_t flags = 1,
                            std::int32_t surface = 0, float slack = 0.0f) {
    CollisionPolygon p;
    p.flags = flags | reader::collision_flags::quad;
    p.surface = surface;
    // A plane holds the points where normal · p + offset is 0. With normal (0, -1, 0) and offset y
    // that is -p.y + y = 0, the level plane at height y.
    p.plane = {{0, -1, 0}, y};
    // Inside is where an edge value is at most 0, as in x - x1 <= 0. The order matters:
    // neighbouring edges meet in the corners, so x1, z1, x0, z0 give (x1, z1), (x0, z1), (x0, z0),
    // (x1, z0).
    p.edges = {{{{1, 0, 0}, -x1}, {{0, 0, 1}, -z1}, {{-1, 0, 0}, x0}, {{0, 0, -1}, z0}}};
    // The face is flat, so the bounds get one unit of room above and below; `slack` changes x and
    // z alone.
    p.bbox_min = {x0 - slack, y - 1, z0 - slack};
    p.bbox_max = {x1 + slack, y + 1, z1 + slack};
    return p;
}

// The same without the quad flag: the first three edges make a right triangle
// of unbounded extent; the bounds clamp it.
CollisionPolygon floor_triangle(float y, std::int32_t surface) {
    CollisionPolygon p = floor_quad(y, 0, 10, 0, 10, 0, surface);
    // floor_quad sets the quad bit whatever flags it is given, so it has to be cleared afterwards.
    p.flags = 0;
    // x <= 10, z <= 10, x + z >= 10: the triangle (10, 0), (10, 10), (0, 10).
    p.edges[2] = {{-0.70710677f, 0, -0.70710677f}, 7.0710678f};
    return p;
}

// The references returned here and by extras_at point into the builder's own JSON, so the builder
// must outlive them. The lookups are unchecked: a node without the wanted key is a null
// dereference, not a test failure.
const json::Object& node_at(const glb::GlbBuilder& glb, std::uint32_t index) { return *glb.nodes()[index].as_object(); }
const json::Object& extras_at(const glb::GlbBuilder& glb, std::uint32_t index) {
    return *node_at(glb, index).find("extras")->as_object();
}
std::string name_at(const glb::GlbBuilder& glb, std::uint32_t index) { return *node_at(glb, index).find("name")->as_string(); }

// The vertex count of the node's mesh (its POSITION accessor).
std::uint64_t vertex_count(const glb::GlbBuilder& glb, std::uint32_t node) {
    const auto mesh = *node_at(glb, node).find("mesh")->as_u64();
    const auto& primitive = *glb.meshes()[mesh].as_object()->find("primitives")->as_array()->at(0).as_object();
    const auto accessor = *primitive.find("attributes")->as_object()->find("POSITION")->as_u64();
    return *glb.accessors()[accessor].as_object()->find("count")->as_u64();
}

// The values behind one of the node's accessors ("POSITION" or "indices").
template <typename T>
std::vector<T> accessor_data(const glb::GlbBuilder& glb, std::uint32_t node, std::string_view which) {
    // Follows node, mesh, first primitive and accessor to the buffer view, then copies the raw
    // bytes. T must match the stored component type, float for positions and std::uint32_t for
    // indices, since nothing here checks it.
    const auto mesh = *node_at(glb, node).find("mesh")->as_u64();
    const auto& primitive = *glb.meshes()[mesh].as_object()->find("primitives")->as_array()->at(0).as_object();
    const json::Value* index = which == "indices" ? primitive.find("indices")
                                                  : primitive.find("attributes")->as_object()->find(which);
    const auto& accessor = *glb.accessors()[*index->as_u64()].as_object();
    // Indices are scalars, while a position has three components, so its accessor count is
    // multiplied by 3 to get the number of values.
    const auto count = *accessor.find("count")->as_u64() * (which == "indices" ? 1 : 3);
    const auto view_index = *accessor.find("bufferView")->as_u64();
    // The buffer views are read from a finished document, which is kept in a local because `view`
    // refers into it.
    const json::Value document = glb.document(std::vector<std::uint32_t>{});
    const auto& view = *document.as_object()->find("bufferViews")->as_array()->at(view_index).as_object();
    const json::Value* view_offset = view.find("byteOffset");
    const json::Value* accessor_offset = accessor.find("byteOffset");
    // glTF treats a missing byteOffset as 0, and an accessor's offset counts from the start of its
    // view, so the two are added.
    const std::size_t offset = (view_offset ? *view_offset->as_u64() : 0) + (accessor_offset ? *accessor_offset->as_u64() : 0);
    std::vector<T> out(count);
    std::memcpy(out.data(), glb.buffer().data() + offset, count * sizeof(T));
    return out;
}

TEST(CollisionMeshes, PolygonsGroupBySurfaceAndNoSkid) {
    CollisionFile file;
    file.polygons = {
        floor_quad(0, 0, 10, 0, 10, 0, 4),                            // sand
        floor_quad(0, 20, 30, 0, 10, reader::collision_flags::no_skid, 4),  // sand, no skid
        floor_quad(0, 40, 50, 0, 10, reader::collision_flags::camera_only, 4),
        floor_quad(0, 0, 10, 20, 30, 0, -1),   // unknown surfaces fall back to default
        floor_quad(0, 20, 30, 20, 30, 0, 27),
        floor_triangle(0, 16),  // conveyor1
    };
    // Surface 30 is unknown as well, so this polygon shows that the surface is counted even when
    // the polygon itself is left out.
    CollisionPolygon parallel = floor_quad(0, 0, 1, 0, 1, 0, 30);
    // Edges 0 and 1 are now the same plane and meet in no single point, so no corner can be
    // computed.
    parallel.edges[1] = parallel.edges[0];
    file.polygons.push_back(parallel);

    glb::GlbBuilder glb;
    CollisionStats stats;
    const auto nodes = convert_collision(glb, file, 0.01f, false, stats);
    // Surfaces -1 and 27 share the default node, sand is split by its no skid flag, and the camera
    // only polygon adds nothing to a node. The nodes come by surface number, the plain group
    // before the no skid one.
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(name_at(glb, nodes[0]), "collision_default");
    EXPECT_EQ(name_at(glb, nodes[1]), "collision_sand");
    EXPECT_EQ(name_at(glb, nodes[2]), "collision_sand_noskid");
    EXPECT_EQ(name_at(glb, nodes[3]), "collision_conveyor1");
    // The count covers every polygon in the file, including the two that are left out; the other
    // five make the 9 triangles.
    EXPECT_EQ(stats.polygons, 7u);
    EXPECT_EQ(stats.triangles, 9u);  // four quads of two, one triangle
    EXPECT_EQ(stats.camera_only, 1u);
    EXPECT_EQ(stats.parallel, 1u);
    EXPECT_EQ(stats.surface_out_of_range, 3u);  // -1, 27 and 30

    const auto& sand = extras_at(glb, nodes[1]);
    EXPECT_EQ(sand.find(dravon_extras::surface)->as_i64(), 4);
    EXPECT_EQ(sand.find("dravon_dusty")->as_bool(), true);
    EXPECT_EQ(sand.find("dravon_no_skid")->as_bool(), false);
    // The product is formed in float and then widened, as the exact comparison needs the same
    // rounding: grip 0.6 times 0.7, about 0.42. The conveyor values below follow the same pattern.
    EXPECT_EQ(*sand.find("tavik_friction")->as_f64(), double(0.6f * 0.7f));
    EXPECT_EQ(sand.find(dravon_extras::conveyor_x), nullptr);
    EXPECT_EQ(sand.find("tavik_visible"), nullptr);
    // 0x21 is the no skid bit together with the quad bit that floor_quad adds.
    EXPECT_EQ(extras_at(glb, nodes[2]).find("dravon_ncp_flags")->as_i64(), 0x21);
    EXPECT_EQ(extras_at(glb, nodes[0]).find("dravon_polygons")->as_i64(), 2);
    const auto& conveyor = extras_at(glb, nodes[3]);
    EXPECT_EQ(*conveyor.find(dravon_extras::conveyor_x)->as_f64(), double(-287.4f * 0.01f));
    // The z axis points the other way in the engine, so this component changes sign while x keeps
    // its own: 388.4 becomes -3.884 after scaling.
    EXPECT_EQ(*conveyor.find(dravon_extras::conveyor_z)->as_f64(), double(-(388.4f * 0.01f)));
    EXPECT_EQ(conveyor.find("dravon_corrugated")->as_bool(), true);

    auto [reporter, receiver] = make_reporter();
    stats.report(reporter);
    EXPECT_EQ(testing::texts(testing::drain(receiver)),
              (std::vector<std::string>{"  7 polygons --> 9 triangles",
                                        "  1 camera only polygons left out (the camera collides with the visible mesh)",
                                        "  1 polygons left out - two of their planes are parallel",
                                        "  3 polygons with an unknown surface - treated as default"}));

    // Hidden: every node says so.
    glb::GlbBuilder hidden;
    CollisionStats ignored;
    for (std::uint32_t node : convert_collision(hidden, file, 0.01f, true, ignored)) {
        EXPECT_EQ(extras_at(hidden, node).find("tavik_visible")->as_bool(), false);
    }
}

TEST(CollisionMeshes, TrianglesWindWithTheFaceAndShareQuantisedCorners) {
    CollisionFile file;
    // Two quads side by side: their shared edge is one pair of vertices.
    file.polygons = {floor_quad(0, 0, 10, 0, 10), floor_quad(0, 10, 20, 0, 10)};
    glb::GlbBuilder glb;
    CollisionStats stats;
    const auto nodes = convert_collision(glb, file, 1.0f, false, stats);
    ASSERT_EQ(nodes.size(), 1u);
    // Two quads have 8 corners, and the two on the shared edge at x = 10 are stored once, which
    // leaves 6.
    EXPECT_EQ(vertex_count(glb, nodes[0]), 6u);
    // Every triangle winds counter-clockwise seen from above, where the face looks.
    const auto positions = accessor_data<float>(glb, nodes[0], "POSITION");
    const auto indices = accessor_data<std::uint32_t>(glb, nodes[0], "indices");
    ASSERT_EQ(indices.size(), 12u);
    for (std::size_t t = 0; t < indices.size(); t += 3) {
        auto at = [&](std::size_t k) {
            const std::size_t v = indices[t + k] * 3;
            return glm::vec3(positions[v], positions[v + 1], positions[v + 2]);
        };
        const glm::vec3 u = at(1) - at(0);
        const glm::vec3 w = at(2) - at(0);
        EXPECT_GT(u.z * w.x - u.x * w.z, 0.0f);  // the y of u × w
    }
    // A face looking down winds the other way.
    CollisionFile down;
    down.polygons = {floor_quad(0, 0, 10, 0, 10)};
    // Turning the normal over leaves the plane where it was only because its offset is 0; at
    // another height the offset would need its sign changed too.
    down.polygons[0].plane.normal.y = 1.0f;
    glb::GlbBuilder flipped;
    const auto flipped_nodes = convert_collision(flipped, down, 1.0f, false, stats);
    const auto p2 = accessor_data<float>(flipped, flipped_nodes[0], "POSITION");
    const auto i2 = accessor_data<std::uint32_t>(flipped, flipped_nodes[0], "indices");
    // The face is level, so y is set to 0 and the turn in x and z alone decides the winding.
    const glm::vec3 a(p2[i2[0] * 3], 0, p2[i2[0] * 3 + 2]);
    const glm::vec3 b(p2[i2[1] * 3], 0, p2[i2[1] * 3 + 2]);
    const glm::vec3 c(p2[i2[2] * 3], 0, p2[i2[2] * 3 + 2]);
    EXPECT_LT((b - a).z * (c - a).x - (b - a).x * (c - a).z, 0.0f);

    // Corners 0.00002 m apart fall on one multiple of 0.0001 m or not.
    struct Case {
        float second_x;
        std::uint64_t vertices;
    };
    // Corners are joined by rounding, not by distance. 0.00012 and 0.00014 both round to 1 step of
    // 0.0001, so the quads share all 4 corners. 0.00016 rounds to 2 steps, so its two corners at
    // x0 are new and the count is 6.
    for (const Case c : {Case{0.00014f, 4}, Case{0.00016f, 6}}) {
        SCOPED_TRACE(c.second_x);
        CollisionFile near;
        CollisionPolygon a = floor_quad(0, 0.00012f, 1, 0, 1);
        CollisionPolygon b = floor_quad(0, c.second_x, 1, 0, 1);
        // Only the corners at x0 differ; b's other corners coincide with a's.
        near.polygons = {a, b};
        glb::GlbBuilder g;
        CollisionStats s;
        const auto n = convert_collision(g, near, 1.0f, false, s);
        EXPECT_EQ(vertex_count(g, n[0]), c.vertices);
    }
}

TEST(CollisionMeshes, CornersComeFromThePlanesAndArePulledIntoTheBounds) {
    const auto plain = polygon_corners(floor_quad(5, 0, 10, 0, 20));
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->corners, (std::vector<glm::vec3>{{10, 5, 20}, {0, 5, 20}, {0, 5, 0}, {10, 5, 0}}));
    EXPECT_FALSE(plain->pulled);
    // Bounds drawn in by 1.5 units count as pulled and by 0.9 do not, so the limit lies between
    // the two. Below it the corners still move, from (10, 5, 20) to (9.1, 5, 19.1), but no pull is
    // flagged.
    EXPECT_TRUE(polygon_corners(floor_quad(5, 0, 10, 0, 20, 1, 0, -1.5f))->pulled);
    const auto slightly = polygon_corners(floor_quad(5, 0, 10, 0, 20, 1, 0, -0.9f));
    EXPECT_FALSE(slightly->pulled);
    EXPECT_EQ(slightly->corners[0], glm::vec3(9.1f, 5, 19.1f));
    // Bounds that cannot hold a corner leave the polygon out like parallel planes.
    CollisionPolygon inverted = floor_quad(5, 0, 10, 0, 20);
    // The lower bound 50 now exceeds the upper bound 10, so no x fits between them. NaN is tried
    // separately because each ordered comparison with it is false, and a plain test for min > max
    // would let it through.
    inverted.bbox_min.x = 50.0f;
    EXPECT_FALSE(polygon_corners(inverted).has_value());
    inverted.bbox_min.x = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(polygon_corners(inverted).has_value());
}

TEST(CollisionMeshes, TheFileSummary) {
    CollisionFile file;
    // The summary names 0x02 as double and prints nothing for 0x80. The quad bit appears in the
    // first line and not among the flags, while flag_counts, called directly below, does list it.
    file.polygons = {floor_quad(0, 0, 1, 0, 1, 0x02, 4), floor_quad(0, 0, 1, 0, 1, 0x80, 4), floor_triangle(0, -1)};
    file.grid = reader::CollisionGrid{2, 3, 7, -5.0f, 6.0f, 64.0f};
    auto [reporter, receiver] = make_reporter();
    report_collision_file(file, reporter);
    EXPECT_EQ(testing::texts(testing::drain(receiver)),
              (std::vector<std::string>{
                  "  .ncp      3 polygons (2 quads, 1 triangles)",
                  "  flags     double 1",
                  "  surface   -1 unknown                1 polygons",
                  "  surface    4 sand                   2 polygons  grip 0.60 --> friction 0.420",
                  "  grid      2 × 3 cells of 64 at (-5, 6), 7 entries - not needed, the physics engine finds its own "
                  "contacts"}));
    EXPECT_EQ(flag_counts(file.polygons, flag_names()), (std::vector<std::string>{"quad 2", "double 1"}));
}

TEST(CollisionQueries, FloorBelowAPoint) {
    CollisionFile file;
    const float scale = 0.01f;
    // Point at legacy (5, -100, 5): engine (0.05, 1, -0.05).
    const glm::vec3 point(5 * scale, 100 * scale, -5 * scale);
    struct Case {
        std::string name;
        std::vector<CollisionPolygon> polygons;
        std::optional<float> legacy_height;  // legacy y of the floor found
    };
    CollisionPolygon steep = floor_quad(0, 0, 10, 0, 10);
    // At x = 5 this plane lies at legacy y 8.66, well below the point, so it is the slope alone
    // that rules it out. The limit is strict: ny must be less than -0.5.
    steep.plane = {{0.8660254f, -0.5f, 0}, 0};
    CollisionPolygon just_floor = steep;
    just_floor.plane = {{0, -0.51f, 0}, 0};
    CollisionPolygon camera = floor_quad(-50, 0, 10, 0, 10, reader::collision_flags::camera_only);
    CollisionPolygon edge = floor_quad(0, 0, 4.5f, 0, 10);  // x - 4.5 = 0.5 at the point: inside
    // The edge value at the point is 5 - 4.49 = 0.51, just over the tolerance of 0.5.
    CollisionPolygon outside = floor_quad(0, 0, 4.49f, 0, 10);
    const std::vector<Case> cases = {
        {"no polygons", {}, std::nullopt},
        {"ny -0.5 is a wall", {steep}, std::nullopt},
        {"ny -0.51 is a floor", {just_floor}, 0.0f},
        {"camera only", {camera}, std::nullopt},
        {"edge value 0.5 is inside", {edge}, 0.0f},
        {"edge value above 0.5 is outside", {outside}, std::nullopt},
        {"20 units above the point", {floor_quad(-120, 0, 10, 0, 10)}, -120.0f},
        {"more than 20 units above", {floor_quad(-120.01f, 0, 10, 0, 10)}, std::nullopt},
        {"the higher of two below", {floor_quad(0, 0, 10, 0, 10), floor_quad(-50, 0, 10, 0, 10)}, -50.0f},
        {"far below is still found", {floor_quad(5000, 0, 10, 0, 10)}, 5000.0f},
    };
    // Legacy y points down, so a smaller y is higher: the point is at -100, -120 is 20 units above
    // it, and of two floors at 0 and -50 the second wins. A floor slightly above the point still
    // counts, and the result can then lie above the point.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        file.polygons = c.polygons;
        const auto height = floor_height_below(file, point, scale);
        ASSERT_EQ(height.has_value(), c.legacy_height.has_value());
        if (height) {
            // The result is in engine metres with y up, so legacy -50 becomes 0.5.
            EXPECT_FLOAT_EQ(*height, -*c.legacy_height * scale);
        }
    }
}

TEST(CollisionQueries, RayFromAnObjectAlongItsLook) {
    const float scale = 0.01f;
    reader::ObjectRecord object;
    object.position = {5, -100, 5};
    object.orientation = {glm::vec3(0, -1, 0), glm::vec3(0, 1, 0)};  // looks down (legacy +y)
    CollisionFile file;
    // Without a collision file, and with one that has no polygons, the ray gives its full reach:
    // 10000 units × 0.01 = 100.
    EXPECT_FLOAT_EQ(ray_hit_distance(object, nullptr, scale), 100.0f);
    EXPECT_FLOAT_EQ(ray_hit_distance(object, &file, scale), 100.0f);
    // A miss is not an empty result but the reach, so cases where the polygon must not count
    // expect 10000. The object is at legacy y -100, so a floor at 0 is 100 units away.
    struct Case {
        std::string name;
        std::vector<CollisionPolygon> polygons;
        float legacy_distance;
    };
    CollisionPolygon back = floor_quad(0, 0, 10, 0, 10);
    back.plane = {{0, 1, 0}, 0};  // faces down: the ray meets its back
    CollisionPolygon double_back = back;
    double_back.flags |= reader::collision_flags::double_sided;
    // The plane x = 5 contains the ray, so its normal is at right angles to the look and there is
    // no single crossing point. The polygon is double-sided so that it cannot be dropped for
    // facing away instead.
    CollisionPolygon parallel = floor_quad(0, 0, 10, 0, 10, reader::collision_flags::double_sided);
    parallel.plane = {{1, 0, 0}, -5};
    // The ray at x = 5 is 1 unit outside this edge and still hits: rays have a tolerance of 1.0,
    // twice the 0.5 of the floor query.
    CollisionPolygon edge = floor_quad(0, 0, 4, 0, 10);  // edge value exactly 1.0
    CollisionPolygon outside = floor_quad(0, 0, 3.99f, 0, 10);
    const std::vector<Case> cases = {
        {"front face", {floor_quad(0, 0, 10, 0, 10)}, 100.0f},
        {"nearest of two", {floor_quad(0, 0, 10, 0, 10), floor_quad(-40, 0, 10, 0, 10)}, 60.0f},
        {"back of a single-sided polygon", {back}, 10000.0f},
        {"back of a double polygon", {double_back}, 100.0f},
        {"parallel", {parallel}, 10000.0f},
        {"camera only", {floor_quad(0, 0, 10, 0, 10, reader::collision_flags::camera_only)}, 10000.0f},
        {"edge value 1.0 is inside", {edge}, 100.0f},
        {"edge value above 1.0 is outside", {outside}, 10000.0f},
        {"a hit at 10000 units counts", {floor_quad(9900, 0, 10, 0, 10)}, 10000.0f},
        {"behind the object", {floor_quad(-200, 0, 10, 0, 10)}, 10000.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        file.polygons = c.polygons;
        EXPECT_FLOAT_EQ(ray_hit_distance(object, &file, scale), c.legacy_distance * scale);
    }
    // From y -100 this floor is 10000.5 units away, half a unit past the reach.
    file.polygons = {floor_quad(9900.5f, 0, 10, 0, 10)};
    EXPECT_FLOAT_EQ(ray_hit_distance(object, &file, scale), 10000.0f * scale);  // beyond: the reach itself
}

}  // namespace
}  // namespace dravon_converter::collision
