// The sample installation converted end to end by the standard job.
#include <algorithm>
#include <map>

#include <gtest/gtest.h>

#include "convert/scene_sounds.hpp"
#include "convert/version.hpp"
#include "converter/sample/sample_conversion.hpp"
#include "core/extras_keys.hpp"
#include "helper/console_log.hpp"
#include "helper/json/file.hpp"
#include "resources/resources.hpp"
#include "state/project/loader.hpp"
#include "state/project/scene_file.hpp"
#include "state/scene/loader/node_extras_keys.hpp"
#include "state/state.hpp"

#include <glm/gtc/quaternion.hpp>

namespace dravon_converter {
namespace {

namespace fs = std::filesystem;

// The sample provokes no error: it holds every file the shared steps need.
const std::vector<std::string> expected_errors = {};
// The sample ships one music track of the fourteen.
const std::string missing_music_warning =
    "  missing: Track03.ogg, Track04.ogg, Track05.ogg, Track06.ogg, Track07.ogg, Track08.ogg, Track09.ogg, "
    "Track10.ogg, Track11.ogg, Track12.ogg, Track13.ogg, Track14.ogg, Track15.ogg";
// The sample's front end draws on no page f, so its counter keeps the old logo.
const std::string no_counter_page_warning = "  wood logo: page f missing - the old logo stays";
// Both runs are compared with this list as a whole, so the order of the two warnings counts as
// well as their text: the music warning comes before the counter one, and one extra warning fails
// the test.
const std::vector<std::string> expected_warnings = {missing_music_warning, no_counter_page_warning};

// Takes a snapshot of the project as relative path to full file content, so that two runs can be
// compared path by path. The files are read into memory at once, because a later run writes into
// the same folder.
std::map<std::string, std::string> every_output(const fs::path& project) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(project)) {
        if (!entry.is_regular_file()) continue;
        // generic_string gives forward slashes on each platform, which the comparison with
        // "assets/convert.json" needs.
        const std::string relative = fs::relative(entry.path(), project).generic_string();
        // The run record holds the run's time and duration.
        if (relative == "assets/convert.json") continue;
        files[relative] = testing::read_file(entry.path());
    }
    return files;
}

class SampleConversion : public ::testing::Test {
protected:
    // One conversion serves every test of the suite (the scratch folder is named after the first).
    void SetUp() override {
        // gtest builds a new fixture object for each test and calls SetUp on it, so the shared run
        // has to live in static members. Whichever test runs first pays for the conversion; this
        // also holds when a filter picks a single test.
        if (first_ != nullptr) return;
        folder_ = new fs::path(testing::scratch_dir());
        first_ = new testing::SampleRun(testing::convert_sample(*folder_));
    }
    // Runs once, after the last test of the suite. Setting the pointers back to null matters when
    // gtest repeats the tests in one process: SetUp would otherwise take the deleted run for a
    // finished one.
    static void TearDownTestSuite() {
        delete first_;
        delete folder_;
        first_ = nullptr;
        folder_ = nullptr;
    }
    static fs::path* folder_;
    static testing::SampleRun* first_;
};
fs::path* SampleConversion::folder_ = nullptr;
testing::SampleRun* SampleConversion::first_ = nullptr;

TEST_F(SampleConversion, ReportsOnlyTheLinesTheSampleProvokesOnPurpose) {
    // The expected list is empty, so a single error message fails here.
    EXPECT_EQ(testing::texts_of(first_->messages, MessageKind::Error), expected_errors);
    // A first run too: the levels, written before the cars, know the start car is on its way.
    EXPECT_EQ(testing::texts_of(first_->messages, MessageKind::Warning), expected_warnings);
}

TEST_F(SampleConversion, RecordsEveryLevelAndCarAndUsesTheSampleCarsAndSoundBanks) {
    EXPECT_EQ(first_->settings.start_car, "rc_sedan");
    for (const char* level : {"garden1", "toy1"}) EXPECT_TRUE(sounds::level_sound_bank(level).has_value()) << level;
    auto record = tavik::json::read_file(first_->settings.assets_dir / "convert.json");
    ASSERT_TRUE(record.ok()) << record.error().message();
    const tavik::json::Object* object = record->as_object();
    ASSERT_NE(object, nullptr);
    const tavik::json::Value* levels = object->find("levels");
    const tavik::json::Value* cars = object->find("cars");
    ASSERT_TRUE(levels != nullptr && levels->as_object() != nullptr);
    ASSERT_TRUE(cars != nullptr && cars->as_object() != nullptr);
    // The record names a level's variants with slashes, as the legacy scan does, while the scene
    // files join the same parts with underscores: "garden1/reversed" here is
    // garden1_reversed.scene in the project folder.
    for (const char* level : {"frontend", "garden1", "garden1/reversed", "garden1/mirrored", "garden1/reversed/mirrored", "toy1"}) {
        EXPECT_TRUE(levels->as_object()->contains(level)) << level;
    }
    for (const char* car : {"rc_sedan", "trolley"}) EXPECT_TRUE(cars->as_object()->contains(car)) << car;
    // Every kind of part is there at the current version: the game need not convert again.
    EXPECT_TRUE(version::has_every_kind_of_part(*object));
    EXPECT_EQ(version::oldest_asset_version(*object), version::asset_version);
}

// Loads the project's scene `name` into `state` the way the game opens a level; its id.
std::uint32_t load_scene(tavik::State& state, const fs::path& project, const std::string& name) {
    // The tests read the log through snapshot(), so they don't need its console output.
    tavik::console_log::set_console_enabled(false);
    tavik::resources::add_folder(project.string());
    const fs::path scene_path = project / (name + ".scene");
    EXPECT_TRUE(fs::exists(scene_path));
    auto file = tavik::SceneFile::from_json(testing::read_file(scene_path));
    // This is an EXPECT because the ASSERT macros return without a value and can't be used in a
    // function that returns an id. The check of file.ok() further down therefore has to stop the
    // work before *file is touched.
    EXPECT_TRUE(file.ok()) << file.error().message();
    const std::uint32_t id = state.add_scene(name).id;
    if (!file.ok()) return id;
    // The second argument is how the loader starts its work: this one calls the body at once on
    // the calling thread, so no thread has to be waited for.
    tavik::ProjectLoader loader(tavik::engine_model_loader(), [](std::function<void()> body) { body(); });
    std::vector<tavik::SceneFileRequest> requests;
    requests.push_back({std::move(*file), id, scene_path.generic_string()});
    loader.load_scenes_async(state, std::move(requests), tavik::LoadingFlag::make(false), tavik::ProgressCell::make(0.0f),
                             name, [](tavik::State&) {});
    // Work queued on the state during the load is run here, before the id is returned, so that
    // callers can check load_state straight away.
    state.execution_queue.drain(state);
    return id;
}

TEST_F(SampleConversion, EveryLevelSceneLoadsInTheEngineWithoutAnErrorOfItsOwn) {
    const fs::path project = first_->settings.project_dir;
    // These are scene names, not the level list of the legacy scan: powerup_test and physics_test
    // have a scene although the scan doesn't list them as levels.
    for (const char* name : {"frontend", "garden1", "garden1_reversed", "garden1_mirrored", "garden1_reversed_mirrored", "toy1",
                             "arena1", "powerup_test", "physics_test", "stunts"}) {
        SCOPED_TRACE(name);
        // The log is shared by all the scenes of this loop, so its length is noted before each
        // load and the check starts there. With 40 records noted, the first one looked at is index
        // 40. This relies on earlier records keeping their place in the snapshot.
        const std::size_t logged_before = tavik::console_log::snapshot().size();
        tavik::State state;
        const std::uint32_t id = load_scene(state, project, name);

        EXPECT_EQ(state.find_scene(id)->load_state, tavik::Scene::Loaded);
        const auto records = tavik::console_log::snapshot();
        for (std::size_t i = logged_before; i < records.size(); ++i) {
            if (records[i].level == tavik::LogLevel::Error) ADD_FAILURE() << records[i].message;
        }
        // The start car's vehicle controller is read with the scene.
        const tavik::Scene& loaded = *state.find_scene(id);
        // The string_view makes this a comparison of text; two const char pointers would be
        // compared by address. The front end has no car and so no controller.
        EXPECT_EQ(loaded.controllers.size(), std::string_view(name) == "frontend" ? 0u : 1u);
        EXPECT_TRUE(loaded.unread_controllers.empty());
    }
}

// The entries of the scene group named `group` ("instances", "objects").
std::vector<tavik::SceneObject> group_entries(const tavik::SceneFile& file, const std::string& group) {
    // Looks at the top level of the file and returns a copy of the first match's direct entries. A
    // missing group gives an empty list, which the callers' size checks turn into a failure.
    for (const auto& object : file.objects) {
        if (object.name == group) return object.objects;
    }
    return {};
}

// Every key the converter writes for instances and moving objects reaches the
// loaded nodes: the scene entry's keys and the model's node extras.
TEST_F(SampleConversion, InstancesAndMovingObjectsReadBackWithTheKeysTheConverterWrote) {
    const fs::path project = first_->settings.project_dir;
    auto file = tavik::SceneFile::from_json(testing::read_file(project / "garden1.scene"));
    ASSERT_TRUE(file.ok()) << file.error().message();
    const auto instances = group_entries(*file, "instances");
    std::vector<tavik::SceneObject> moving;
    for (const auto& entry : group_entries(*file, "objects")) {
        if (std::find(entry.tags.begin(), entry.tags.end(), dravon_extras::animated) != entry.tags.end())
            moving.push_back(entry);
    }
    // The exact counts also guard the loops below, which would pass without checking a thing if
    // the lists were empty.
    ASSERT_EQ(instances.size(), 2u);
    ASSERT_EQ(moving.size(), 2u);  // the spinning barrel and the circling plane

    tavik::State state;
    const std::uint32_t id = load_scene(state, project, "garden1");
    const tavik::Scene& scene = *state.find_scene(id);
    ASSERT_EQ(scene.load_state, tavik::Scene::Loaded);
    std::map<std::string, tavik::NodeItem> nodes;
    // Nodes are looked up by the name of their scene entry. emplace keeps the first node when a
    // name comes twice.
    for (const auto& node : tavik::Scene::collect_nodes_recursive(scene.nodes)) nodes.emplace(node.read()->name, node);
    const auto node_of = [&](const tavik::SceneObject& entry) -> const tavik::Node* {
        const auto found = nodes.find(entry.name);
        return found == nodes.end() ? nullptr : &*found->second.read();
    };
    // A node's rotation as its transform holds it.
    const auto rotation_of = [](const tavik::Node& node) {
        // Normalizing the three axes takes the scale out, since quat_cast expects a pure rotation:
        // an axis (2, 0, 0) of a node scaled by two becomes (1, 0, 0).
        const glm::mat3 rows(node.local_transform().first);
        return glm::quat_cast(glm::mat3(glm::normalize(rows[0]), glm::normalize(rows[1]), glm::normalize(rows[2])));
    };

    for (const auto& entry : instances) {
        SCOPED_TRACE(entry.name);
        const tavik::Node* node = node_of(entry);
        ASSERT_NE(node, nullptr);
        ASSERT_TRUE(entry.rotation_quat.has_value());
        // A quaternion and its negative are the same rotation, hence the abs. The dot product of
        // unit quaternions is the cosine of half the angle between them, so 1e-4 lets through a
        // difference of about 1.6 degrees.
        EXPECT_NEAR(std::abs(glm::dot(rotation_of(*node), *entry.rotation_quat)), 1.0f, 1e-4f);
        EXPECT_EQ(node->settings.collision, entry.options.settings.collision);
        EXPECT_NE(node->extras.get<std::int64_t>(dravon_extras::fin_flags), nullptr);
        // The model's hidden collision: invisible, with the surface's friction.
        bool hidden_collision = false;
        // The search goes through all depths below the node, and the flag makes a model without
        // any collision node fail instead of skipping the checks.
        for (const auto& child : tavik::Scene::collect_nodes_recursive(node->children)) {
            const auto c = child.read();
            if (!c->name.starts_with("collision_")) continue;
            hidden_collision = true;
            EXPECT_FALSE(c->settings.visible) << c->name;
            EXPECT_FALSE(c->settings.camera_collision) << c->name;
            EXPECT_NE(c->extras.get<double>(std::string(tavik::node_extras_keys::friction)), nullptr) << c->name;
        }
        EXPECT_TRUE(hidden_collision);
    }
    for (const auto& entry : moving) {
        SCOPED_TRACE(entry.name);
        const tavik::Node* node = node_of(entry);
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(node->tags.contains(dravon_extras::animated));
        EXPECT_TRUE(node->settings.collision);
        EXPECT_NE(node->extras.get<double>(dravon_extras::scale), nullptr);
        // The motion's root moves by its animation: a kinematic body.
        bool kinematic = false;
        for (const auto& child : tavik::Scene::collect_nodes_recursive(node->children)) {
            kinematic |= child.read()->settings.physics.body_type == tavik::BodyType::Kinematic;
        }
        EXPECT_TRUE(kinematic);
        // A moving object may have no rotation in its entry, and is then not compared; for the
        // instances above a rotation is required.
        if (entry.rotation_quat) {
            EXPECT_NEAR(std::abs(glm::dot(rotation_of(*node), *entry.rotation_quat)), 1.0f, 1e-4f);
        }
    }
}

TEST_F(SampleConversion, ASecondRunConvertsNoSoundAgainAndWritesTheSameFiles) {
    // Has to be taken before the second run, which writes into the same project folder.
    const auto before = every_output(first_->settings.project_dir);
    const auto second = testing::convert_sample(*folder_);
    const auto lines = testing::texts(second.messages);
    // The count in front of "wav files" is left open, but the zero must follow the colon directly:
    // "wav files: 10 converted" doesn't match.
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& line) {
                               return line.find(" wav files: 0 converted") != std::string::npos;
                           }),
              lines.end());
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& line) { return line.starts_with("  0 tracks copied, 1 already there"); }),
              lines.end());
    EXPECT_EQ(testing::texts_of(second.messages, MessageKind::Warning), expected_warnings);

    const auto after = every_output(first_->settings.project_dir);
    // Equal sizes together with each earlier path being found again prove that both runs wrote the
    // same set of paths, with none added.
    ASSERT_EQ(before.size(), after.size());
    for (const auto& [path, bytes] : before) {
        const auto found = after.find(path);
        ASSERT_NE(found, after.end()) << path;
        // Comparing inside EXPECT_TRUE keeps the file contents, many of them binary, out of a
        // failure message; the path is printed instead.
        EXPECT_TRUE(found->second == bytes) << path;
    }
}

}  // namespace
}  // namespace dravon_converter
