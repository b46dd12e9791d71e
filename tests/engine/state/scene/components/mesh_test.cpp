// The mesh component: joint boxes, the cheap and the exact skin bounds, the
// culling box and the ray tests.

#include "state/scene/components/mesh.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/helper/glm_expect.hpp"
#include "engine/helper/log_watch.hpp"
#include "helper/console_log.hpp"

namespace tavik {
namespace {

using testing_support::expect_vec_near;
using testing_support::LogWatch;

constexpr float big = std::numeric_limits<float>::max();
const glm::mat4 identity(1.0f);

glm::mat4 moved_by(const glm::vec3& offset) { return glm::translate(identity, offset); }

// The unit quad in the plane z = 0, facing +z, every vertex bound to joint 0.
MeshResourceItem skinned_quad() {
    MeshResource r = MeshResource::quad("quad", {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
    r.joints.assign(4, {0, 0, 0, 0});
    r.weights.assign(4, glm::vec4(1, 0, 0, 0));
    return MeshResourceItem::make(std::move(r));
}

// The same quad with a third triangle that indexes past its vertices: its
// geometry is refused, so the collision copy stays empty.
MeshResourceItem broken_skinned_quad() {
    console_log::set_console_enabled(false);
    std::vector<Triangle> triangles{{0, 1, 2}, {0, 2, 3}, {0, 3, 9}};
    MeshResource r = MeshResource::from_geometry("broken", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, triangles,
                                                 {}, {}, {}, {});
    r.joints.assign(4, {0, 0, 0, 0});
    r.weights.assign(4, glm::vec4(1, 0, 0, 0));
    return MeshResourceItem::make(std::move(r));
}

void link(Mesh& mesh, const MeshResourceItem& resource) {
    mesh.mesh_resource = RefOrValue<MeshResourceItem>::value(resource);
}

TEST(Mesh, WithoutAResourceItHasNoBoxesNoBoundsAndNoHits) {
    console_log::set_console_enabled(false);
    Mesh mesh("empty");
    EXPECT_EQ(mesh.world_bounds(), (BoundingBox{glm::vec3(big), glm::vec3(-big)}));
    mesh.set_mesh_resource();
    EXPECT_TRUE(mesh.joint_boxes.empty());
    EXPECT_FALSE(mesh.animate_skin({identity}));

    const Ray ray{{0.5f, 0.5f, 1}, {0, 0, -1}};
    EXPECT_FALSE(mesh.raycast(ray, identity, {}, false));
    EXPECT_FALSE(mesh.raycast_skinned(ray, identity, std::vector<glm::mat4>{identity}));
    EXPECT_FALSE(mesh.raycast(ray, ray, identity, identity, std::nullopt, std::nullopt, true, false));

    // An exact rebuild without a resource: the bounds go, with an error.
    mesh.skin_bounds = BoundingBox{{0, 0, 0}, {1, 1, 1}};
    mesh.skin_sphere = BoundingSphere{{0, 0, 0}, 1};
    LogWatch watch;
    mesh.update_skin_bounds({identity});
    EXPECT_TRUE(watch.saw(LogLevel::Error, "exact skin bounds asked for without a mesh resource"));
    EXPECT_FALSE(mesh.skin_bounds);
    EXPECT_FALSE(mesh.skin_sphere);
    EXPECT_TRUE(mesh.bounds_changed);
}

TEST(Mesh, JointBoxesHoldTheVerticesEachJointMovesWithTheirMorphReach) {
    MeshResource r("rig");
    r.vertices = {{0, 0, 0}, {5, 5, 5}, {2, 0, 0}, {1, 1, 1}};
    r.joints = {{0, 0, 0, 0}, {1, 2, 3, 4}, {6, 0, 0, 0}, {0, 6, 0, 0}};
    r.weights = {{1, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}, {0.5f, 0.5f, 0, 0}};
    // Two targets move vertex 2 down by 1 and up by 3 on y; the second has
    // no offset for vertex 3.
    r.morph_target_positions = {{{0, 0, 0}, {0, 0, 0}, {0, -1, 0}}, {{0, 0, 0}, {0, 0, 0}, {0, 3, 0}}};
    Mesh mesh("mesh");
    link(mesh, MeshResourceItem::make(std::move(r)));
    mesh.set_mesh_resource();
    EXPECT_TRUE(mesh.bounds_changed);

    // The weightless vertex 1 adds to no joint; joint 6 makes the list that long.
    ASSERT_EQ(mesh.joint_boxes.size(), 7u);
    for (std::size_t j = 1; j <= 5; ++j) EXPECT_FALSE(mesh.joint_boxes[j]) << j;
    ASSERT_TRUE(mesh.joint_boxes[0]);
    EXPECT_EQ(*mesh.joint_boxes[0], (BoundingBox{{0, 0, 0}, {1, 1, 1}}));
    ASSERT_TRUE(mesh.joint_boxes[6]);
    EXPECT_EQ(*mesh.joint_boxes[6], (BoundingBox{{1, -1, 0}, {2, 3, 1}}));

    // Joint rows that do not cover every vertex give no boxes.
    MeshResource short_rows("short");
    short_rows.vertices = {{0, 0, 0}, {1, 0, 0}};
    short_rows.joints = {{0, 0, 0, 0}};
    short_rows.weights = {{1, 0, 0, 0}, {1, 0, 0, 0}};
    Mesh other("mesh");
    link(other, MeshResourceItem::make(std::move(short_rows)));
    other.joint_boxes.resize(3);
    other.set_mesh_resource();
    EXPECT_TRUE(other.joint_boxes.empty());
}

TEST(Mesh, CheapSkinBoundsFollowTheJointsAndReportOnlyChanges) {
    Mesh mesh("mesh");
    link(mesh, skinned_quad());
    mesh.set_mesh_resource();
    mesh.bounds_changed = false;

    EXPECT_TRUE(mesh.animate_skin({identity}));
    ASSERT_TRUE(mesh.skin_bounds);
    EXPECT_EQ(*mesh.skin_bounds, (BoundingBox{{0, 0, 0}, {1, 1, 0}}));
    ASSERT_TRUE(mesh.skin_sphere);
    expect_vec_near(mesh.skin_sphere->center, {0.5f, 0.5f, 0});
    EXPECT_FLOAT_EQ(mesh.skin_sphere->radius, std::sqrt(0.5f));
    EXPECT_TRUE(mesh.bounds_changed);

    // The same pose again: no change, and the flag is left as it was.
    mesh.bounds_changed = false;
    EXPECT_FALSE(mesh.animate_skin({identity}));
    EXPECT_FALSE(mesh.bounds_changed);

    EXPECT_TRUE(mesh.animate_skin({moved_by({0, 0, 3})}));
    EXPECT_EQ(*mesh.skin_bounds, (BoundingBox{{0, 0, 3}, {1, 1, 3}}));
    // No matrix for the only joint box: nothing takes part.
    EXPECT_FALSE(mesh.animate_skin({}));
    EXPECT_EQ(*mesh.skin_bounds, (BoundingBox{{0, 0, 3}, {1, 1, 3}}));
}

TEST(Mesh, CullingBoxGrowsTheSkinBoundsByTheMultiplierAroundTheirCentre) {
    struct Case {
        float multiplier;
        BoundingBox expected;
    };
    const Case cases[] = {
        {1.1f, {{-0.1f, 0.9f, 2.0f}, {2.1f, 3.1f, 2.0f}}},
        {-1.1f, {{-0.1f, 0.9f, 2.0f}, {2.1f, 3.1f, 2.0f}}},
        {1.0f, {{0, 1, 2}, {2, 3, 2}}},
    };
    for (const Case& c : cases) {
        Mesh mesh("m");
        mesh.data.b_volume_skin_multiplier = c.multiplier;
        mesh.skin_bounds = BoundingBox{{0, 1, 2}, {2, 3, 2}};
        const BoundingBox box = mesh.world_bounds();
        expect_vec_near(box.min, c.expected.min);
        expect_vec_near(box.max, c.expected.max);
        EXPECT_FLOAT_EQ(mesh.bounds_scale(), std::abs(c.multiplier));
    }
    // Without skin bounds: the resource's own box.
    Mesh mesh("mesh");
    link(mesh, skinned_quad());
    EXPECT_EQ(mesh.world_bounds(), (BoundingBox{{0, 0, 0}, {1, 1, 0}}));
}

TEST(Mesh, ExactSkinBoundsBoundEverySkinnedVertexEvenWhenTheTrianglesAreRefused) {
    Mesh mesh("mesh");
    link(mesh, skinned_quad());
    mesh.update_skin_bounds({glm::scale(moved_by({1, 0, 0}), glm::vec3(2))});
    ASSERT_TRUE(mesh.skin_bounds);
    EXPECT_EQ(*mesh.skin_bounds, (BoundingBox{{1, 0, 0}, {3, 2, 0}}));
    ASSERT_TRUE(mesh.skin_sphere);
    expect_vec_near(mesh.skin_sphere->center, {2, 1, 0});
    EXPECT_FLOAT_EQ(mesh.skin_sphere->radius, std::sqrt(2.0f));
    EXPECT_TRUE(mesh.bounds_changed);

    // The triangle mesh cannot be built: the skinned vertices still bound the shape.
    Mesh broken("mesh");
    link(broken, broken_skinned_quad());
    LogWatch watch;
    broken.update_skin_bounds({moved_by({0, 0, 4})});
    EXPECT_TRUE(watch.saw(LogLevel::Warning, "no triangle mesh for the skin bounds"));
    ASSERT_TRUE(broken.skin_bounds);
    EXPECT_EQ(*broken.skin_bounds, (BoundingBox{{0, 0, 4}, {1, 1, 4}}));
}

TEST(Mesh, BindPoseRayTestMeasuresInTheMeshSpaceAndTurnsTheNormalIntoTheWorld) {
    Mesh mesh("mesh");
    link(mesh, skinned_quad());
    // A direction of length 2: the distance is a length, not the parameter.
    const Ray ray{{0.5f, 0.25f, 3}, {0, 0, -2}};
    const glm::mat4 turned = glm::rotate(identity, glm::radians(90.0f), glm::vec3(1, 0, 0));
    auto hit = mesh.raycast(ray, turned, {}, false);
    ASSERT_TRUE(hit);
    EXPECT_FLOAT_EQ(hit->distance, 3.0f);
    expect_vec_near(hit->normal, {0, -1, 0});
    EXPECT_EQ(hit->triangle_index, 0u);

    // The skinned flag keeps the bind-pose distance but takes the normal of
    // the triangle the joints turned.
    const glm::mat4 joint = glm::rotate(identity, glm::radians(90.0f), glm::vec3(0, 1, 0));
    hit = mesh.raycast(ray, identity, std::vector<glm::mat4>{joint}, true);
    ASSERT_TRUE(hit);
    EXPECT_FLOAT_EQ(hit->distance, 3.0f);
    expect_vec_near(hit->normal, {1, 0, 0});

    EXPECT_FALSE(mesh.raycast({{2, 2, 3}, {0, 0, -1}}, identity, {}, false));
}

TEST(Mesh, SkinnedRayTestHitsThePosedShapeAndAnswersNoHitWhenItCannotBeBuilt) {
    Mesh mesh("mesh");
    link(mesh, skinned_quad());
    const std::vector<glm::mat4> lifted{moved_by({0, 0, 1})};
    auto hit = mesh.raycast_skinned({{0.5f, 0.25f, 3}, {0, 0, -1}}, identity, lifted);
    ASSERT_TRUE(hit);
    EXPECT_FLOAT_EQ(hit->distance, 2.0f);
    expect_vec_near(hit->normal, {0, 0, 1});
    // From below the normal is turned towards the ray.
    hit = mesh.raycast_skinned({{0.5f, 0.25f, -3}, {0, 0, 1}}, identity, lifted);
    ASSERT_TRUE(hit);
    EXPECT_FLOAT_EQ(hit->distance, 4.0f);
    expect_vec_near(hit->normal, {0, 0, -1});

    Mesh broken("mesh");
    link(broken, broken_skinned_quad());
    LogWatch watch;
    EXPECT_FALSE(broken.raycast_skinned({{0.5f, 0.25f, 3}, {0, 0, -1}}, identity, lifted));
    EXPECT_TRUE(watch.saw(LogLevel::Warning, "no triangle tree for the skinned ray test"));
}

TEST(Mesh, PickTestPosesTheShapeHonoursTheSidesAndSmoothsTheNormal) {
    MeshResourceItem resource = skinned_quad();
    {
        auto r = resource.write();
        // Vertex normals leaning towards +x on the right edge.
        r->normals = {{0, 0, 1}, glm::normalize(glm::vec3(1, 0, 1)), glm::normalize(glm::vec3(1, 0, 1)), {0, 0, 1}};
        r->normals_indices = r->collision.indices;
        r->morph_target_positions = {{{0, 0, 2}, {0, 0, 2}, {0, 0, 2}, {0, 0, 2}}};
    }
    Mesh mesh("mesh");
    link(mesh, resource);
    const Ray down{{0.5f, 0.25f, 5}, {0, 0, -1}};
    const Ray up{{0.5f, 0.25f, -5}, {0, 0, 1}};
    const auto pick = [&](const Ray& ray, std::optional<std::vector<glm::mat4>> joints,
                          std::optional<std::vector<float>> morph, bool two_sided, bool smooth) {
        return mesh.raycast(ray, ray, identity, identity, joints, morph, two_sided, smooth);
    };

    auto hit = pick(down, std::nullopt, std::nullopt, false, false);
    ASSERT_TRUE(hit);
    EXPECT_FLOAT_EQ(hit->distance, 5.0f);
    EXPECT_FALSE(pick(up, std::nullopt, std::nullopt, false, false));
    hit = pick(up, std::nullopt, std::nullopt, true, false);
    ASSERT_TRUE(hit);
    expect_vec_near(hit->normal, {0, 0, -1});

    hit = pick(down, std::vector<glm::mat4>{moved_by({0, 0, 1})}, std::nullopt, false, false);
    ASSERT_TRUE(hit);
    EXPECT_FLOAT_EQ(hit->distance, 4.0f);
    hit = pick(down, std::vector<glm::mat4>{moved_by({0, 0, 1})}, std::vector<float>{0.5f}, false, false);
    ASSERT_TRUE(hit);
    EXPECT_FLOAT_EQ(hit->distance, 3.0f);

    // At x = 0.5 on triangle 0 the leaning normals weigh half and more.
    hit = pick(down, std::nullopt, std::nullopt, false, true);
    ASSERT_TRUE(hit);
    EXPECT_GT(hit->normal.x, 0.2f);
    EXPECT_NEAR(glm::length(hit->normal), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace tavik
