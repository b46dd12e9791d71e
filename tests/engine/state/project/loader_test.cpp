/*
 * Drives the project loader from scene and project text to built scenes, mostly with files in a
 * scratch folder. A load has two halves: a worker body that reads files, models and sounds, and
 * state changes that wait in state.execution_queue until they are drained. The launchers here run
 * the worker at once on the test's thread or hold it back, so each half can be looked at by
 * itself. Status, log lines and model calls can be checked before the drain; built nodes and the
 * Loaded state exist only after it.
 */
#include "state/project/loader.hpp"

#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/helper/log_watch.hpp"
#include "engine/helper/scratch_folder.hpp"
#include "engine/state/resources/picture_bytes.hpp"
#include "engine/state/scene/loader/gltf_builder.hpp"
#include "helper/console_log.hpp"
#include "resources/resources.hpp"
#include "state/project/json_extras.hpp"
#include "helper/json/write.hpp"
#include "state/scene/camera_controller/camera_controller_json.hpp"
#include "state/scene/camera_controller/fly_controller.hpp"
#include "state/scene/camera_controller/follow_controller.hpp"
#include "state/scene/camera_controller/pan_controller.hpp"
#include "state/scene/camera_controller/path_controller_json.hpp"
#include "state/scene/camera_controller/target_rotation_controller.hpp"
#include "state/scene/scene_controller/scene_controller_json.hpp"
#include "state/scene/scene_controller/char_controller/character_controller.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_controller.hpp"
#include "state/scene/camera_json.hpp"
#include "state/scene/components/component_json.hpp"
#include "state/resources/utilities/resource_utils.hpp"
#include "state/scene/components/material.hpp"
#include "state/scene/components/delay.hpp"
#include "state/scene/components/transformation.hpp"

namespace tavik {
namespace {

using ::testing::ElementsAre;
using testing_support::write_file;

// A scene object for the fixtures' files.
std::string object_json(const std::string& name, const std::string& source = "", const std::string& more = "",
                        const std::string& options = "{}") {
    // The pieces are pasted in without escaping, so names and sources must be valid inside a JSON
    // string as they stand. `more` brings its own leading comma and `options` is a whole JSON
    // object.
    std::string text = R"({"name": ")" + name + R"(", "options": )" + options +
                       R"(, "position": [1, 2, 3], "rotation": [0, 0, 0], "scale": [1, 1, 1])";
    // An empty source leaves the key out altogether, which makes an object without a model.
    if (!source.empty()) text += R"(, "source": ")" + source + "\"";
    return text + more + "}";
}

// A project folder under the scratch folder, registered as a resources
// folder, with a model loader that records its calls and a launcher that
// runs the worker at once.
class SceneLoading : public ::testing::Test {
protected:
    void SetUp() override {
        // Switching off the console does not stop the records from reaching log_watch, which the
        // tests count.
        console_log::set_console_enabled(false);
        folder = testing_support::scratch_folder();
        // path() hands out full paths, and the resources accept those only inside a registered
        // folder, so nothing here could be read without this.
        resources::add_folder(folder.string());
    }
    // The list of resource folders outlives the fixture, so a folder left in it could answer
    // lookups of a later test.
    void TearDown() override { resources::remove_folder(folder.string()); }

    std::string path(const std::string& name) const { return (folder / name).generic_string(); }

    // The model loader never touches the disk: it notes the path, then answers a root with one
    // inner node. A path containing "throws" raises an exception after it was noted, so a failed
    // model still shows in model_paths. The launcher calls the worker body directly, so
    // load_scenes_async returns with the worker half done. The model loader captures this fixture
    // and must not be called once the fixture is gone.
    ProjectLoader make_loader() {
        return ProjectLoader(
            [this](const ModelLoadOptions& options) -> Result<AssetContainer> {
                model_paths.push_back(options.path);
                if (options.path.find("throws") != std::string::npos) throw std::runtime_error("bad index 7");
                AssetContainer container;
                container.options = options;
                NodeItem root = Node::create("model root");
                // Set on the model's root so that a test can see an object's option take it away
                // again.
                root.write()->extras.set_bool("reuse_materials_by_name", true);
                NodeItem inner = Node::create("inner");
                Node::add_child(root, inner);
                container.root_nodes = {root};
                container.nodes = {root, inner};
                return container;
            },
            [](std::function<void()> body) { body(); });
    }

    Scene& add_loading_scene(const std::string& name) { return state.add_scene(name); }

    // Loads an already parsed scene file into a new scene through the worker,
    // and answers the built scene.
    Scene& load_parsed_scene(SceneFile file, const std::string& name) {
        const std::uint32_t id = add_loading_scene(name).id;
        std::vector<SceneFileRequest> requests;
        // The file is already parsed, so its path need not exist on disk. It still matters:
        // relative sources of the scene are resolved against its folder.
        requests.push_back({std::move(file), id, path(name + ".scene")});
        auto loader = make_loader();
        // The callback, the last argument, may be empty. The scene is built by the drain on the
        // next line, not by this call.
        loader.load_scenes_async(state, std::move(requests), LoadingFlag::make(false), ProgressCell::make(0.0f), name, {});
        state.execution_queue.drain(state);
        return *state.find_scene(id);
    }

    // Loads "<name>.scene" of the folder into a new active scene, as the
    // state's own load does, and answers the scene's id.
    std::uint32_t load_scene_file(const std::string& name) {
        Scene& s = add_loading_scene(name);
        state.set_active_scene(s.id);
        // State::load_scene gets nothing but an id and finds the file through the scene, so the
        // scene is given the state and the file of one that is listed but not yet read.
        s.load_state = Scene::NotLoaded;
        s.file = ResourceFile{path(name + ".scene"), {}, {}};
        // State::load_scene works through the loader that the state owns, so a local one would not
        // be used.
        state.scene_loader = std::make_unique<ProjectLoader>(make_loader());
        const std::uint32_t id = s.id;
        // True means only that a load was started. A scene whose file is missing passes here too
        // and ends as NotLoaded after the drain.
        EXPECT_TRUE(state.load_scene(id));
        state.execution_queue.drain(state);
        return id;
    }

    // The lines holding `part` that this test logged (the buffer may hold earlier tests' lines).
    std::size_t log_count(const std::string& part) const {
        std::size_t n = 0;
        // The comparison adds 0 or 1, so a line counts once however often it holds the part. Any
        // line containing the part counts, so a short part may also match longer messages.
        for (const auto& record : log_watch.since()) n += record.message.find(part) != std::string::npos;
        return n;
    }

    testing_support::LogWatch log_watch;
    std::filesystem::path folder;
    State state;
    // The paths in the order the fixture's model loader was asked for them, including those that
    // then threw.
    std::vector<std::string> model_paths;
};

// Progress is done units over announced units: after begin with 4, one step gives 1/4 = 0.25. A
// second begin during the first job adds its 4 to make 8 and raises active_jobs to 2. Each
// remove_scenes ends one job, and `current` is cleared only when the last one ends.
TEST(LoadStatusRecord, OverlappingLoadsAddUpAndTheLastEndClearsCurrent) {
    auto status = LoadStatusHandle::make();
    auto progress = ProgressCell::make(0.5f);
    load_status::begin(status, {{1, "a"}, {2, "b"}}, 4);
    load_status::set_current(status, "a.scene");
    load_status::step(status, progress, std::string("m.glb"));
    EXPECT_FLOAT_EQ(*progress.read(), 0.25f);
    load_status::begin(status, {{3, "c"}}, 4);  // a second job does not reset
    EXPECT_EQ(status.read()->total, 8u);
    EXPECT_EQ(status.read()->active_jobs, 2u);
    load_status::remove_scenes(status, {1, 2});
    EXPECT_EQ(status.read()->current, "a.scene");  // the other job still runs
    ASSERT_EQ(status.read()->loading.size(), 1u);
    EXPECT_EQ(status.read()->loading[0].first, 3u);
    load_status::remove_scenes(status, {3});
    EXPECT_TRUE(status.read()->current.empty());
    EXPECT_THAT(status.read()->loaded, ElementsAre("m.glb"));  // kept until the next reset
    // One call more than there were jobs leaves the count at 0 instead of going below it.
    load_status::remove_scenes(status, {3});
    EXPECT_EQ(status.read()->active_jobs, 0u);

    // Whether begin adds or resets depends on active_jobs: with none running, the counts and the
    // loaded list start anew.
    load_status::begin(status, {}, 0);  // idle: reset
    EXPECT_EQ(status.read()->done, 0u);
    // A step may come without a name, which adds nothing to the loaded list. With a total of 0 the
    // share is given as 0 rather than divided out.
    load_status::step(status, progress, std::nullopt);
    EXPECT_EQ(*progress.read(), 0.0f);  // no units announced
    EXPECT_TRUE(status.read()->loaded.empty());
}

TEST(ProjectPaths, RelativePathsAndSourcesStayInTheirFolders) {
    using project_loader::resolve_relative_path;
    using project_loader::resolve_source;
    // The path is joined to the folder of the first argument, with backslashes turned into
    // slashes. Without a folder part there is nothing to join, so the name stays as it is. An
    // absolute path passes unchanged here, whereas resolve_source below refuses it.
    EXPECT_EQ(resolve_relative_path("project/app.project", "scenes\\a.scene"), "project/scenes/a.scene");
    EXPECT_EQ(resolve_relative_path("app.project", "a.scene"), "a.scene");
    EXPECT_EQ(resolve_relative_path("", "a.scene"), "a.scene");
    EXPECT_EQ(resolve_relative_path("project/app.project", "/abs/a.scene"), "/abs/a.scene");

    struct Case {
        const char* source;
        const char* resolved;  // nullptr: refused
    };
    const Case cases[] = {
        {"resources://models/box.glb", "models/box.glb"},
        {"models/box.glb", "project/scenes/models/box.glb"},
        {"../models/box.glb", "project/models/box.glb"},
        {"..\\models\\box.glb", "project/models/box.glb"},
        {"../../outside.glb", nullptr},
        {"a/../../../x.glb", nullptr},
        {"/etc/passwd", nullptr},
        {"resources://../secret.wav", nullptr},
        {"resources:///etc/passwd", nullptr},
    };
    for (const Case& c : cases) {
        auto resolved = resolve_source("project/scenes/a.scene", "project", c.source);
        if (c.resolved == nullptr) {
            EXPECT_FALSE(resolved) << c.source << " -> " << *resolved;
        } else {
            ASSERT_TRUE(resolved) << c.source << ": " << resolved.error().message();
            EXPECT_EQ(*resolved, c.resolved) << c.source;
        }
    }
}

TEST(ProjectPaths, NestedObjectsAndSoundsCountAsUnits) {
    auto file = SceneFile::from_json(R"({"name": "s", "objects": [)" +
                                     object_json("a", "", R"(, "objects": [)" + object_json("b", "", R"(, "objects": [)" + object_json("c") + "]") + "," + object_json("d") + "]") +
                                     "," + object_json("e") + "]}");
    ASSERT_TRUE(file) << file.error().message();
    // a holds b and d, b holds c, and e stands beside a: five objects on three levels, where
    // counting the top level alone would give 2.
    EXPECT_EQ(project_loader::count_objects(file->objects), 5u);
}

TEST(JsonExtras, KindsAndRefusedValues) {
    Extras extras;
    // Every insert goes to the same key, so an accepted value replaces the one before it even when
    // the kind changes. The last accepted value, true, is what the refused ones further down must
    // leave in place.
    auto insert = [&](const char* text) {
        return extras::insert_json_value(extras, "k", *json::parse(text), Origin::Scene);
    };
    ASSERT_TRUE(insert("[1, 2, 3]"));
    EXPECT_EQ(*extras.get<glm::vec3>("k"), glm::vec3(1, 2, 3));
    EXPECT_EQ(extras.find("k")->origin, Origin::Scene);
    ASSERT_TRUE(insert("[1, 2.5]"));
    EXPECT_TRUE(extras.get<glm::vec2>("k"));
    // This is 2^63, one more than a signed 64-bit integer can hold, so it is stored as unsigned.
    // The -1 and 7 below fit and are stored as signed, the 7 too although it is positive.
    ASSERT_TRUE(insert("9223372036854775808"));
    EXPECT_EQ(*extras.get<std::uint64_t>("k"), 9223372036854775808ull);
    ASSERT_TRUE(insert("-1"));
    EXPECT_EQ(*extras.get<std::int64_t>("k"), -1);
    ASSERT_TRUE(insert("7"));
    EXPECT_EQ(*extras.get<std::int64_t>("k"), 7);
    ASSERT_TRUE(insert("1.5"));
    EXPECT_EQ(*extras.get<double>("k"), 1.5);
    ASSERT_TRUE(insert("\"t\""));
    ASSERT_TRUE(insert("true"));
    for (const char* refused : {R"([1, "a", 2.5])", "[1, 2, 3, 4, 5]", "[1]", "null", "{}", "[]"}) {
        EXPECT_FALSE(insert(refused)) << refused;
        EXPECT_TRUE(extras.get<bool>("k")) << "an earlier value stays after " << refused;
    }
}

TEST_F(SceneLoading, JobsRunInOrderAndEveryReadSceneEndsLoaded) {
    write_file(folder / "b.scene", R"({"name": "b", "objects": [)" + object_json("empty") + "]}");
    Scene& a = add_loading_scene("a");
    Scene& b = add_loading_scene("b");
    auto file_a = SceneFile::from_json(R"({"name": "a", "objects": [)" +
                                       object_json("box", "models/box.glb", R"(, "uuid": "u-1", "tags": ["t"],
                                           "extras": {"n": [1, "a", 2.5], "v": [1, 2, 3]},
                                           "objects": [)" + object_json("child") + "]",
                                                   R"({"reuse_materials_by_name": false})") +
                                       "]}");
    ASSERT_TRUE(file_a) << file_a.error().message();
    auto loader = make_loader();
    auto flag = LoadingFlag::make(false);
    auto progress = ProgressCell::make(0.0f);
    std::vector<std::string> seen;
    std::vector<SceneFileRequest> requests;
    // Scene a brings its parsed file, b only a path. The worker has to read b itself, so b's one
    // object can join the total only while the job is running.
    requests.push_back({std::move(*file_a), a.id, path("a.scene")});
    requests.push_back({std::nullopt, b.id, path("b.scene")});
    const std::uint32_t a_id = a.id, b_id = b.id;
    // The callback belongs to the queued half. It runs during the drain, after the scenes' nodes
    // are in place and before the scenes are marked Loaded, so it can finish a scene before others
    // see it as ready.
    loader.load_scenes_async(state, std::move(requests), flag, progress, "two", [&](State& s) {
        seen.push_back("callback");
        EXPECT_EQ(s.find_scene(a_id)->load_state, Scene::Loading);  // built, not yet marked
        EXPECT_EQ(s.find_scene(a_id)->nodes.size(), 1u);
    });
    EXPECT_FALSE(*flag.read());  // the worker ran and ended
    // The cell goes back to 0 when the worker ends, although all 3 units are done; the status
    // record keeps the counts.
    EXPECT_EQ(*progress.read(), 0.0f);
    EXPECT_EQ(state.find_scene(a_id)->load_state, Scene::Loading);
    EXPECT_EQ(log_count("loading two (2 scenes)"), 1u);
    EXPECT_EQ(loader.status().read()->total, 3u);  // a's two objects, then b's one once read
    EXPECT_EQ(loader.status().read()->done, 3u);

    state.execution_queue.drain(state);
    EXPECT_THAT(seen, ElementsAre("callback"));
    EXPECT_EQ(state.find_scene(a_id)->load_state, Scene::Loaded);
    EXPECT_EQ(state.find_scene(b_id)->load_state, Scene::Loaded);
    EXPECT_THAT(state.loaded_scene_ids, ElementsAre(a_id, b_id));
    // Only box names a source. The objects "empty" and "child" become plain nodes without the
    // model loader being asked.
    EXPECT_THAT(model_paths, ElementsAre(path("models/box.glb")));

    NodeItem box = state.find_scene(a_id)->nodes.at(0);
    auto n = box.read();
    EXPECT_EQ(n->name, "box");
    EXPECT_EQ(n->uuid, "u-1");
    EXPECT_FALSE(n->settings.generated);
    EXPECT_FALSE(n->extras.find("reuse_materials_by_name"));  // false removes the model's extra
    EXPECT_FALSE(n->extras.find("n"));                          // a mixed array is refused whole
    EXPECT_TRUE(n->extras.get<glm::vec3>("v"));
    EXPECT_EQ(n->tags.at("t").origin, Origin::Scene);
    ASSERT_FALSE(n->components.empty());
    // The object's position, rotation and scale become a component named Transform at the end of
    // the node's list.
    EXPECT_EQ(n->components.back().read()->name(), "Transform");
    ASSERT_EQ(n->children.size(), 2u);  // the model's own node, then the scene's child
    EXPECT_EQ(n->children[1].read()->name, "child");
    EXPECT_EQ(log_count("object 'box': extra 'n' has an unsupported type array"), 1u);
}

// The file has no objects key at all, yet the scene is built and gets a physics world, so the
// block's values have a place to go. They are read from the world after the drain, not from the
// parsed file.
TEST_F(SceneLoading, TheSceneFilesPhysicsSettingsGoToItsWorld) {
    Scene& scene = add_loading_scene("arena");
    auto file = SceneFile::from_json(R"({"name": "arena", "physics": {"gravity": [0, -3, 0], "fixed_timestep": 0.01,
        "max_substeps": 2, "ground_plane": false, "ground_plane_y": 0, "settle_time": 1.5}})");
    ASSERT_TRUE(file) << file.error().message();
    auto loader = make_loader();
    std::vector<SceneFileRequest> requests;
    requests.push_back({std::move(*file), scene.id, path("arena.scene")});
    const std::uint32_t id = scene.id;
    loader.load_scenes_async(state, std::move(requests), LoadingFlag::make(false), ProgressCell::make(0.0f), "arena",
                             [](State&) {});
    state.execution_queue.drain(state);
    const PhysicsWorld& world = *state.find_scene(id)->physics_world;
    EXPECT_EQ(world.settings().gravity, glm::vec3(0, -3, 0));
    EXPECT_FLOAT_EQ(world.settings().fixed_timestep, 0.01f);
    EXPECT_FALSE(world.settings().ground_plane);
    EXPECT_FLOAT_EQ(world.settings().settle_time, 1.5f);
    EXPECT_FLOAT_EQ(world.settings().freeze_after, 1.0f) << "keys the file leaves out keep their defaults";
}

TEST_F(SceneLoading, ComponentsLightsAndCamerasAreConvertedOneByOne) {
    // The component and the camera data are written by the engine's own writers, so the good
    // entries keep to the format whatever fields it has, and only the entries meant to be bad are
    // refused.
    std::string component = *json::to_text(*component_json::write_component(Transformation("Spin")), {.pretty = false});
    std::string data = *json::to_text(json::to_value(CameraData{}), {.pretty = false});
    auto camera = [&](const std::string& name, const std::string& node) {
        return R"({"id": 0, "uuid": "c", "name": ")" + name + R"(", "enabled": true, "data": )" + data +
               R"(, "tags": {}, "node": ")" + node + "\"}";
    };
    const std::string light = R"({"id": 4, "uuid": "l", "name": "lamp", "enabled": true, "tags": {}, "pos": [0, 1, 0],
        "dir": [0, 0, 0], "color": [1, 1, 1], "ground_color": [0, 0, 0], "intensity": 1, "range": 5,
        "distance_based_intensity": false, "max_angle": 0, "light_type": "Point"})";
    // Each list mixes good entries with a bad one: a bare string among the components, a light
    // with nothing but an id, and the number 5 as a camera. A bad entry is logged once and left
    // out; its neighbours stay and close up, so the two good lights and cameras are at 0 and 1.
    auto file = SceneFile::from_json(R"({"name": "r", "objects": [)" +
                                     object_json("holder", "", R"(, "uuid": "n-1", "components": ["text", )" +
                                                                   component + "]") +
                                     "], \"lights\": [" + light + "," + light + R"(, {"id": 1}], "cameras": [)" +
                                     camera("follows", "n-1") + "," + camera("by name", "holder") + "," + "5]}");
    ASSERT_TRUE(file) << file.error().message();
    Scene& built = load_parsed_scene(std::move(*file), "r");
    EXPECT_EQ(built.load_state, Scene::Loaded);
    NodeItem holder = built.nodes.at(0);
    std::vector<std::string> names;
    for (const auto& c : holder.read()->components) names.push_back(c.read()->name());
    EXPECT_THAT(names, ElementsAre("Transform", "Spin"));
    EXPECT_EQ(log_count("failed to parse component of 'holder': "), 1u);

    ASSERT_EQ(built.lights.size(), 2u);  // the third has no fields
    // Both lamps come from the same text with id 4, so equal ids here would mean that the file's
    // ids were taken over as they are.
    EXPECT_NE(built.lights[0].light.id, built.lights[1].light.id);
    EXPECT_TRUE(built.lights_changed);
    EXPECT_EQ(log_count("failed to parse light: "), 1u);

    ASSERT_EQ(built.cameras.size(), 2u);
    EXPECT_TRUE(built.cameras[0].node.resolved().same(holder));
    EXPECT_FALSE(built.cameras[1].node.resolved());  // a name is no uuid
    EXPECT_EQ(log_count("failed to parse camera: "), 1u);
}

// A Delay whose file names its own uuid as the target gets none: it is set up
// before it joins the components it may target, and says so.
TEST_F(SceneLoading, ADelayNamingItsOwnUuidGetsNoTarget) {
    const std::string delay = R"({"type": "Delay", "base": {"uuid": "d-1", "is_enabled": true, "name": "timer",
        "info": null, "extras": {}, "tags": {}, "from_file": false, "export": true},
        "target": "d-1", "delay": 1, "state": false, "repeat": false})";
    auto file = SceneFile::from_json(R"({"name": "r", "objects": [)" +
                                     object_json("holder", "", R"(, "components": [)" + delay + "]") + "]}");
    ASSERT_TRUE(file) << file.error().message();
    Scene& built = load_parsed_scene(std::move(*file), "r");
    const NodeItem holder = built.nodes.at(0);
    const ComponentItem timer = component::find_first<Delay>(holder.read()->components);
    ASSERT_TRUE(timer);
    {
        // The guard is held in a variable so that the pointer into the component stays good for
        // both checks.
        const auto guard = timer.read();
        const Delay* read = component::as<Delay>(*guard);
        EXPECT_TRUE(read->target.is_none());
        // The reference to itself is dropped while the component is set up. What remains is a
        // Delay without a target, not one marked as targeting itself.
        EXPECT_FALSE(read->targets_itself);
    }
    EXPECT_EQ(log_count("Delay: no target found"), 1u);
}

TEST_F(SceneLoading, ACameraGetsItsStoredPathControllerAndKeepsItsPlaceWithAnUnknownKind) {
    PathController circling;
    circling.header.name = "circling";
    circling.data.speed = 7.0f;
    const std::string stored =
        *json::to_text(camera_controller_json::write_path_controller(circling), {.pretty = false});
    std::string data = *json::to_text(json::to_value(CameraData{}), {.pretty = false});
    auto camera = [&](const std::string& name, const std::string& controller) {
        return R"({"id": 0, "uuid": "c", "name": ")" + name + R"(", "enabled": true, "data": )" + data +
               R"(, "tags": {}, "controller": )" + controller + R"(, "node": "x"})";
    };
    // Four controllers: a good one, an unknown kind, a known kind whose base is no record, and
    // null. The unknown kind costs the camera just its controller, while the broken record costs
    // the whole camera. So three of the four cameras are built, and "none" moves up from index 3
    // to 2.
    auto file = SceneFile::from_json(R"({"name": "r", "cameras": [)" + camera("path", stored) + "," +
                                     camera("orbit", R"({"type": "OrbitController", "speed": 3})") + "," +
                                     camera("broken", R"({"type": "PathController", "base": 5})") + "," +
                                     camera("none", "null") + "]}");
    ASSERT_TRUE(file) << file.error().message();
    Scene& built = load_parsed_scene(std::move(*file), "r");
    ASSERT_EQ(built.cameras.size(), 3u);
    EXPECT_EQ(built.cameras[0].name, "path");
    const auto* read = dynamic_cast<const PathController*>(built.cameras[0].controller.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->header.name, "circling");
    EXPECT_FLOAT_EQ(read->data.speed, 7.0f);
    EXPECT_EQ(built.cameras[1].name, "orbit");
    EXPECT_EQ(built.cameras[1].controller, nullptr);
    EXPECT_EQ(log_count("camera 'orbit': its controller is left out: no camera controller kind is named OrbitController"),
              1u);
    EXPECT_EQ(built.cameras[2].name, "none");
    EXPECT_EQ(built.cameras[2].controller, nullptr);
    EXPECT_EQ(log_count("failed to parse camera: 'broken'"), 1u);
}

// A scene file with a vehicle, a character and every camera controller: what loads writes
// back as it was read, and reloading that gives the same again. Entries that
// cannot be read are logged and kept for the next save.
TEST_F(SceneLoading, ControllersLoadAndWriteBackAsTheyWereRead) {
    // Records are compared as compact text, so a changed key order or number format would show up
    // as well as a changed value.
    auto text = [](const json::Value& value) { return *json::to_text(value, {.pretty = false}); };
    TargetRotationController orbit;
    orbit.data.radius = 4.0f;
    orbit.auto_rotate = 0.01f;
    FollowController follow;
    follow.data.offset = {0, 1, -2};
    follow.mouse_look = true;
    FlyController fly(true, {0.002f, 0.003f}, 0.5f, 1.0f, true);
    PanController pan;
    pan.ortho_max_extent = 50.0f;
    PathController along_path;
    along_path.data.loop_mode = PathLoopMode::PingPong;
    std::vector<std::string> controllers;
    // The order matters: controllers[i] goes to the camera named "c" and i, and what is written
    // back is compared with this list position by position.
    for (const CameraController* c : std::initializer_list<const CameraController*>{&orbit, &follow, &fly, &pan, &along_path})
        controllers.push_back(text(*camera_controller_json::write_camera_controller(*c)));
    VehicleControllerRecord vehicle;
    vehicle.node_name = "car";
    vehicle.node = RefOrValue<NodeItem>::id("car-uuid");
    vehicle.drive = VehicleDrive::All;
    const std::string vehicle_text = text(vehicle_json::write(vehicle));
    // Bound by its node's uuid alone: without a node name it runs no set-up, so the cameras keep their controllers.
    CharacterControllerRecord character;
    character.node = RefOrValue<NodeItem>::id("car-uuid");
    character.control_mode = CharControlMode::Tank;
    const std::string character_text = text(character_json::write(character));
    // Both entries name a known kind and still cannot be read. The first has no base at all; the
    // second has a base without is_enabled, which is the field its log line names.
    const std::string unreadable = R"({"type":"VehicleController","drive":"rear"})";
    const std::string headless = R"({"type":"VehicleController","base":{"name":"v"}})";

    const std::string data = text(json::to_value(CameraData{}));
    // The controller texts are pasted in as they are, so the output of one load can be the input
    // of the next.
    auto scene_text = [&](const std::vector<std::string>& camera_controllers, const std::vector<std::string>& list) {
        std::string cameras;
        for (std::size_t i = 0; i < camera_controllers.size(); ++i) {
            if (i) cameras += ",";
            cameras += R"({"id": 0, "uuid": "c", "name": "c)" + std::to_string(i) + R"(", "enabled": true, "data": )" +
                       data + R"(, "tags": {}, "controller": )" + camera_controllers[i] + R"(, "node": "car-uuid"})";
        }
        std::string entries;
        for (std::size_t i = 0; i < list.size(); ++i) entries += (i ? "," : "") + list[i];
        return R"({"name": "r", "objects": [)" + object_json("car", "", R"(, "uuid": "car-uuid")") +
               R"(], "cameras": [)" + cameras + R"(], "controller": [)" + entries + "]}";
    };
    // Loads the text into a new scene; answers the controllers as written back.
    auto load = [&](const std::string& scene_file, std::vector<std::string>& camera_out, std::vector<std::string>& list_out) {
        auto file = SceneFile::from_json(scene_file);
        ASSERT_TRUE(file) << file.error().message();
        Scene& built = load_parsed_scene(std::move(*file), "r");
        for (const Camera& camera : built.cameras) {
            ASSERT_NE(camera.controller, nullptr) << camera.name;
            camera_out.push_back(text(*camera_controller_json::write_camera_controller(*camera.controller)));
        }
        // Two of the four entries are readable. The other two are not in this list, but
        // write_scene_controllers below writes them back along with it.
        ASSERT_EQ(built.controllers.size(), 2u);
        const auto& read = dynamic_cast<const VehicleController&>(*built.controllers[0]);
        EXPECT_TRUE(read.record.node.resolved().same(built.nodes.at(0)));
        const auto& walker = dynamic_cast<const CharacterController&>(*built.controllers[1]);
        EXPECT_TRUE(walker.record.node.resolved().same(built.nodes.at(0)));
        const auto list = scene_controller_json::write_scene_controllers(built);
        ASSERT_TRUE(list.ok());
        for (const json::Value& value : *list) list_out.push_back(text(value));
    };

    // Baselines taken before the load, so that the checks after it count just the lines it adds.
    const std::size_t failures = log_count("failed to parse scene controller: ");
    const std::size_t headless_failures = log_count("failed to parse scene controller: missing field `is_enabled`");
    std::vector<std::string> cameras_once, list_once;
    load(scene_text(controllers, {unreadable, vehicle_text, character_text, headless}), cameras_once, list_once);
    EXPECT_EQ(cameras_once, controllers);
    // The order of the file is not kept: readable controllers are written first and unread entries
    // after them, each group in its own order. The input {unreadable, vehicle, character,
    // headless} therefore comes back as {vehicle, character, unreadable, headless}.
    EXPECT_EQ(list_once, (std::vector<std::string>{vehicle_text, character_text, unreadable, headless}));
    EXPECT_EQ(log_count("failed to parse scene controller: "), failures + 2);
    EXPECT_EQ(log_count("failed to parse scene controller: missing field `is_enabled`"), headless_failures + 1);

    std::vector<std::string> cameras_twice, list_twice;
    // The list already has the written order now, so a second round must change nothing. This is
    // what keeps repeated loading and saving from drifting.
    load(scene_text(cameras_once, list_once), cameras_twice, list_twice);
    EXPECT_EQ(cameras_twice, cameras_once);
    EXPECT_EQ(list_twice, list_once);
}

// A controller entry is a plain map: a key given twice, at the top or inside a
// nested record, keeps its last value instead of failing the entry.
TEST_F(SceneLoading, AControllerKeyGivenTwiceKeepsItsLastValue) {
    VehicleControllerRecord vehicle;
    vehicle.node_name = "car";
    vehicle.drive = VehicleDrive::All;
    const std::string written = *json::to_text(vehicle_json::write(vehicle), {.pretty = false});
    // The next lines search for this text and use the position unchecked, so its presence is made
    // sure of first.
    ASSERT_NE(written.find(R"("base":{)"), std::string::npos);
    // substr(1) drops the opening brace, so the bad drive comes first and the record's own drive
    // follows later in the same object. Were the first value kept, "Nowhere" would make the entry
    // fail.
    std::string repeated = R"({"drive":"Nowhere",)" + written.substr(1);
    // The searched text is 8 characters long, so the insertion lands just behind the brace of
    // base, ahead of the record's real name and is_enabled. Keeping the first values would give
    // the name "first" and a controller that is switched off.
    repeated.insert(repeated.find(R"("base":{)") + 8, R"("name":"first","is_enabled":false,)");
    write_file(folder / "twice.scene", R"({"name": "twice", "objects": [)" + object_json("car") +
                                           R"(], "controller": [)" + repeated + "]}");
    const std::size_t failures = log_count("failed to parse scene controller: ");
    const std::uint32_t id = load_scene_file("twice");
    EXPECT_EQ(log_count("failed to parse scene controller: "), failures);
    const Scene& scene = *state.find_scene(id);
    ASSERT_EQ(scene.controllers.size(), 1u);
    EXPECT_TRUE(scene.unread_controllers.empty());
    const auto& read = dynamic_cast<const VehicleController&>(*scene.controllers[0]);
    EXPECT_EQ(read.record.drive, VehicleDrive::All);
    EXPECT_EQ(read.base().name, vehicle.base.name);
    EXPECT_TRUE(read.base().is_enabled);
}

TEST_F(SceneLoading, AThrowingOrRefusedModelFailsOnlyItsObject) {
    // Every object but the last two fails in its own way: the model loader throws for bad, fbx has
    // a file type that is not supported, and escape names a path outside the folder. CAR.GLB
    // loads, as the file ending is compared without regard to case, and kept has no source that
    // could fail.
    write_file(folder / "s.scene", R"({"name": "s", "objects": [)" + object_json("bad", "throws.glb", R"(, "objects": [)" + object_json("lost") + "]") +
                                       "," + object_json("fbx", "car.FBX") + "," + object_json("upper", "CAR.GLB") + "," +
                                       object_json("escape", "../../outside.glb") + "," + object_json("kept") + "]}");
    const std::uint32_t id = load_scene_file("s");

    EXPECT_EQ(state.find_scene(id)->load_state, Scene::Loaded);
    std::vector<std::string> names;
    for (const NodeItem& node : state.find_scene(id)->nodes) names.push_back(node.read()->name);
    EXPECT_THAT(names, ElementsAre("upper", "kept"));  // no node for a failed model nor its children
    EXPECT_EQ(log_count("failed to load object 'throws.glb': bad index 7"), 1u);
    EXPECT_EQ(log_count("failed to load object 'car.FBX': unsupported model file type 'fbx'"), 1u);
    EXPECT_EQ(log_count("failed to load object '../../outside.glb'"), 1u);
    // The model loader was asked twice: car.FBX and the path leaving the folder are refused before
    // it is called.
    EXPECT_THAT(model_paths, ElementsAre(path("throws.glb"), path("CAR.GLB")));
}

TEST_F(SceneLoading, AnObjModelLoadsThroughTheEngineReaders) {
    write_file(folder / "models/TRI.OBJ", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    write_file(folder / "s.scene", R"({"name": "s", "objects": [)" + object_json("tri", "models/TRI.OBJ") + "]}");
    Scene& s = add_loading_scene("s");
    const std::uint32_t id = s.id;
    // The engine's readers take the place of the recording loader, so the upper-case ending has to
    // be recognised all the way down to the reader that parses the file.
    ProjectLoader loader(engine_model_loader(), [](std::function<void()> body) { body(); });
    std::vector<SceneFileRequest> requests;
    requests.push_back({std::nullopt, id, path("s.scene")});
    loader.load_scenes_async(state, std::move(requests), LoadingFlag::make(false), ProgressCell::make(0.0f), "o", {});
    state.execution_queue.drain(state);
    ASSERT_EQ(state.find_scene(id)->nodes.size(), 1u);
    EXPECT_EQ(state.find_scene(id)->nodes[0].read()->name, "tri");
    EXPECT_EQ(log_count("failed to load object 'models/TRI.OBJ'"), 0u);
}

TEST_F(SceneLoading, APictureTwoModelsShareIsDecodedOnceWithItsMipChain) {
    const std::vector<std::uint8_t> png = testing_support::png_bytes(8, 8, 3);
    write_file(folder / "models/wood.png", std::string(png.begin(), png.end()));
    // Each model has its own material file, and the two have nothing in common but the picture
    // they name. Any sharing must therefore come from the picture itself.
    for (const char* model : {"crate", "table"}) {
        write_file(folder / (std::string("models/") + model + ".mtl"), "newmtl paint\nmap_Kd wood.png\n");
        write_file(folder / (std::string("models/") + model + ".obj"),
                   std::string("mtllib ") + model + ".mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl paint\nf 1 2 3\n");
    }
    write_file(folder / "s.scene", R"({"name": "s", "objects": [)" + object_json("crate", "models/crate.obj") + "," +
                                       object_json("table", "models/table.obj") + "]}");
    // These are handles, so same() asks whether two of them refer to one texture. Equal pictures
    // decoded twice would fail that check.
    std::vector<std::vector<TextureItem>> loaded;  // each model's textures, as its reader left them
    ProjectLoader loader(
        [&](const ModelLoadOptions& options) {
            auto container = engine_model_loader()(options);
            if (container) loaded.push_back(container->textures);
            return container;
        },
        [](std::function<void()> body) { body(); });
    Scene& s = add_loading_scene("s");
    std::vector<SceneFileRequest> requests;
    requests.push_back({std::nullopt, s.id, path("s.scene")});
    loader.load_scenes_async(state, std::move(requests), LoadingFlag::make(false), ProgressCell::make(0.0f), "w", {});

    // No drain is needed: the readers ran inside load_scenes_async, and the test looks only at
    // what they produced.
    ASSERT_EQ(loaded.size(), 2u);
    ASSERT_EQ(loaded[0].size(), 1u);
    ASSERT_EQ(loaded[1].size(), 1u);
    EXPECT_TRUE(loaded[1][0].same(loaded[0][0]));  // the second model reused the first one's decode
    auto texture = loaded[0][0].read();
    EXPECT_TRUE(texture->create_mipmaps);  // the project's rendering settings ask for mip levels
    // An 8x8 picture halves three times, to 4x4, 2x2 and 1x1. The full-size picture is not counted
    // among the mipmaps.
    EXPECT_EQ(texture->mipmaps.size(), 3u);  // 4, 2, 1
}

// Objects naming one model file: one parse and one picture decode for the
// job; each object its own nodes, components and materials, all sharing the
// file's texture and mesh resource.
TEST_F(SceneLoading, ObjectsNamingOneModelFileAreBuiltFromOneParse) {
    testing_support::GltfBuilder builder;
    const auto [positions, indices] = builder.triangle();
    const std::vector<std::uint8_t> png = testing_support::png_bytes(4, 4, 3);
    const int picture = builder.view(png.data(), png.size());
    // Doubled braces are how fmt writes a single one. The three plain pairs take, in order, the
    // positions, the indices and the view that holds the picture, so the arguments must keep this
    // order.
    const std::vector<std::uint8_t> glb = builder.glb(fmt::format(
        R"("scenes":[{{"nodes":[0]}}],"nodes":[{{"name":"twin body","mesh":0}}],)"
        R"("meshes":[{{"primitives":[{{"attributes":{{"POSITION":{}}},"indices":{},"material":0}}]}}],)"
        R"("materials":[{{"name":"paint","pbrMetallicRoughness":{{"baseColorTexture":{{"index":0}}}}}}],)"
        R"("textures":[{{"source":0}}],"images":[{{"bufferView":{},"mimeType":"image/png"}}])",
        positions, indices, picture));
    write_file(folder / "models/car.glb", std::string(glb.begin(), glb.end()));
    const std::vector<std::uint8_t> van_png = testing_support::png_bytes(8, 8, 3);
    write_file(folder / "models/twin_van.png", std::string(van_png.begin(), van_png.end()));
    write_file(folder / "models/van.mtl", "newmtl paint\nmap_Kd twin_van.png\n");
    write_file(folder / "models/van.obj", "mtllib van.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl paint\nf 1 2 3\n");
    write_file(folder / "s.scene", R"({"name": "s", "objects": [)" + object_json("a", "models/car.glb") + "," +
                                       object_json("b", "models/car.glb") + "," + object_json("c", "models/van.obj") +
                                       "," + object_json("d", "models/van.obj") + "]}");
    // Holds what one call of the reader returned, as handles. same() on two of them tells an
    // object that is shared from a copy with equal contents, which comparing values could not do.
    struct Lists {
        std::vector<NodeItem> nodes;
        std::vector<ComponentItem> materials;
        std::vector<TextureItem> textures;
        std::vector<MeshResourceItem> meshes;
    };
    std::vector<Lists> loaded;  // each model as its reader left it
    ProjectLoader loader(
        [&](const ModelLoadOptions& options) {
            auto container = engine_model_loader()(options);
            if (container)
                loaded.push_back({container->nodes, container->materials, container->textures, container->meshes});
            return container;
        },
        [](std::function<void()> body) { body(); });
    Scene& s = add_loading_scene("s");
    const std::uint32_t id = s.id;
    std::vector<SceneFileRequest> requests;
    requests.push_back({std::nullopt, id, path("s.scene")});
    loader.load_scenes_async(state, std::move(requests), LoadingFlag::make(false), ProgressCell::make(0.0f), "d", {});

    // The load's lines are written once for the file, not once per object.
    EXPECT_EQ(log_count("load gltf file " + path("models/car.glb")), 1u);
    EXPECT_EQ(log_count("- twin body (0) (mesh mesh)"), 1u);
    EXPECT_EQ(log_count("loading diffuse texture twin_van.png"), 1u);
    ASSERT_EQ(loaded.size(), 4u);
    // The material lookups below go through the built scene, which has its nodes only after this
    // drain.
    state.execution_queue.drain(state);
    // The readers are called in the order of the objects, so entries 0 and 1 are the glb pair and
    // 2 and 3 the obj pair. Both formats have to meet the same rules.
    for (std::size_t first : {0u, 2u}) {
        SCOPED_TRACE(first == 0 ? "glb" : "obj");
        const Lists& a = loaded[first];
        const Lists& b = loaded[first + 1];
        ASSERT_EQ(a.nodes.size(), 2u);  // the model root and the mesh node
        ASSERT_EQ(b.nodes.size(), 2u);
        // Nodes and components are paired by position, which works because both lists were made
        // from one parse and have the same order.
        for (std::size_t i = 0; i < a.nodes.size(); ++i) {
            auto x = a.nodes[i].read();
            auto y = b.nodes[i].read();
            // Ids and uuids must differ as well as the objects: both nodes end up in the same
            // scene, where a lookup by id could otherwise find the wrong one.
            EXPECT_NE(x->id, y->id);
            EXPECT_NE(x->uuid, y->uuid);
            ASSERT_EQ(x->components.size(), y->components.size());
            for (std::size_t c = 0; c < x->components.size(); ++c) {
                EXPECT_FALSE(x->components[c].same(y->components[c]));
                EXPECT_NE(x->components[c].read()->id(), y->components[c].read()->id());
                EXPECT_NE(x->components[c].read()->base().uuid, y->components[c].read()->base().uuid);
            }
        }
        ASSERT_EQ(a.materials.size(), 1u);
        ASSERT_EQ(b.materials.size(), 1u);
        EXPECT_FALSE(a.materials[0].same(b.materials[0]));
        ASSERT_EQ(a.textures.size(), 1u);
        ASSERT_EQ(b.textures.size(), 1u);
        EXPECT_TRUE(a.textures[0].same(b.textures[0]));
        ASSERT_EQ(a.meshes.size(), 1u);
        ASSERT_EQ(b.meshes.size(), 1u);
        EXPECT_TRUE(a.meshes[0].same(b.meshes[0]));

        ComponentItem a_paint = state.find_scene(id)->material_by_id(a.materials[0].read()->id());
        ComponentItem b_paint = state.find_scene(id)->material_by_id(b.materials[0].read()->id());
        ASSERT_TRUE(a_paint);
        ASSERT_TRUE(b_paint);
        // Colours a's material and compares b's colour before and after. If the two materials
        // shared their data, b would change with it. The lookup through the scene makes sure that
        // the materials under test are the ones the scene really uses.
        const glm::vec3 before = component::as<Material>(*b_paint.read())->data.base_color;
        component::as<Material>(*a_paint.write())->data.base_color = glm::vec3(1, 0, 0.5f);
        EXPECT_EQ(component::as<Material>(*b_paint.read())->data.base_color, before);
        // The copied material keeps its texture slot filled, so having its own data does not cost
        // it the shared picture.
        EXPECT_TRUE(component::as<Material>(*b_paint.read())->data.slot(TextureType::Base));
    }
}

// What a job keeps of a file ends with the last object of the scene that
// names it, and with the job.
TEST_F(SceneLoading, AParsedFileIsKeptOnlyWhileTheScenesObjectsNameIt) {
    testing_support::GltfBuilder builder;
    const auto [positions, indices] = builder.triangle();
    const std::vector<std::uint8_t> glb = builder.glb(fmt::format(
        R"("scenes":[{{"nodes":[0]}}],"nodes":[{{"mesh":0}}],)"
        R"("meshes":[{{"primitives":[{{"attributes":{{"POSITION":{}}},"indices":{}}}]}}])",
        positions, indices));
    write_file(folder / "models/car.glb", std::string(glb.begin(), glb.end()));
    // b is nested in a, so the uses within one scene are spread over two levels. Three objects
    // name the file and two parses are expected: b reuses what a parsed, and c comes after the
    // first scene has let it go.
    const std::string nested = object_json("a", "models/car.glb",
                                           R"(, "objects": [)" + object_json("b", "models/car.glb") + "]");
    write_file(folder / "one.scene", R"({"name": "one", "objects": [)" + nested + "]}");
    write_file(folder / "two.scene", R"({"name": "two", "objects": [)" + object_json("c", "models/car.glb") + "]}");
    ProjectLoader loader(engine_model_loader(), [](std::function<void()> body) { body(); });
    std::vector<SceneFileRequest> requests;
    requests.push_back({std::nullopt, add_loading_scene("one").id, path("one.scene")});
    requests.push_back({std::nullopt, add_loading_scene("two").id, path("two.scene")});
    loader.load_scenes_async(state, std::move(requests), LoadingFlag::make(false), ProgressCell::make(0.0f), "j", {});
    EXPECT_EQ(log_count("load gltf file " + path("models/car.glb")), 2u);  // once per scene
}

// Each scene load job parses the file again: what it keeps ends with the job.
TEST_F(SceneLoading, EachLoadJobParsesTheGlbAgain) {
    testing_support::GltfBuilder builder;
    const auto [positions, indices] = builder.triangle();
    const std::vector<std::uint8_t> glb = builder.glb(fmt::format(
        R"("scenes":[{{"nodes":[0]}}],"nodes":[{{"mesh":0}}],)"
        R"("meshes":[{{"primitives":[{{"attributes":{{"POSITION":{}}},"indices":{}}}]}}])",
        positions, indices));
    write_file(folder / "models/car.glb", std::string(glb.begin(), glb.end()));
    write_file(folder / "s.scene", R"({"name": "s", "objects": [)" + object_json("a", "models/car.glb") + "]}");
    ProjectLoader loader(engine_model_loader(), [](std::function<void()> body) { body(); });
    // One loader runs both jobs, so a parse kept in the loader from job to job would show as a
    // count of 1 below.
    for (const char* label : {"first", "second"}) {
        Scene& s = add_loading_scene(label);
        std::vector<SceneFileRequest> requests;
        requests.push_back({std::nullopt, s.id, path("s.scene")});
        loader.load_scenes_async(state, std::move(requests), LoadingFlag::make(false), ProgressCell::make(0.0f),
                                 label, {});
    }
    EXPECT_EQ(log_count("load gltf file " + path("models/car.glb")), 2u);
}

TEST_F(SceneLoading, ALaterSceneLoadReusesTheStoredTexturesAndSoundsAndShowsTheSceneName) {
    const std::vector<std::uint8_t> png = testing_support::png_bytes(4, 4, 3);
    write_file(folder / "models/wood.png", std::string(png.begin(), png.end()));
    write_file(folder / "models/crate.mtl", "newmtl paint\nmap_Kd wood.png\n");
    write_file(folder / "models/crate.obj", "mtllib crate.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl paint\nf 1 2 3\n");
    write_file(folder / "sounds/a.wav", "RIFF-bytes");
    write_file(folder / "late.scene", R"({"name": "late", "objects": [)" + object_json("crate", "models/crate.obj") +
                                          R"(], "sounds": [{"uuid": "snd-1", "name": "engine", "source": "sounds/a.wav"}]})");
    // Made from the same picture bytes as models/wood.png but under another path, so finding it
    // again cannot rest on the path.
    auto stored = resource_utils::load_texture(0, true, png, "wood", "elsewhere/wood.png", std::nullopt);
    ASSERT_TRUE(stored);
    state.add_texture_handle(*stored, "wood");
    // The stored sound has the uuid that the scene lists but other bytes than the file on disk.
    // Reading the file again would show in the status as a second loaded name.
    auto sound = SoundSourceItem::make("engine", state.frame_context.audio_output, std::vector<std::uint8_t>{1, 2}, "a.wav");
    sound.write()->uuid = "snd-1";
    state.add_sound_source(sound);

    std::function<void()> worker;  // held back, so the running load can be looked at
    std::vector<TextureItem> loaded;
    auto owned = std::make_unique<ProjectLoader>(
        [&](const ModelLoadOptions& options) {
            auto container = engine_model_loader()(options);
            if (container) loaded = container->textures;
            return container;
        },
        [&](std::function<void()> body) { worker = std::move(body); });
    // Moving the unique_ptr into the state hands over ownership and leaves the loader where it is,
    // so this reference stays good.
    ProjectLoader& loader = *owned;
    state.scene_loader = std::move(owned);
    Scene& late = add_loading_scene("late");
    late.load_state = Scene::NotLoaded;
    late.file = ResourceFile{path("late.scene"), {}, {}};
    const std::uint32_t id = late.id;
    // The job enters the status record before the worker has run, so the scene's name can be shown
    // from the start of the load.
    ASSERT_TRUE(state.load_scene(id));
    ASSERT_EQ(loader.status().read()->loading.size(), 1u);
    EXPECT_EQ(loader.status().read()->loading[0].second, "late");  // the scene's name, not the job's label

    ASSERT_TRUE(worker);
    worker();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_TRUE(loaded[0].same(*stored));                         // found among the stored textures
    EXPECT_THAT(loader.status().read()->loaded, ElementsAre("models/crate.obj"));  // the sound is known
    EXPECT_EQ(log_count("loading scene: late (1 scenes)"), 1u);
}

TEST_F(SceneLoading, AnUnreadableSceneReturnsToNotLoadedAndTheOthersLoad) {
    write_file(folder / "broken.scene", R"({"name": )");
    write_file(folder / "good.scene", R"({"name": "good"})");
    Scene& broken = add_loading_scene("broken");
    Scene& good = add_loading_scene("good");
    const std::uint32_t broken_id = broken.id, good_id = good.id;
    auto loader = make_loader();
    std::vector<SceneFileRequest> requests;
    requests.push_back({std::nullopt, broken_id, path("broken.scene")});
    requests.push_back({std::nullopt, good_id, path("good.scene")});
    loader.load_scenes_async(state, std::move(requests), LoadingFlag::make(false), ProgressCell::make(0.0f), "l", {});
    state.execution_queue.drain(state);
    // A failed scene must not stay in Loading. Back in NotLoaded it is as it was before the job,
    // and the failure does not reach the other scene of the same job.
    EXPECT_EQ(state.find_scene(broken_id)->load_state, Scene::NotLoaded);
    EXPECT_EQ(state.find_scene(good_id)->load_state, Scene::Loaded);
    EXPECT_THAT(state.loaded_scene_ids, ElementsAre(good_id));
    EXPECT_EQ(log_count("failed to parse scene '" + path("broken.scene") + "'"), 1u);
    // The job with a failed scene is no success.
    EXPECT_EQ(log_count("l loaded"), 0u);
    // The job's closing line counts failed scenes against all requested ones, here 1 of 2,
    // although the good scene is loaded and usable.
    EXPECT_EQ(log_count("l not loaded: 1 of 2 scenes failed"), 1u);
}

TEST_F(SceneLoading, AListedSceneWhoseFileIsMissingIsNeverReportedAsLoaded) {
    // No file of this name has been written, so the load is started and then fails in the worker.
    const std::uint32_t id = load_scene_file("arena1");
    EXPECT_EQ(state.find_scene(id)->load_state, Scene::NotLoaded);
    // The failure is told on three levels: the file with its path, the job with its count of
    // failed scenes, and the scene by name. Each line comes once.
    EXPECT_EQ(log_count("failed to load scene '" + path("arena1.scene") + "'"), 1u);
    // The failure line reads "arena1 not loaded", which does not contain this text, so the counts
    // for success and failure stay apart.
    EXPECT_EQ(log_count("scene: arena1 loaded"), 0u);
    EXPECT_EQ(log_count("scene: arena1 not loaded: 1 of 1 scenes failed"), 1u);
    EXPECT_EQ(log_count("scene: 'arena1' could not be loaded"), 1u);

    // The file now exists and the same scene is loaded under its old id: a failed load leaves
    // nothing behind that blocks another try.
    write_file(folder / "arena1.scene", R"({"name": "arena1"})");
    state.set_active_scene(id);
    ASSERT_TRUE(state.load_scene(id));
    state.execution_queue.drain(state);
    EXPECT_EQ(state.find_scene(id)->load_state, Scene::Loaded);
    EXPECT_EQ(log_count("scene: arena1 loaded"), 1u);
}

TEST_F(SceneLoading, ASoundSharedByTwoScenesIsReadOnce) {
    write_file(folder / "sounds/a.wav", "RIFF-bytes");
    const std::string scene =
        R"({"name": "x", "sounds": [{"uuid": "snd-1", "name": "engine", "source": "sounds/a.wav"},
                                   {"uuid": "snd-2", "name": "gone", "source": "sounds/missing.wav"}]})";
    Scene& one = add_loading_scene("one");
    Scene& two = add_loading_scene("two");
    std::vector<SceneFileRequest> requests;
    // Both requests carry the same sound list, so each uuid comes up twice within one job.
    requests.push_back({*SceneFile::from_json(scene), one.id, path("one.scene")});
    requests.push_back({*SceneFile::from_json(scene), two.id, path("two.scene")});
    auto loader = make_loader();
    loader.load_scenes_async(state, std::move(requests), LoadingFlag::make(false), ProgressCell::make(0.0f), "s", {});
    // The list holds each source that was tried, the missing one included, and each once although
    // two scenes name it. Hence there is also just one line about the missing file.
    EXPECT_THAT(loader.status().read()->loaded, ElementsAre("sounds/a.wav", "sounds/missing.wav"));
    EXPECT_EQ(log_count("can not load sound 'gone' (sounds/missing.wav)"), 1u);
    state.execution_queue.drain(state);
    ASSERT_EQ(state.sound_sources.size(), 1u);
    {
        auto source = state.sound_sources.begin()->second.read();
        EXPECT_EQ(source->uuid, "snd-1");
        EXPECT_EQ(source->name, "engine");
    }

    // A later load knows the stored sound by its uuid and does not read it again.
    Scene& three = add_loading_scene("three");
    std::vector<SceneFileRequest> later;
    later.push_back({*SceneFile::from_json(scene), three.id, path("three.scene")});
    loader.load_scenes_async(state, std::move(later), LoadingFlag::make(false), ProgressCell::make(0.0f), "t", {});
    // Nothing was stored for snd-2, as its file is missing, so a later load tries it again. The
    // list holds one name because no job was running when this one began, which resets the record.
    EXPECT_THAT(loader.status().read()->loaded, ElementsAre("sounds/missing.wav"));
}

// A sound the scene lists whose file decodes to nothing is told once, at the
// scene's load, with its path and the reason, and is marked as playing nothing.
TEST_F(SceneLoading, ADamagedSoundOfTheScenesListIsToldOnceAtLoad) {
    write_file(folder / "sounds/skid.wav", "RIFF-bytes");
    const std::string scene = R"({"name": "race", "sounds": [{"uuid": "snd-skid", "name": "skid_normal", "source": "sounds/skid.wav"}]})";
    for (const char* name : {"race", "race_again"}) {
        SCOPED_TRACE(name);
        // Each round makes a new loader, so the single log line cannot be owed to a loader's
        // memory. The second scene finds the source that the first one stored in the state under
        // the same uuid.
        load_parsed_scene(*SceneFile::from_json(scene), name);
        ASSERT_EQ(state.sound_sources.size(), 1u);
        EXPECT_FALSE(state.sound_sources.begin()->second.read()->damaged.empty());
    }
    // The second scene finds the stored source: still one line.
    // The path and the reason.
    EXPECT_EQ(log_count("sounds/skid.wav: sound: unsupported format - it plays nothing"), 1u);
}

// A project listing one scene file again and again (under other spellings of
// its path too) has one scene of it, read and loaded once, with one warning; a
// repeat's active flag counts for the one scene.
TEST_F(SceneLoading, ASceneListedTwiceInTheProjectIsLoadedOnce) {
    write_file(folder / "project/scenes/main.scene", R"({"name": "main"})");
    std::string listing;
    // Fifty equal entries, none marked active, followed by a 51st that reaches the same file by a
    // detour and is active. Each keeps its trailing comma because that last entry follows.
    for (int i = 0; i < 50; ++i) listing += R"({"path": "scenes/main.scene"},)";
    write_file(folder / "project/app.project", R"({"format": {"generator": "t", "version": "1"},
        "project": {"name": "Quil", "version": "2", "author": "", "description": "", "license": "", "url": "", "build": 4},
        "scenes": [)" + listing + R"({"path": "scenes/../scenes/main.scene", "active": true}]})");
    ProjectLoader loader = make_loader();
    ASSERT_TRUE(loader.open_project(state, path("project/app.project")));
    state.execution_queue.drain(state);
    ASSERT_EQ(state.scenes.size(), 1u);
    EXPECT_EQ(state.scenes[0]->name, "main");
    EXPECT_TRUE(state.scenes[0]->active);
    EXPECT_EQ(state.scenes[0]->load_state, Scene::Loaded);
    // Fifty of the 51 entries are repeats, yet the warning is given once for the file.
    EXPECT_EQ(log_count("is listed more than once in the project: loaded once"), 1u);
    EXPECT_EQ(log_count("loading editor project: Quil (1 of 1 scenes)"), 1u);
}

TEST_F(SceneLoading, OpeningAProjectRegistersItsScenesAndLoadsTheActiveOne) {
    write_file(folder / "project/scenes/main.scene", R"({"name": "main", "tags": ["level"]})");
    write_file(folder / "project/scenes/extra.scene", R"({"name": "extra"})");
    // One project covers several rules. An msaa given as text makes the rendering block fall back
    // to its defaults, while the audio and window blocks are still taken. later.scene has no file.
    // No entry is marked active, so the loader has to choose a scene itself.
    write_file(folder / "project/app.project", R"({"format": {"generator": "t", "version": "1"},
        "project": {"name": "Quil", "version": "2", "author": "", "description": "", "license": "", "url": "", "build": 4},
        "settings": {"rendering": {"msaa": "many"}, "audio": {"volume": 0.25}, "window": {"fullscreen": true}},
        "scenes": [{"path": "scenes/later.scene"}, {"path": "scenes/main.scene"}, {"path": "scenes/extra.scene"}]})");
    ProjectLoader loader = make_loader();
    ASSERT_TRUE(loader.open_project(state, path("project/app.project")));
    EXPECT_EQ(state.project.name, "Quil");
    EXPECT_EQ(state.settings.volume, 0.25f);
    EXPECT_TRUE(state.settings.fullscreen_changed);
    // The file says nothing about mouse capture, so this is the value that holds without one.
    EXPECT_EQ(state.settings.mouse_capture, MouseCaptureMode::Always);
    EXPECT_EQ(state.settings.rendering.values.msaa, 1u);  // the defaults on a GPU of one sample
    EXPECT_EQ(log_count("failed to parse rendering settings: "), 1u);
    EXPECT_EQ(log_count("1 linked scene files are not there (yet) - empty until their files exist: " +
                        path("project/scenes/later.scene")),
              1u);
    EXPECT_EQ(log_count("loading editor project: Quil (1 of 3 scenes)"), 1u);
    ASSERT_EQ(state.scenes.size(), 3u);
    EXPECT_EQ(state.scenes[0]->name, "later");
    EXPECT_EQ(state.scenes[0]->load_state, Scene::NotLoaded);
    EXPECT_TRUE(state.scenes[1]->active);  // the first scene whose file reads
    EXPECT_EQ(state.scenes[1]->tags.at("level").origin, Origin::Scene);
    EXPECT_FALSE(state.scenes[2]->active);
    // So far only the opening has been looked at: scenes registered, settings taken, one load
    // started. The active scene becomes Loaded with this drain.
    state.execution_queue.drain(state);
    EXPECT_EQ(state.scenes[1]->load_state, Scene::Loaded);
    EXPECT_EQ(state.scenes[2]->load_state, Scene::NotLoaded);  // neither active nor preloaded
}

TEST_F(SceneLoading, ASceneKeepsItsSettingsEditorViewAndSoundListAndALateFileGivesItsOwnData) {
    // The sound's file is never written, and the 7 is no camera entry. Both are there to show that
    // the scene keeps what its file lists even where it cannot be used.
    write_file(folder / "project/scenes/main.scene", R"({"name": "main", "settings": {"max_lights": 4, "gamma": 2.2},
        "editor_cameras": [{"eye": [1, 2, 3]}, 7],
        "sounds": [{"uuid": "snd-gone", "name": "gone", "source": "missing.wav"}]})");
    write_file(folder / "project/app.project", R"({"format": {"generator": "t", "version": "1"},
        "project": {"name": "Quil", "version": "2", "author": "", "description": "", "license": "", "url": "", "build": 4},
        "scenes": [{"path": "scenes/main.scene", "active": true}, {"path": "scenes/later.scene"}]})");
    auto owned = std::make_unique<ProjectLoader>(make_loader());
    ProjectLoader& loader = *owned;
    state.scene_loader = std::move(owned);
    ASSERT_TRUE(loader.open_project(state, path("project/app.project")));
    ASSERT_EQ(state.scenes.size(), 2u);
    Scene& main = *state.scenes[0];
    // Settings and editor view are in place before the queue is drained, since the opening itself
    // takes them over from the file.
    EXPECT_EQ(main.settings.max_lights, 4u);
    EXPECT_EQ(main.settings.gamma, 2.2f);
    ASSERT_NE(main.extras.get<std::string>("editor_view"), nullptr);
    // The view list is kept as compact text just as it stands in the file, so the stray 7 survives
    // too.
    EXPECT_EQ(*main.extras.get<std::string>("editor_view"), R"([{"eye":[1,2,3]},7])");
    state.execution_queue.drain(state);
    EXPECT_THAT(main.sound_uuids, ElementsAre("snd-gone"));  // listed though its file is missing

    // The second scene's file appears after the opening: its first load takes
    // the file's settings, tags and view, which the opening could not.
    // Nothing, not even a physics world, is built for it until then.
    Scene& later = *state.scenes[1];
    EXPECT_EQ(later.settings, SceneSettings{});
    EXPECT_EQ(later.physics_world, nullptr);
    EXPECT_NE(main.physics_world, nullptr);
    write_file(folder / "project/scenes/later.scene",
               R"({"name": "later", "tags": ["arena"], "settings": {"max_lights": 2}, "editor_cameras": [1],
                   "physics": {"gravity": [0, -9.81, 0], "fixed_timestep": 0.01, "max_substeps": 3,
                               "ground_plane": false, "ground_plane_y": 0}})");
    ASSERT_TRUE(state.load_scene(later.id));
    state.execution_queue.drain(state);
    EXPECT_EQ(later.load_state, Scene::Loaded);
    ASSERT_NE(later.physics_world, nullptr);
    EXPECT_EQ(later.physics_world->settings().max_substeps, 3u);
    EXPECT_TRUE(later.physics_world->periodic_node_scan);
    EXPECT_EQ(later.settings.max_lights, 2u);
    ASSERT_TRUE(later.tags.contains("arena"));
    EXPECT_EQ(later.tags.at("arena").origin, Origin::Scene);
    ASSERT_NE(later.extras.get<std::string>("editor_view"), nullptr);
    EXPECT_EQ(*later.extras.get<std::string>("editor_view"), "[1]");
    EXPECT_FALSE(later.created_before_file);
}

TEST_F(SceneLoading, ASceneOutsideTheProjectFolderIsLeftOutWithItsOwnWarning) {
    // This file does exist. It is left out because of where it lies, which is why its warning
    // differs from the one for a missing file.
    write_file(folder / "outside.scene", R"({"name": "outside"})");
    write_file(folder / "project/scenes/main.scene", R"({"name": "main"})");
    write_file(folder / "project/app.project", R"({"format": {"generator": "t", "version": "1"},
        "project": {"name": "Quil", "version": "2", "author": "", "description": "", "license": "", "url": "", "build": 4},
        "scenes": [{"path": "../outside.scene"}, {"path": "scenes/later.scene"}, {"path": "scenes/main.scene"}]})");
    ProjectLoader loader = make_loader();
    ASSERT_TRUE(loader.open_project(state, path("project/app.project")));
    EXPECT_EQ(log_count("scene file '../outside.scene' is left out: resources: name leaves its folder"), 1u);
    // Only the file that may still appear is "not there (yet)".
    EXPECT_EQ(log_count("1 linked scene files are not there (yet) - empty until their files exist: " +
                        path("project/scenes/later.scene")),
              1u);
    // A refused entry gets no scene, while a missing one does, so the later entries move up and
    // "later" is at index 0.
    ASSERT_EQ(state.scenes.size(), 2u);
    EXPECT_EQ(state.scenes[0]->name, "later");
    EXPECT_EQ(state.scenes[1]->name, "main");
}

// Scene files linked after the opening are registered as the project's own
// missing entries are: not loaded, named after the file, no physics world until
// their file loads; the ones not there are named in one warning, a file already
// linked is not linked again, and one the resources refuse is left out.
TEST_F(SceneLoading, SceneFilesLinkedAfterTheOpeningAreRegisteredAsTheProjectsOwn) {
    write_file(folder / "project/boot.scene", R"({"name": "boot"})");
    write_file(folder / "project/level.scene", R"({"name": "level", "tags": ["arena"], "settings": {"max_lights": 2}})");
    write_file(folder / "project/app.project", R"({"format": {"generator": "t", "version": "1"},
        "project": {"name": "Quil", "version": "2", "author": "", "description": "", "license": "", "url": "", "build": 4},
        "scenes": [{"path": "boot.scene", "active": true}]})");
    auto owned = std::make_unique<ProjectLoader>(make_loader());
    ProjectLoader& loader = *owned;
    state.scene_loader = std::move(owned);
    ASSERT_TRUE(loader.open_project(state, path("project/app.project")));
    state.execution_queue.drain(state);
    EXPECT_EQ(log_count("linked scene files are not there"), 0u);

    // Of the five paths, level, gone and later are added and their ids come back in the order
    // given. boot is linked already, and the path through "project/../../" leaves the folder. With
    // boot from the opening that makes 4 scenes.
    const std::vector<std::uint32_t> added = project_loader::link_scene_files(
        state, {path("project/level.scene"), path("project/gone.scene"), path("project/boot.scene"),
                path("project/../../outside.scene"), path("project/later.scene")});
    EXPECT_EQ(log_count("2 linked scene files are not there (yet) - empty until their files exist: " +
                        path("project/gone.scene") + ", " + path("project/later.scene")),
              1u);
    EXPECT_EQ(log_count("is left out: resources: name leaves its folder"), 1u);
    ASSERT_EQ(added.size(), 3u);
    ASSERT_EQ(state.scenes.size(), 4u);
    Scene& level = *state.scenes[1];
    EXPECT_EQ(level.id, added[0]);
    EXPECT_EQ(level.name, "level");
    EXPECT_EQ(state.scenes[2]->name, "gone");
    // level.scene is there to be read, but linking does not start a load or make the scene active.
    EXPECT_EQ(level.load_state, Scene::NotLoaded);
    EXPECT_FALSE(level.active);
    EXPECT_EQ(level.physics_world, nullptr);

    // Linked again (after another conversion): nothing is added and nothing warned twice.
    EXPECT_TRUE(project_loader::link_scene_files(state, {path("project/level.scene"), path("project/gone.scene")})
                    .empty());
    EXPECT_EQ(log_count("linked scene files are not there"), 1u);
    EXPECT_EQ(state.scenes.size(), 4u);

    // The linked scene loads with its file's settings and tags.
    ASSERT_TRUE(state.load_scene(level.id));
    state.execution_queue.drain(state);
    EXPECT_EQ(level.load_state, Scene::Loaded);
    EXPECT_NE(level.physics_world, nullptr);
    EXPECT_EQ(level.settings.max_lights, 2u);
    EXPECT_TRUE(level.tags.contains("arena"));
}

TEST_F(SceneLoading, AProjectWithoutScenesLeavesTheStateAlone) {
    // The two records are given as arrays, with values in place of named fields. That they are
    // understood shows in the log line below, which calls the project 'n'.
    write_file(folder / "empty.project", R"({"format": ["t", "1"], "project": ["n", "v", "a", "d", "l", "u", 1], "scenes": []})");
    state.add_scene("kept");
    ProjectLoader loader = make_loader();
    EXPECT_FALSE(loader.open_project(state, path("empty.project")));
    // This path has no file, so it fails earlier than the project above, which reads well but
    // lists no scenes. Both answer false, each with its own log line.
    EXPECT_FALSE(loader.open_project(state, path("nothing.project")));
    ASSERT_EQ(state.scenes.size(), 1u);
    // The empty project did give a name, 'n'. The state still has the name it started with, so
    // nothing is taken over before the scene list has been found usable.
    EXPECT_EQ(state.project.name, "Untitled");
    EXPECT_EQ(log_count("no scenes found in project 'n'"), 1u);
    EXPECT_EQ(log_count("failed to load project: "), 1u);
}

}  // namespace
}  // namespace tavik
