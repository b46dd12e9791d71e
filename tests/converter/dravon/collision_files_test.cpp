// The collision polygon (.ncp), hull (.hul) and object (.fob) files.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>

#include <glm/geometric.hpp>

#include "converter/dravon/fixture_builder.hpp"
#include "converter/test_support.hpp"
#include "dravon/fob.hpp"
#include "dravon/hul.hpp"
#include "dravon/hul_file.hpp"
#include "dravon/ncp.hpp"

namespace dravon_converter::reader {
namespace {

using testing::LegacyFileBuilder;

// GoogleTest builds a new fixture object for each test, so each one asks for its own scratch
// folder. Within a test, writing the same name again replaces the file, which the case loops rely
// on.
class LegacyShapeFiles : public ::testing::Test {
protected:
    std::filesystem::path folder = testing::scratch_dir();

    std::filesystem::path write(const LegacyFileBuilder& b, const std::string& name) const { return b.write(folder / name); }
};

// The numbers are spread out from base so that mixed-up components show. With base 5 the surface
// is 2, the edge distances run from 5 to 8, and the box goes from (5, 6, 7) to (15, 16, 17).
CollisionPolygon polygon(std::uint32_t flags, float base) {
    CollisionPolygon p;
    p.flags = flags;
    p.surface = static_cast<std::int32_t>(base) - 3;
    p.plane = {{0.0f, -1.0f, 0.0f}, base};
    for (int e = 0; e < 4; ++e) p.edges[e] = {{static_cast<float>(e), 0.0f, 1.0f}, base + static_cast<float>(e)};
    p.bbox_min = {base, base + 1, base + 2};
    p.bbox_max = {base + 10, base + 11, base + 12};
    return p;
}

// The three coordinates differ, so a swapped axis shows: at = -8 gives (-8, -16, -24). The flags
// mix signs to prove that they are read as signed.
ObjectRecord object(std::int32_t type, float at) {
    ObjectRecord o;
    o.object_type = type;
    o.flags = {1, -2, 3, 400};
    o.position = {at, at * 2, at * 3};
    o.orientation = {glm::vec3(0, -1, 0), glm::vec3(0, 0, 1)};
    return o;
}

// Turns success into the word "ok", so a table can hold one expected string for both outcomes.
std::string error_text(const tavik::Status& status) { return status.ok() ? "ok" : status.error().to_string(); }

template <typename Read>
std::function<tavik::Status(const std::filesystem::path&)> status_of(Read read) {
    // The readers return different result types. This wrapper drops the value and keeps the error,
    // so that all of them fit one function type; read is captured by value because the wrapper
    // outlives this call.
    return [read](const std::filesystem::path& path) -> tavik::Status {
        auto result = read(path);
        if (!result) return result.error();
        return {};
    };
}

TEST_F(LegacyShapeFiles, CollisionPolygonsAndGridReadAsWritten) {
    const std::vector<CollisionPolygon> written = {polygon(0x21, 5.0f), polygon(0x08, -40.0f)};
    // The six lists hold 2 + 0 + 1 + 0 + 0 + 3 = 6 entries. Polygon 0 appears twice in the last
    // cell and is counted twice: entries are stored references, not distinct polygons.
    testing::CollisionGridFixture grid{-100.0f, 200.0f, 2.9f, 3.0f, 64.0f, {{0, 1}, {}, {1}, {}, {}, {0, 1, 0}}};
    const auto file = read_collision_file(write(testing::collision_file(written, &grid), "level.ncp"));
    ASSERT_TRUE(file.ok()) << file.error().to_string();
    ASSERT_EQ(file->polygons.size(), 2u);
    for (std::size_t i = 0; i < written.size(); ++i) {
        const CollisionPolygon& got = file->polygons[i];
        EXPECT_EQ(got.flags, written[i].flags);
        EXPECT_EQ(got.surface, written[i].surface);
        EXPECT_EQ(got.plane.normal, written[i].plane.normal);
        EXPECT_EQ(got.plane.distance, written[i].plane.distance);
        // Looking at the last edge checks that all four were read at the right stride, not just
        // the first.
        EXPECT_EQ(got.edges[3].normal, written[i].edges[3].normal);
        EXPECT_EQ(got.edges[2].distance, written[i].edges[2].distance);
        // Stored interleaved (x min, x max, ...), kept as two corners.
        EXPECT_EQ(got.bbox_min, written[i].bbox_min);
        EXPECT_EQ(got.bbox_max, written[i].bbox_max);
    }
    EXPECT_TRUE(file->polygons[0].is_quad());
    ASSERT_TRUE(file->grid.has_value());
    // 2.9 cells truncate to 2: 2 × 3 = 6 cells holding 6 entries.
    EXPECT_EQ(file->grid->x_cells, 2u);
    EXPECT_EQ(file->grid->z_cells, 3u);
    EXPECT_EQ(file->grid->entries, 6u);
    EXPECT_EQ(file->grid->x_start, -100.0f);
    EXPECT_EQ(file->grid->z_start, 200.0f);
    EXPECT_EQ(file->grid->cell_size, 64.0f);
}

TEST_F(LegacyShapeFiles, CollisionFileEdgeCases) {
    struct Case {
        std::string name;
        LegacyFileBuilder file;
        std::string expected;  // "ok" or the error
        std::size_t polygons = 0;
        bool grid = false;
    };
    const std::vector<CollisionPolygon> one = {polygon(1, 1.0f)};
    // C++ leaves the conversion of NaN, or of a float such as -2, to an unsigned integer
    // undefined. The reader therefore needs a rule of its own, and these cases fix it: such a
    // count means no cells.
    testing::CollisionGridFixture negative{0, 0, -2.0f, 5.0f, 1.0f, {}};
    testing::CollisionGridFixture nan_cells{0, 0, std::numeric_limits<float>::quiet_NaN(), 5.0f, 1.0f, {}};
    // The grid announces one cell but lists none, so the fixture ends after its header and the
    // case below can append a bad entry count by hand.
    testing::CollisionGridFixture bad_cell{0, 0, 1.0f, 1.0f, 1.0f, {}};
    // Index 7 names no polygon in a file that has one. The case using this grid still expects the
    // complaint about trailing bytes, so the index itself raises no error before that.
    testing::CollisionGridFixture complete{0, 0, 1.0f, 2.0f, 1.0f, {{7}, {}}};
    std::vector<Case> cases;
    cases.push_back({"empty file", LegacyFileBuilder(), "ok", 0, false});
    cases.push_back({"count 0", LegacyFileBuilder().u16(0), "ok", 0, false});
    cases.push_back({"one polygon, no grid", testing::collision_file(one), "ok", 1, false});
    // One polygon makes 2 + 112 = 114 bytes, and its last float occupies bytes 110 to 113. Cutting
    // to 113 breaks that float, and the error names where the value starts, not where the file
    // ends.
    cases.push_back({"last bbox float cut", testing::collision_file(one).truncate(113),
                     "unexpected end of file at byte 110"});
    const std::vector<CollisionPolygon> three(3, polygon(1, 1.0f));
    // The count says three but only one record is left. The second record would start at byte 114,
    // which is exactly the end of the file.
    cases.push_back({"count beyond the records", testing::collision_file(three).truncate(2 + 112),
                     "unexpected end of file at byte 114"});
    cases.push_back({"negative cell counts: no cells", testing::collision_file(one, &negative), "ok", 1, true});
    cases.push_back({"NaN cell count: no cells", testing::collision_file(one, &nan_cells), "ok", 1, true});
    // Having no cells does not make the rest of the file free space: bytes after the grid header
    // are still an error.
    cases.push_back({"bytes after a grid of no cells", testing::collision_file(one, &negative).fill(6),
                     "6 bytes left after parsing - format not fully understood"});
    // The entry count of the only cell follows the 2-byte polygon count, one 112-byte record and
    // five grid floats: 2 + 112 + 20 = 134.
    cases.push_back({"negative cell entry count", testing::collision_file(one, &bad_cell).i32(-1),
                     "negative count -1 at byte 134"});
    cases.push_back({"bytes after a complete grid", testing::collision_file(one, &complete).fill(3),
                     "3 bytes left after parsing - format not fully understood"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = read_collision_file(write(c.file, "case.ncp"));
        EXPECT_EQ(error_text(file.ok() ? tavik::Status{} : tavik::Status(file.error())), c.expected);
        // A failed read has no value to look at, so the remaining checks apply to the "ok" cases
        // alone.
        if (!file.ok()) continue;
        EXPECT_EQ(file->polygons.size(), c.polygons);
        EXPECT_EQ(file->grid.has_value(), c.grid);
        // Each accepted grid in this table is one without cells. Only the product is checked,
        // since a single zero count is enough to empty the grid.
        if (c.grid) {
            EXPECT_EQ(file->grid->x_cells * file->grid->z_cells, 0u);
        }
    }
}

// The hulls differ in place and size, and so do the spheres. The second of each can only come out
// right when the reader has consumed exactly the bytes of the first.
HullFile two_hull_file() {
    HullFile file;
    file.hulls.push_back(testing::cube_hull({0, 0, 0}, 10.0f));
    file.hulls.back().edges = {{0, 1}, {1, 3}};
    file.hulls.back().offset = {1, 2, 3};
    file.hulls.push_back(testing::cube_hull({50, -5, 2}, 4.0f));
    file.spheres = {{{1, 2, 3}, 0.5f}, {{-4, 5, -6}, 2.0f}};
    return file;
}

TEST_F(LegacyShapeFiles, HullsAndSpheresReadAsWritten) {
    const HullFile written = two_hull_file();
    const auto file = read_hull_file(write(testing::hull_file(written), "car.hul"));
    ASSERT_TRUE(file.ok()) << file.error().to_string();
    ASSERT_EQ(file->hulls.size(), 2u);
    EXPECT_EQ(file->hulls[0].vertices, written.hulls[0].vertices);
    EXPECT_EQ(file->hulls[0].edges, written.hulls[0].edges);
    EXPECT_EQ(file->hulls[0].offset, glm::vec3(1, 2, 3));
    ASSERT_EQ(file->hulls[1].faces.size(), 6u);
    EXPECT_EQ(file->hulls[1].faces[1].normal, written.hulls[1].faces[1].normal);
    EXPECT_EQ(file->hulls[1].faces[1].distance, written.hulls[1].faces[1].distance);
    ASSERT_EQ(file->spheres.size(), 2u);
    EXPECT_EQ(file->spheres[1].centre, glm::vec3(-4, 5, -6));
    EXPECT_EQ(file->spheres[1].radius, 2.0f);
}

// This format is more lenient than the other two: it accepts negative counts and trailing bytes,
// which the .fob reader reports as errors. Changing a shared read helper could silently tighten
// it.
TEST_F(LegacyShapeFiles, HullFileEdgeCases) {
    const HullFile written = two_hull_file();
    struct Case {
        std::string name;
        LegacyFileBuilder file;
        std::string expected;
        std::size_t hulls = 0;
        std::size_t spheres = 0;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", LegacyFileBuilder(), "empty file"});
    // The hull count takes two bytes, so a single byte breaks the value that starts at byte 0. A
    // file of no bytes at all has its own message instead.
    cases.push_back({"one byte", LegacyFileBuilder().u8(1), "unexpected end of file at byte 0"});
    // The false leaves out the sphere section, count included. Ending there is valid and gives no
    // spheres.
    cases.push_back({"ends after the last hull", testing::hull_file(written, false), "ok", 2, 0});
    cases.push_back({"trailing bytes after the spheres", testing::hull_file(written).fill(5, 0xFF), "ok", 2, 2});
    // A hull count with the top bit set reads no hulls; what follows is the sphere section.
    cases.push_back({"negative hull count",
                     LegacyFileBuilder().u16(0x8000).i16(1).vec3({1, 2, 3}).f32(4.0f), "ok", 0, 1});
    // The empty hull file contributes a hull count of 0, so -3 is read as the sphere count and
    // means none.
    cases.push_back({"negative sphere count", testing::hull_file(HullFile{}, false).i16(-3), "ok", 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = read_hull_file(write(c.file, "case.hul"));
        EXPECT_EQ(error_text(file.ok() ? tavik::Status{} : tavik::Status(file.error())), c.expected);
        if (!file.ok()) continue;
        EXPECT_EQ(file->hulls.size(), c.hulls);
        EXPECT_EQ(file->spheres.size(), c.spheres);
    }
}

TEST_F(LegacyShapeFiles, ObjectsKeepTheirParametersFirst) {
    const std::vector<ObjectRecord> written = {object(17, 1.5f), object(40, -8.0f)};
    const auto objects = read_objects(write(testing::object_file(written), "level.fob"));
    ASSERT_TRUE(objects.ok()) << objects.error().to_string();
    ASSERT_EQ(objects->size(), 2u);
    // The second record is the one checked: an error in the size of the first would shift all of
    // its fields.
    EXPECT_EQ((*objects)[1].object_type, 40);
    EXPECT_EQ((*objects)[1].flags, (std::array<std::int32_t, 4>{1, -2, 3, 400}));
    EXPECT_EQ((*objects)[1].position, glm::vec3(-8, -16, -24));
    // The orientation holds the up vector first and the look vector second, in the order object()
    // filled them.
    EXPECT_EQ((*objects)[1].up(), glm::vec3(0, -1, 0));
    EXPECT_EQ((*objects)[1].look(), glm::vec3(0, 0, 1));

    // A count of zero on its own is a complete file, in contrast to a file of no bytes, which the
    // truncation test below expects to fail.
    const auto none = read_objects(write(LegacyFileBuilder().i32(0), "none.fob"));
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none->empty());
    const auto extra = read_objects(write(testing::object_file(written).u8(0), "extra.fob"));
    EXPECT_EQ(error_text(extra.ok() ? tavik::Status{} : tavik::Status(extra.error())),
              "1 bytes left after parsing - format not fully understood");
    // The negative count is rejected at its own position, before any record is read.
    const auto negative = read_objects(write(LegacyFileBuilder().i32(-1), "negative.fob"));
    EXPECT_EQ(error_text(negative.ok() ? tavik::Status{} : tavik::Status(negative.error())),
              "negative count -1 at byte 0");
}

// Every cut of a valid file fails at the start of the value it broke, except
// the cuts a format accepts: an `.ncp` of 0 bytes or ending after its polygons
// (the grid is optional), an `.hul` ending after its last hull; an empty `.hul`
// is "empty file".
TEST_F(LegacyShapeFiles, EveryTruncationFailsAtThePredictedByte) {
    const std::vector<CollisionPolygon> polygons = {polygon(1, 1.0f), polygon(2, 2.0f)};
    testing::CollisionGridFixture grid{0, 0, 2.0f, 1.0f, 8.0f, {{0, 1}, {1}}};
    // The polygons end after the 2-byte count and two records: with 112 bytes each that is 226. A
    // file cut there looks the same as one that never had a grid.
    const std::size_t ncp_polygons_end = 2 + 2 * collision_polygon_record_size;
    const HullFile hulls = two_hull_file();
    // Building the same hulls without spheres gives the length at which the sphere section would
    // start, so the accepted cut follows any change to the fixture.
    const std::size_t hul_hulls_end = testing::hull_file(hulls, false).size();
    const std::vector<ObjectRecord> objects = {object(3, 1.0f), object(4, 2.0f)};

    struct Format {
        std::string name;
        LegacyFileBuilder whole;
        std::function<tavik::Status(const std::filesystem::path&)> read;
        std::set<std::size_t> accepted_cuts;
        std::string empty_message;  // when a cut to 0 bytes has its own message
    };
    const std::vector<Format> formats = {
        {"level.ncp", testing::collision_file(polygons, &grid), status_of(read_collision_file), {0, ncp_polygons_end}, ""},
        {"car.hul", testing::hull_file(hulls), status_of(read_hull_file), {hul_hulls_end}, "empty file"},
        {"level.fob", testing::object_file(objects), status_of(read_objects), {}, ""},
    };
    for (const Format& format : formats) {
        SCOPED_TRACE(format.name);
        // The whole file has to read cleanly first; otherwise the failures below would say nothing
        // about the cuts.
        ASSERT_TRUE(format.read(write(format.whole, format.name)).ok());
        for (std::size_t cut = 0; cut < format.whole.size(); ++cut) {
            SCOPED_TRACE(cut);
            // truncate() changes the builder, so each round cuts a copy. The uncut original is
            // still needed below to work out which value the cut broke.
            LegacyFileBuilder file = format.whole;
            file.truncate(cut);
            const std::string got = error_text(format.read(write(file, format.name)));
            // Accepted cuts are looked up first, so the empty .ncp counts as a success and never
            // reaches the branch for empty files.
            if (format.accepted_cuts.contains(cut)) {
                EXPECT_EQ(got, "ok");
            } else if (cut == 0 && !format.empty_message.empty()) {
                EXPECT_EQ(got, format.empty_message);
            } else {
                // The expected byte is the start of the broken value: a .ncp cut to 1 byte breaks
                // the 2-byte count at 0, and one cut to 227 breaks the first grid float at 226.
                EXPECT_EQ(got, "unexpected end of file at byte " + std::to_string(format.whole.cut_failure_byte(cut)));
            }
        }
    }
}

}  // namespace
}  // namespace dravon_converter::reader

namespace dravon_converter::hull {
namespace {

using reader::ConvexHull;
using reader::Plane;

// The polygon winds counter-clockwise seen from where the normal points: its
// Newell normal points the same way.
glm::vec3 winding_normal(const ConvexHull& hull, const std::vector<std::size_t>& polygon) {
    // Sums one term per edge, with the modulo closing the loop from the last vertex to the first.
    // For (0,0,0), (1,0,0), (0,1,0) the sum is (0, 0, 1), pointing at a viewer who sees the points
    // counter-clockwise. Its length is twice the area, so the sum is not a unit vector.
    glm::vec3 n(0.0f);
    for (std::size_t k = 0; k < polygon.size(); ++k) {
        const glm::vec3& a = hull.vertices[polygon[k]];
        const glm::vec3& b = hull.vertices[polygon[(k + 1) % polygon.size()]];
        n += glm::vec3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
    }
    return n;
}

TEST(HullFacePolygons, CubeFacesWindOutwardFromTheSmallestAngle) {
    const ConvexHull cube = testing::cube_hull({3, -2, 7}, 10.0f);
    const auto polygons = face_polygons(cube);
    ASSERT_EQ(polygons.size(), 6u);
    for (std::size_t f = 0; f < polygons.size(); ++f) {
        SCOPED_TRACE(f);
        ASSERT_EQ(polygons[f].size(), 4u);
        // Only the sign of the dot product matters: a face wound the other way round would make it
        // negative. The off-centre cube ensures that the result does not depend on the origin.
        EXPECT_GT(glm::dot(winding_normal(cube, polygons[f]), cube.faces[f].normal), 0.0f);
    }
}

TEST(HullFacePolygons, OnlyFacesWithThreeVerticesNearThePlaneCount) {
    ConvexHull hull;
    // Two vertices on y = 0, a third 0.5 away (kept), a fourth 0.51 away (not).
    hull.vertices = {{0, 0, 0}, {10, 0, 0}, {0, 0.5f, 10}, {10, 0.51f, 10}};
    const Plane triangle{{0, 1, 0}, 0.0f};
    // The distance limit is inclusive: 0.5 is near enough and 0.51 is not. The result is compared
    // as a set because this test is about which vertices are chosen, not their order.
    const auto kept = face_polygon(hull, triangle);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(std::set<std::size_t>(kept->begin(), kept->end()), (std::set<std::size_t>{0, 1, 2}));
    // Raising the third vertex to 0.6 leaves two near the plane, too few for a polygon, so the
    // result is empty and not a two-point polygon.
    hull.vertices[2].y = 0.6f;
    EXPECT_FALSE(face_polygon(hull, triangle).has_value());
    // The plane x = 10 is written with distance -10, since a point lies on a plane when its dot
    // product with the normal plus the distance is zero. Vertices 1 and 3 are on it. Faces that
    // give no polygon are left out of the list, so its indices need not match those of hull.faces.
    hull.faces = {triangle, {{1, 0, 0}, -10.0f}};
    EXPECT_TRUE(face_polygons(hull).empty());  // the second face holds only two vertices
}

TEST(HullFacePolygons, ADegenerateFaceStillGivesAPolygon) {
    // All three points lie on one line and their mean is (0, 0, 0), the first vertex itself. The
    // direction from the centre to that vertex has zero length, so it gives no usable reference
    // for sorting by angle.
    ConvexHull hull;
    // The first kept vertex lies at the centre of the three.
    hull.vertices = {{0, 0, 0}, {-1, 0, 0}, {1, 0, 0}};
    const auto polygon = face_polygon(hull, {{0, 1, 0}, 0.0f});
    ASSERT_TRUE(polygon.has_value());
    // Only the number of vertices is checked, because points on one line have no winding that
    // could be right or wrong.
    EXPECT_EQ(polygon->size(), 3u);
}

}  // namespace
}  // namespace dravon_converter::hull
