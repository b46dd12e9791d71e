// The App behind the game hooks, driven through a headless engine over a real
// state: what a loaded scene gets, and that the game's library registers it.

#include "app/app.hpp"

#include <gtest/gtest.h>


#include "core/extras_keys.hpp"
#include "engine/helper/log_watch.hpp"
#include "engine/helper/scratch_folder.hpp"
#include "game/app/node_fixture.hpp"
#include "game/helper/scratch_user_data.hpp"
#include "helper/user_storage.hpp"
#include "interface/app_factory.hpp"
#include "interface/engine.hpp"
#include "save/document.hpp"
#include "state/state.hpp"

namespace tavik_quil::app {
namespace {

using tavik::NodeItem;
using tavik::testing_support::LogWatch;
using testing::material_data;

class AppHooks : public ::testing::Test {
protected:
    // Only the console print is off; the tests still find the log's records through LogWatch.
    void SetUp() override { tavik::console_log::set_console_enabled(false); }
    void TearDown() override { tavik::console_log::set_console_enabled(true); }

    // Declared first, so it is built before the state, the engine and the app and goes away after
    // them.
    testing::ScratchUserData user_data{"app_test"};

    // A loaded scene of that name holding the nodes.
    std::uint32_t add_scene(const std::string& name, const std::vector<NodeItem>& nodes, bool active = false) {
        // The write guard ends with this function, so a test that passes the returned id on to
        // scene_loaded no longer holds the state.
        auto s = state.write();
        tavik::Scene& scene = s->add_scene(name);
        scene.active = active;
        // A NodeItem is a shared handle: what the app changes on the scene's node shows on the one
        // the test kept.
        for (const NodeItem& node : nodes) scene.nodes.push_back(node);
        return scene.id;
    }

    // The engine is built from this state, so the state has to stay declared above it.
    tavik::Shared<tavik::State> state = tavik::Shared<tavik::State>::make(tavik::AudioOutputHandle::make());
    tavik::Engine engine{state};
    App app;
};

// The three rules show side by side: the level node's own material loses its shadow, the
// "additive" extra sets the blend mode of the flame's material, and the star is counted as
// spinning.
TEST_F(AppHooks, ALoadedLevelIsScannedAndItsAdditiveMaterialsSet) {
    const NodeItem track = testing::node_with("track", {dravon_extras::level});
    const auto track_material = testing::add_material(track);
    // The flame hangs under the track and is not handed to the scene itself, so the scan has to go
    // down into children to find it.
    const NodeItem flame = testing::node_with("flame");
    testing::add_child(track, flame);
    testing::set_extra(flame, dravon_extras::blend, std::string("additive"), tavik::Origin::Asset);
    const auto flame_material = testing::add_material(flame);
    const NodeItem star = testing::object_node("star", 50);
    const std::uint32_t id = add_scene("garden1", {track, star});

    const LogWatch watch;
    app.scene_loaded(engine, id);

    EXPECT_TRUE(watch.saw(tavik::LogLevel::Info, "scene 'garden1' loaded: 1 tracks without cast shadows, 0 water "
                                                 "objects blue, 1 pickups and stars spinning"));
    EXPECT_FALSE(material_data(track_material).cast_shadow);
    EXPECT_EQ(material_data(flame_material).blend_mode, tavik::BlendMode::Additive);
    EXPECT_EQ(star.read()->components.size(), 1u);
}

// The active boot scene is the setup's: nothing of it is touched.
TEST_F(AppHooks, TheActiveBootSceneIsLeftAlone) {
    // The same kind of level node loses its shadow in "garden1", so an unchanged material here
    // means the scene was skipped.
    const NodeItem track = testing::node_with("track", {dravon_extras::level});
    const auto material = testing::add_material(track);
    const std::uint32_t boot = add_scene("Boot", {track}, true);
    const LogWatch watch;
    app.scene_loaded(engine, boot);
    EXPECT_TRUE(material_data(material).cast_shadow);
    EXPECT_FALSE(watch.saw(tavik::LogLevel::Info, "loaded:"));

    // A scene the state no longer has changes nothing either.
    app.scene_loaded(engine, boot + 1000);
    EXPECT_TRUE(material_data(material).cast_shadow);
}

// In the active front-end scene nothing casts shadows; a front end loaded in the background keeps them.
TEST_F(AppHooks, TheActiveFrontEndLosesItsShadows) {
    // Both rounds share one app and one state, so the second "FrontEnd" joins the first. Each
    // round has a counter and material of its own, and the first round cannot colour the second.
    for (const bool active : {true, false}) {
        SCOPED_TRACE(active ? "active" : "inactive");
        const NodeItem counter = testing::node_with("counter");
        const auto material = testing::add_material(counter);
        app.scene_loaded(engine, add_scene("FrontEnd", {counter}, active));
        EXPECT_EQ(material_data(material).cast_shadow, !active);
    }
}

TEST_F(AppHooks, TheApplicationNameIsTheTrimmedProjectNameOnce) {
    state.write()->project.name = "  Tavik Demo \t";
    const std::uint32_t id = add_scene("level", {});
    app.scene_loaded(engine, id);
    EXPECT_EQ(app.app_name, "Tavik Demo");
    // The name was settled by the first load; a later project name must not move it, as the save
    // folder is found by that name.
    state.write()->project.name = "Other";
    app.scene_loaded(engine, id);
    EXPECT_EQ(app.app_name, "Tavik Demo");

    // Takes a fresh App, since the other one already has its name. A project name of one blank
    // trims to nothing and gives the fallback.
    App unnamed;
    state.write()->project.name = " ";
    unnamed.scene_loaded(engine, id);
    EXPECT_EQ(unnamed.app_name, "Tavik-Quil");
}

// The first loaded scene reads the save stored under the application name.
TEST_F(AppHooks, TheFirstLoadedSceneReadsTheSave) {
    state.write()->project.name = "Tavik Demo";
    save::SaveData stored;
    stored.name = "Pat";
    // A track entry without any content still counts: it is the one in "1 tracks with records"
    // below.
    stored.tracks["garden1"] = {};
    // The folder is asked for with the very name the project has. With another one the app would
    // look elsewhere and find no save.
    const auto folder = tavik::user_storage::user_data_folder("Tavik Demo");
    ASSERT_TRUE(folder.has_value());
    std::filesystem::create_directories(*folder);
    tavik::testing_support::write_file(*folder / "save.json", save::write_document(stored).value());

    const LogWatch watch;
    app.scene_loaded(engine, add_scene("level", {}));
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Info, "save: loaded for 'Tavik Demo' (1 tracks with records)"));
    EXPECT_EQ(app.save.name, "Pat");
    EXPECT_TRUE(app.save.loaded());
    EXPECT_EQ(app.save.tracks.count("garden1"), 1u);
}

TEST(AppFactory, TheGamesLibraryRegistersTheApp) {
    // Nothing in this test registers a factory, so it has to be in place before the test starts.
    const tavik::AppFactory* factory = tavik::registered_app_factory();
    ASSERT_NE(factory, nullptr);
    const std::unique_ptr<tavik::GameHooks> made = (*factory)();
    EXPECT_NE(dynamic_cast<App*>(made.get()), nullptr);
}

}  // namespace
}  // namespace tavik_quil::app
