// The sample installation converted end to end by the standard job.
#include <algorithm>
#include <map>

#include <gtest/gtest.h>

#include "convert/scene_sounds.hpp"
#include "convert/version.hpp"
#include "converter/sample/sample_conversion.hpp"
#include "helper/console_log.hpp"
#include "helper/json/file.hpp"
#include "resources/resources.hpp"
#include "state/project/loader.hpp"
#include "state/project/scene_file.hpp"
#include "state/state.hpp"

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
const std::vector<std::string> expected_warnings = {missing_music_warning, no_counter_page_warning};

std::map<std::string, std::string> every_output(const fs::path& project) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(project)) {
        if (!entry.is_regular_file()) continue;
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
        if (first_ != nullptr) return;
        folder_ = new fs::path(testing::scratch_dir());
        first_ = new testing::SampleRun(testing::convert_sample(*folder_));
    }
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
    for (const char* level : {"frontend", "garden1", "garden1/reversed", "garden1/mirrored", "garden1/reversed/mirrored", "toy1"}) {
        EXPECT_TRUE(levels->as_object()->contains(level)) << level;
    }
    for (const char* car : {"rc_sedan", "trolley"}) EXPECT_TRUE(cars->as_object()->contains(car)) << car;
    // Every kind of part is there at the current version: the game need not convert again.
    EXPECT_TRUE(version::has_every_kind_of_part(*object));
    EXPECT_EQ(version::oldest_asset_version(*object), version::asset_version);
}

TEST_F(SampleConversion, EveryLevelSceneLoadsInTheEngineWithoutAnErrorOfItsOwn) {
    const fs::path project = first_->settings.project_dir;
    tavik::console_log::set_console_enabled(false);
    tavik::resources::add_folder(project.string());
    for (const char* name : {"frontend", "garden1", "garden1_reversed", "garden1_mirrored", "garden1_reversed_mirrored", "toy1"}) {
        SCOPED_TRACE(name);
        const fs::path scene_path = project / (std::string(name) + ".scene");
        ASSERT_TRUE(fs::exists(scene_path));
        const std::size_t logged_before = tavik::console_log::snapshot().size();
        auto file = tavik::SceneFile::from_json(testing::read_file(scene_path));
        ASSERT_TRUE(file.ok()) << file.error().message();

        tavik::State state;
        const std::uint32_t id = state.add_scene(name).id;
        tavik::ProjectLoader loader(tavik::engine_model_loader(), [](std::function<void()> body) { body(); });
        std::vector<tavik::SceneFileRequest> requests;
        requests.push_back({std::move(*file), id, scene_path.generic_string()});
        loader.load_scenes_async(state, std::move(requests), tavik::LoadingFlag::make(false),
                                 tavik::ProgressCell::make(0.0f), name, [](tavik::State&) {});
        state.execution_queue.drain(state);

        EXPECT_EQ(state.find_scene(id)->load_state, tavik::Scene::Loaded);
        const auto records = tavik::console_log::snapshot();
        for (std::size_t i = logged_before; i < records.size(); ++i) {
            if (records[i].level == tavik::LogLevel::Error) ADD_FAILURE() << records[i].message;
        }
        // The start car's vehicle controller is read with the scene.
        const tavik::Scene& loaded = *state.find_scene(id);
        EXPECT_EQ(loaded.controllers.size(), std::string_view(name) == "frontend" ? 0u : 1u);
        EXPECT_TRUE(loaded.unread_controllers.empty());
    }
}

TEST_F(SampleConversion, ASecondRunConvertsNoSoundAgainAndWritesTheSameFiles) {
    const auto before = every_output(first_->settings.project_dir);
    const auto second = testing::convert_sample(*folder_);
    const auto lines = testing::texts(second.messages);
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
    ASSERT_EQ(before.size(), after.size());
    for (const auto& [path, bytes] : before) {
        const auto found = after.find(path);
        ASSERT_NE(found, after.end()) << path;
        EXPECT_TRUE(found->second == bytes) << path;
    }
}

}  // namespace
}  // namespace dravon_converter
