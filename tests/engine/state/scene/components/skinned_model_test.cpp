// A skinned, animated model written by an independent tool (the script beside
// tests/data/gltf/skinned_arm.glb, checked by the Khronos validator): it plays
// in a scene, its skin bounds follow the pose, and pick rays hit its triangles.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include <glm/geometric.hpp>

#include "engine/helper/glm_expect.hpp"
#include "helper/console_log.hpp"
#include "resources/resources.hpp"
#include "state/scene/components/animation.hpp"
#include "state/scene/components/mesh.hpp"
#include "state/scene/loader/loader.hpp"
#include "state/state.hpp"

namespace tavik {
namespace {

using testing_support::expect_vec_near;

const std::filesystem::path arm_file = std::filesystem::path(TAVIK_SOURCE_DIR) / "tests/data/gltf/skinned_arm.glb";

// The arm in a scene: its mesh node "arm", its animation "reach" on the
// model root.
struct ArmScene {
    State state{AudioOutputHandle::make()};
    Scene& scene = state.add_scene("main");
    NodeItem root;
    NodeItem arm;
    ComponentItem mesh;
    ComponentItem animation;

    explicit ArmScene(bool exact_bounds) {
        console_log::set_console_enabled(false);
        // Models load only from resource folders.
        resources::add_folder(arm_file.parent_path().string());
        ModelLoadRequest request;
        request.path = arm_file.string();
        request.extension = "glb";
        auto model = loader::load_model_file(request);
        EXPECT_TRUE(model) << model.error().to_string();
        if (!model) return;
        root = model->roots.at(0);
        scene.add_node(root);
        for (const NodeItem& node : model->nodes)
            if (node.read()->name == "arm") arm = node;
        EXPECT_TRUE(arm);
        if (!arm) return;
        mesh = component::find_first<Mesh>(arm.read()->components);
        animation = component::find_first<Animation>(root.read()->components);
        EXPECT_TRUE(mesh && animation);
        if (!mesh || !animation) return;
        component::as<Mesh>(*mesh.write())->update_skin_bbox_on_animation = exact_bounds;
    }
    void frame(std::uint64_t time_us) { state.update(time_us, 1.0f, frame_number++); }
    BoundingBox skin_bounds() const {
        auto guard = mesh.read();
        return component::as<Mesh>(*guard)->skin_bounds.value_or(MeshResource::empty_box());
    }
    std::optional<PickHit> pick(const glm::vec3& origin, const glm::vec3& direction) {
        return scene.pick_first_node_at(Ray{origin, glm::normalize(direction)}, {});
    }

    std::uint64_t frame_number = 1;
};

void expect_box_near(const BoundingBox& actual, const BoundingBox& expected) {
    expect_vec_near(actual.min, expected.min, 1e-4f);
    expect_vec_near(actual.max, expected.max, 1e-4f);
}

// Half way through, the hip stands at (1, 0, 0) and the elbow, one above it,
// has turned an eighth of a turn: the top corner (-0.5, 2) swings out to
// x = 1 - 1.5 * sqrt(0.5) and (0.5, 2) up to y = 1 + 1.5 * sqrt(0.5).
const float swung = 1.5f * std::sqrt(0.5f);
const BoundingBox bind_pose{{-0.5f, 0, 0}, {0.5f, 2, 0}};
const BoundingBox half_way{{1 - swung, 0, 0}, {1.5f, 1 + swung, 0}};

TEST(SkinnedModel, BoundsFollowThePoseInBothModes) {
    for (bool exact : {false, true}) {
        ArmScene s(exact);
        ASSERT_TRUE(s.mesh && s.animation);
        // Loading gives the bounds of the bind pose.
        expect_box_near(s.skin_bounds(), bind_pose);

        component::as<Animation>(*s.animation.write())->play();
        s.frame(1'000'000);  // the first frame is the clip's start
        expect_box_near(s.skin_bounds(), bind_pose);
        s.frame(1'500'000);
        SCOPED_TRACE(exact ? "exact" : "cheap");
        expect_box_near(s.skin_bounds(), half_way);
        // Culling sees the posed shape, grown by the multiplier.
        const BoundingBox culled = component::as<Mesh>(*s.mesh.read())->world_bounds();
        const glm::vec3 centre = (half_way.min + half_way.max) * 0.5f;
        expect_vec_near(culled.max - centre, (half_way.max - centre) * 1.1f, 1e-4f);
    }
}

TEST(SkinnedModel, PickRaysHitTheLoadedTrianglesAtTheirDistance) {
    ArmScene s(false);
    ASSERT_TRUE(s.mesh && s.animation);
    s.frame(0);
    // A slanted ray to (0.25, 0.25, 0) on the first triangle, from three
    // units off on x and on z.
    auto hit = s.pick({3.25f, 0.25f, 3}, {-1, 0, -1});
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit->node.same(s.arm));
    EXPECT_NEAR(hit->distance, 3 * std::sqrt(2.0f), 1e-4f);
    expect_vec_near(hit->point, {0.25f, 0.25f, 0}, 1e-4f);
    EXPECT_EQ(hit->triangle_index, 0u);
    ASSERT_TRUE(hit->normal);
    expect_vec_near(*hit->normal, {0, 0, 1});
    EXPECT_FALSE(s.pick({1, 0.25f, 5}, {0, 0, -1}));

    // Posed, the arm has moved under a ray that missed it before.
    component::as<Animation>(*s.animation.write())->play();
    s.frame(1'000'000);
    s.frame(1'500'000);
    hit = s.pick({1, 0.25f, 5}, {0, 0, -1});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 5.0f, 1e-4f);
    EXPECT_FALSE(s.pick({-0.4f, 0.25f, 5}, {0, 0, -1}));
}

}  // namespace
}  // namespace tavik
