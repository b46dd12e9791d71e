// A scene file's object settings on a scene built from real model files:
// they become the flags of the object's node, the model's root, and reach the
// rest of its model through the hierarchy tests, while the flags the model
// file gave its own nodes stay.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/helper/scratch_folder.hpp"
#include "engine/state/scene/loader/gltf_builder.hpp"
#include "helper/console_log.hpp"
#include "resources/resources.hpp"
#include "state/project/loader.hpp"
#include "state/scene/node_walk.hpp"
#include "state/scene/scene.hpp"
#include "state/state.hpp"

namespace tavik {
namespace {

using testing_support::GltfBuilder;
using testing_support::write_file;

class LoadedSceneSettings : public ::testing::Test {
protected:
    void SetUp() override {
        console_log::set_console_enabled(false);
        folder = testing_support::scratch_folder();
        resources::add_folder(folder.string());
        // A body with a hull below it that the file itself hides.
        GltfBuilder b;
        auto [pos, idx] = b.triangle();
        const auto glb = b.glb(fmt::format(
            R"("meshes":[{{"primitives":[{{"attributes":{{"POSITION":{}}},"indices":{}}}]}}],)"
            R"("nodes":[{{"name":"body","mesh":0,"children":[1]}},{{"name":"hull","mesh":0,"extras":{{"tavik_visible":false}}}}],)"
            R"("scenes":[{{"nodes":[0]}}])",
            pos, idx));
        write_file(folder / "part.glb", std::string(glb.begin(), glb.end()));
    }

    // Opens a project whose one scene holds the objects, and answers it built.
    Scene& open(const std::string& objects) {
        write_file(folder / "main.scene", R"({"name":"main","objects":[)" + objects + "]}");
        write_file(folder / "app.project",
                   R"({"format":{"generator":"t","version":"1"},"project":{"name":"p","version":"1","author":"",)"
                   R"("description":"","license":"","url":"","build":1},"scenes":[{"path":"main.scene","active":true}]})");
        ProjectLoader loader(engine_model_loader(), [](std::function<void()> body) { body(); });
        EXPECT_TRUE(loader.open_project(state, (folder / "app.project").generic_string()));
        state.execution_queue.drain(state);
        EXPECT_EQ(state.scenes.at(0)->load_state, Scene::Loaded);
        return *state.scenes.at(0);
    }
    static std::string object(const std::string& name, const std::string& settings) {
        return fmt::format(R"({{"name":"{}","source":"part.glb","options":{{"settings":{}}},)"
                           R"("position":[0,0,0],"rotation":[0,0,0],"scale":[1,1,1]}})",
                           name, settings);
    }
    static NodeItem named(const Scene& scene, const std::string& name) {
        for (const NodeItem& root : scene.nodes)
            if (root.read()->name == name) return root;
        return {};
    }
    static NodeItem below(const NodeItem& root, const std::string& name) {
        for (const NodeItem& node : node::collect_nodes_recursive(root.read()->children))
            if (node.read()->name == name) return node;
        return {};
    }

    std::filesystem::path folder;
    State state;
};

TEST_F(LoadedSceneSettings, AnObjectsSettingsHideAndKeepOutItsWholeModelAndItsFilesOwnFlagsStay) {
    Scene& scene = open(object("collision", R"({"visible":false,"pickable":false,"camera_collision":false})") + "," +
                        object("track", R"({"collision":false})") + "," + object("prop", "{}"));
    const NodeItem collision = named(scene, "collision");
    const NodeItem track = named(scene, "track");
    const NodeItem prop = named(scene, "prop");
    ASSERT_TRUE(collision && track && prop);

    // The flags are the object's node's: the model's root, marked so by the loader.
    {
        auto root = collision.read();
        EXPECT_TRUE(root->model_root);
        EXPECT_FALSE(root->settings.visible);
        EXPECT_FALSE(root->settings.pickable);
        EXPECT_FALSE(root->settings.generated);
    }
    for (const std::string part : {"body", "hull"}) {
        SCOPED_TRACE(part);
        const NodeItem hidden = below(collision, part);
        const NodeItem walled = below(track, part);
        ASSERT_TRUE(hidden && walled);
        EXPECT_FALSE(hidden.read()->is_visible_in_hierarchy());
        EXPECT_FALSE(hidden.read()->has_camera_collision_in_hierarchy());
        EXPECT_TRUE(hidden.read()->has_collision_in_hierarchy());
        EXPECT_FALSE(walled.read()->has_collision_in_hierarchy());
        EXPECT_TRUE(walled.read()->has_camera_collision_in_hierarchy());
    }
    // What the model file set on its own nodes is not overwritten.
    EXPECT_TRUE(below(prop, "body").read()->is_visible_in_hierarchy());
    EXPECT_FALSE(below(prop, "hull").read()->is_visible_in_hierarchy());
    EXPECT_FALSE(below(track, "hull").read()->settings.visible);

    // The physics world builds bodies from the collision and the prop, none
    // from the track.
    ASSERT_TRUE(scene.physics_world);
    const std::size_t all = scene.readd_physics_nodes();
    scene.nodes.erase(std::find_if(scene.nodes.begin(), scene.nodes.end(),
                                   [&](const NodeItem& n) { return n.same(track); }));
    EXPECT_EQ(scene.readd_physics_nodes(), all);
    scene.nodes.erase(std::find_if(scene.nodes.begin(), scene.nodes.end(),
                                   [&](const NodeItem& n) { return n.same(prop); }));
    EXPECT_EQ(scene.readd_physics_nodes() * 2, all);
    EXPECT_GT(all, 0u);
}

}  // namespace
}  // namespace tavik
