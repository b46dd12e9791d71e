// Bodies of a scene loaded from its file: the scene's own node scan gives
// them to the world once play runs, without a controller asking for it.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/helper/scratch_folder.hpp"
#include "engine/state/scene/loader/gltf_builder.hpp"
#include "helper/console_log.hpp"
#include "resources/resources.hpp"
#include "state/project/loader.hpp"
#include "state/scene/physics/bullet_world.hpp"
#include "state/state.hpp"

namespace tavik {
namespace {

using testing_support::write_file;

// A unit box model whose one node is a dynamic body with a box collider.
std::string crate_model() {
    // The accessors are numbered in the order of the calls below: the positions come first and
    // become 0, the indices become 1. The JSON refers to them by those numbers, so swapping the
    // calls would break the mesh.
    testing_support::GltfBuilder model;
    std::vector<float> corners;
    // Bits 0, 1 and 2 of the corner number pick the sign along x, y and z. Corner 5 is binary 101,
    // so it lies at (0.5, -0.5, 0.5).
    for (int i = 0; i < 8; ++i)
        for (int axis = 0; axis < 3; ++axis) corners.push_back(i & (1 << axis) ? 0.5f : -0.5f);
    model.floats(corners, "VEC3", 3);
    model.indices({0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4, 2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6,
                   1, 3, 5, 3, 7, 5});
    return model.gltf(R"("meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1}]}],)"
                      R"("nodes":[{"name":"crate","mesh":0,)"
                      R"("extras":{"tavik_body_type":"dynamic","tavik_shape":"box"}}],)"
                      R"("scenes":[{"nodes":[0]}],"scene":0)");
}

struct SceneFileBodies : ::testing::Test {
    void SetUp() override {
        console_log::set_console_enabled(false);
        folder = testing_support::scratch_folder();
        // The scene file names its model by the bare name crate.gltf, so the folder is registered
        // as a place to find resources before a load runs.
        resources::add_folder(folder.string());
        write_file(folder / "crate.gltf", crate_model());
        write_file(folder / "yard.scene",
                   R"({"name": "yard", "objects": [{"name": "crate", "options": {}, "source": "crate.gltf",)"
                   R"( "position": [0, 5, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1]}]})");
    }

    // Loads the scene file as the state's own load does, into the active scene.
    Scene& load_yard() {
        Scene& scene = state.add_scene("yard");
        state.set_active_scene(scene.id);
        scene.load_state = Scene::NotLoaded;
        scene.file = ResourceFile{(folder / "yard.scene").generic_string(), {}, {}};
        // The runner calls each body at once on the calling thread, so the work handed to it is
        // done when the call returns and the test has no worker to wait for.
        state.scene_loader =
            std::make_unique<ProjectLoader>(engine_model_loader(), [](std::function<void()> body) { body(); });
        // The id is kept and the scene looked up again after the load and the drained queue, so
        // the returned reference does not rely on the earlier one having stayed valid.
        const std::uint32_t id = scene.id;
        EXPECT_TRUE(state.load_scene(id));
        state.execution_queue.drain(state);
        return *state.find_scene(id);
    }

    NodeItem crate_of(const Scene& scene) const {
        // The scene object and the model's node are both named crate, so the name alone is
        // ambiguous; asking for instances picks the one that carries the mesh. With no match the
        // result is an empty item, which the caller has to check.
        for (const NodeItem& node : Scene::collect_nodes_recursive(scene.nodes)) {
            auto n = node.read();
            if (n->name == "crate" && !n->instances.empty()) return node;
        }
        return {};
    }

    std::filesystem::path folder;
    State state;
    std::uint64_t frame = 0;
    void run_frames(int count) {
        for (int i = 0; i < count; ++i) state.update(16'667, 1.0f, ++frame);
    }
};

TEST_F(SceneFileBodies, ADynamicBoxOfALoadedSceneFallsWithinTenFrames) {
    Scene& scene = load_yard();
    ASSERT_EQ(scene.load_state, Scene::Loaded);
    const NodeItem crate = crate_of(scene);
    ASSERT_TRUE(crate);
    const float start = crate.read()->world_transform()[3].y;
    ASSERT_NEAR(start, 5.0f, 1e-4f);
    ASSERT_EQ(state.run_mode, 3);

    // Ten frames are a sixth of a second, in which free fall covers about 0.14 m. The bound of
    // 0.05 m leaves room for frames that pass before the scan has made the body.
    run_frames(10);
    EXPECT_TRUE(scene.physics_world->has_body(crate.read()->id));
    EXPECT_LT(crate.read()->world_transform()[3].y, start - 0.05f);
}

// Later scans of the unchanged scene keep the body: no body is built again.
TEST_F(SceneFileBodies, TheScanOfAnUnchangedSceneRebuildsNothing) {
    Scene& scene = load_yard();
    const auto* world = dynamic_cast<const BulletPhysicsWorld*>(scene.physics_world.get());
    ASSERT_NE(world, nullptr);
    run_frames(1);
    ASSERT_EQ(world->bodies().size(), 1u);
    // The handle is copied out, because a body removed and built again would leave the count at
    // one and show up only in the handle and the creation counter.
    const RigidBodyHandle body = *world->bodies()[0].body;
    EXPECT_EQ(world->created_bodies(), 1u);

    run_frames(40);
    ASSERT_EQ(world->bodies().size(), 1u);
    EXPECT_EQ(*world->bodies()[0].body, body);
    EXPECT_EQ(world->created_bodies(), 1u) << "four more scans, none of which built a body";
}

TEST(SceneWorlds, EveryWorldASceneMakesScansItsNodes) {
    Scene scene("fresh");
    EXPECT_TRUE(scene.physics_world->periodic_node_scan);
    scene.clear();
    ASSERT_TRUE(scene.physics_world);
    EXPECT_TRUE(scene.physics_world->periodic_node_scan) << "a cleared scene's new world too";
}

}  // namespace
}  // namespace tavik
