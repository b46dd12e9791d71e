/*
 * Builds small meshes by hand and checks what `MeshResource` derives from them: bounds, flat
 * normals, hash and collision data. Further cases flip, duplicate and interpolate a mesh. Broken
 * or degenerate triangles must leave a usable object behind, with an error in the log or an empty
 * result instead of a crash or NaN.
 */
#include "state/resources/mesh_resource.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "helper/console_log.hpp"

namespace tavik {
namespace {

// A unit square in the y = 0 plane. Its winding makes the normal point down: (1,0,0) x (1,0,1) =
// (0,-1,0).
MeshResource floor_quad() {
    return MeshResource::quad("quad", {0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1});
}

// Searches everything the log snapshot holds, including errors from earlier tests, so the text
// passed in should be specific to the case.
bool logged_error_containing(const std::string& text) {
    for (const auto& r : console_log::snapshot())
        if (r.level == LogLevel::Error && r.message.find(text) != std::string::npos) return true;
    return false;
}

TEST(MeshResourceTest, QuadHasItsBoxSphereAndFlatNormals) {
    const MeshResource q = floor_quad();
    EXPECT_EQ(q.bbox.min, glm::vec3(0, 0, 0));
    EXPECT_EQ(q.bbox.max, glm::vec3(1, 0, 1));
    EXPECT_EQ(q.bounding_sphere.center, glm::vec3(0.5f, 0, 0.5f));
    // Half the diagonal of the unit square, about 0.7071.
    EXPECT_NEAR(q.bounding_sphere.radius, std::sqrt(2.0f) / 2, 1e-6);
    // Flat normals are stored per corner and not shared: two triangles with three corners each
    // give six.
    ASSERT_EQ(q.normals.size(), 6u);
    for (const auto& n : q.normals) EXPECT_EQ(n, glm::vec3(0, -1, 0));
    EXPECT_EQ(q.normals_indices, (std::vector<Triangle>{{0, 1, 2}, {3, 4, 5}}));
    EXPECT_TRUE(q.changed);
    EXPECT_EQ(q.hash.size(), 32u);
}

TEST(MeshResourceTest, GivenNormalsAreKeptAndUnusedPositionsDoNotWidenTheBox) {
    // The box follows the triangles, not the position list, so the unused point at 50 leaves its
    // maximum at (1,1,0). The single given normal serves all three corners and is not replaced by
    // flat ones.
    const MeshResource m = MeshResource::from_geometry("m", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {50, 50, 50}},
                                                       {{0, 1, 2}}, {}, {}, {{0, 0, 1}}, {{0, 0, 0}});
    EXPECT_EQ(m.normals, (std::vector<glm::vec3>{{0, 0, 1}}));
    EXPECT_EQ(m.normals_indices, (std::vector<Triangle>{{0, 0, 0}}));
    EXPECT_EQ(m.bbox.max, glm::vec3(1, 1, 0));
}

TEST(MeshResourceTest, FlippingTwiceRestoresTheGeometry) {
    MeshResource m = floor_quad();
    // The quad brings no morph target normals, so one is set to show that flipping negates those
    // too.
    m.morph_target_normals = {{{0, 1, 0}}};
    const MeshResource before = m.duplicate();
    m.flip_faces();
    EXPECT_EQ(m.indices[0], (Triangle{0, 2, 1}));
    EXPECT_EQ(m.normals[0], glm::vec3(0, 1, 0));
    EXPECT_EQ(m.morph_target_normals[0][0], glm::vec3(0, -1, 0));
    m.flip_faces();
    // Members are compared one by one because the duplicate has an identity of its own.
    EXPECT_EQ(m.indices, before.indices);
    EXPECT_EQ(m.uv_indices, before.uv_indices);
    EXPECT_EQ(m.normals_indices, before.normals_indices);
    EXPECT_EQ(m.normals, before.normals);
    EXPECT_EQ(m.morph_target_normals, before.morph_target_normals);
    EXPECT_EQ(m.bbox, before.bbox);
}

TEST(MeshResourceTest, HashIgnoresUvIndicesButNotPositions) {
    const auto make = [](std::vector<Triangle> uv_indices, float x) {
        return MeshResource::from_geometry("m", {{0, 0, 0}, {x, 0, 0}, {0, 1, 0}}, {{0, 1, 2}},
                                           {{0, 0}, {1, 0}, {0, 1}}, std::move(uv_indices), {}, {});
    };
    // Two meshes that differ only in their uv indices share a hash, so an equal hash does not
    // prove equal texture mapping.
    EXPECT_EQ(make({{0, 1, 2}}, 1).hash, make({{2, 1, 0}}, 1).hash);
    EXPECT_NE(make({{0, 1, 2}}, 1).hash, make({{0, 1, 2}}, 2).hash);
}

TEST(MeshResourceTest, EmptyGeometryKeepsTheInitialBox) {
    const MeshResource m = MeshResource::from_geometry("empty", {}, {}, {}, {}, {}, {});
    EXPECT_EQ(m.bbox, MeshResource::empty_box());
    EXPECT_TRUE(m.normals.empty());
}

TEST(MeshResourceTest, TrianglesOutsideThePositionsAreRefusedWithoutACrash) {
    // Only positions 0 and 1 exist. The mesh is still returned, so callers learn of the bad index
    // 7 from the log and the empty derived data.
    const MeshResource m = MeshResource::from_geometry("broken", {{0, 0, 0}, {1, 0, 0}}, {{0, 1, 7}}, {}, {}, {}, {});
    EXPECT_TRUE(logged_error_containing("triangle index 7"));
    EXPECT_TRUE(m.collision.indices.empty());
    EXPECT_EQ(m.bbox, MeshResource::empty_box());
    EXPECT_TRUE(m.normals.empty());  // no flat normals from a triangle that does not exist
    EXPECT_FALSE(m.interpolated_normal({0, 0, 0}, 0, glm::mat4(1.0f), m.vertices));
}

// A triangle without area has no direction: its flat normal is zero, never
// NaN, and the other triangles keep theirs.
TEST(MeshResourceTest, DegenerateTrianglesGetZeroFlatNormals) {
    // The squares of these sizes leave the range of a float: 1e-60 underflows to zero and 9e76
    // overflows to infinity, so a plain normalisation would divide by zero or give NaN.
    const float tiny = 1e-30f, huge = 3e38f;
    const MeshResource m = MeshResource::from_geometry(
        "degenerate",
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 1}, {tiny, 0, 0}, {0, tiny, 0}, {huge, 0, 0}, {0, huge, 0}},
        {{0, 1, 2}, {0, 0, 0}, {0, 4, 5}, {0, 6, 7}, {0, 3, 1}}, {}, {}, {}, {});
    ASSERT_EQ(m.normals.size(), 15u);
    // The first four triangles own corners 0 to 11: collinear, a repeated point, tiny and huge.
    // Only the last has a usable area, and (0,0,1) x (1,0,0) gives its upward normal.
    for (std::size_t corner = 0; corner < 12; ++corner) EXPECT_EQ(m.normals[corner], glm::vec3(0.0f)) << corner;
    for (std::size_t corner = 12; corner < 15; ++corner) EXPECT_EQ(m.normals[corner], glm::vec3(0, 1, 0)) << corner;
}

TEST(MeshResourceTest, InterpolatedNormalWeighsTheCornersAndValidatesIndices) {
    // Each corner's normal lies on its own axis, so a component of the result shows the weight of
    // that corner. At position 1 that is y.
    MeshResource m = MeshResource::from_geometry("tri", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, {}, {},
                                                 {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 2}});
    auto at_corner = m.interpolated_normal({1, 0, 0}, 0, glm::mat4(1.0f), m.vertices);
    ASSERT_TRUE(at_corner);
    EXPECT_NEAR(at_corner->y, 1.0f, 1e-5);
    // The triangle number wraps around the triangle count.
    auto wrapped = m.interpolated_normal({0, 0, 0}, 3, glm::mat4(1.0f), m.vertices);
    ASSERT_TRUE(wrapped);
    EXPECT_NEAR(wrapped->x, 1.0f, 1e-5);

    m.normals_indices = {{0, 1, 9}};
    EXPECT_FALSE(m.interpolated_normal({0, 0, 0}, 0, glm::mat4(1.0f), m.vertices));
    // Valid indices are put back so that the next two refusals come from their own causes.
    m.normals_indices = {{0, 1, 2}};
    EXPECT_FALSE(m.interpolated_normal({0, 0, 0}, 0, glm::mat4(1.0f), {{0, 0, 0}}));  // short position list
    EXPECT_FALSE(m.interpolated_normal({0, 0, 0}, 0, glm::mat4(0.0f), m.vertices));   // w = 0
}

TEST(MeshResourceTest, DuplicateCopiesUnderANewIdentity) {
    MeshResource m = floor_quad();
    // Set so that the copy can be seen to carry the file along with the geometry, while `id` and
    // `uuid` are new.
    m.file = ResourceFile{"a.obj", "#Primitive0", ""};
    const MeshResource copy = m.duplicate();
    EXPECT_NE(copy.id, m.id);
    EXPECT_NE(copy.uuid, m.uuid);
    EXPECT_EQ(copy.name, m.name);
    EXPECT_EQ(copy.vertices, m.vertices);
    ASSERT_TRUE(copy.file);
    EXPECT_EQ(copy.file->sub_name, "#Primitive0");
}

}  // namespace
}  // namespace tavik
