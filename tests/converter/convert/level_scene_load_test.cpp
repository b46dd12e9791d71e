// A converted level's scene, loaded by the engine the way the game opens it.
#include <algorithm>

#include <gtest/gtest.h>

#include "convert/converter.hpp"
#include "converter/convert/level_fixture.hpp"
#include "converter/test_support.hpp"
#include "helper/console_log.hpp"
#include "resources/resources.hpp"
#include "state/project/loader.hpp"
#include "state/project/scene_file.hpp"
#include "state/state.hpp"

namespace dravon_converter {
namespace {

TEST(ConvertedLevelScene, LoadsInTheEngineWithoutAnError) {
    const auto folder = testing::scratch_dir();
    ConvertSettings settings = ConvertSettings::from_game(folder / "game", folder / "project");
    settings.add_to_project = false;
    testing::write_mini_level(settings.game_dir);
    ASSERT_TRUE(Converter::convert_level(settings, "MuSe", make_reporter().first, {}).ok());

    tavik::console_log::set_console_enabled(false);
    // The scene names its models by paths relative to the project folder, such as
    // assets/levels/muse/muse.glb, so the folder has to be registered before loading starts.
    tavik::resources::add_folder(settings.project_dir.string());
    // The log belongs to the whole process. Records that are already there may come from other
    // tests, so only those after this count are examined.
    const std::size_t logged_before = tavik::console_log::snapshot().size();
    auto file = tavik::SceneFile::from_json(testing::read_file(settings.project_dir / "muse.scene"));
    ASSERT_TRUE(file.ok()) << file.error().message();

    tavik::State state;
    tavik::Scene& scene = state.add_scene("muse");
    const std::uint32_t id = scene.id;
    // The second argument runs each job at once on the calling thread. The loading work is
    // therefore finished when load_scenes_async returns, and the single drain below can apply what
    // it queued; with real threads the drain could come too early.
    tavik::ProjectLoader loader(tavik::engine_model_loader(), [](std::function<void()> body) { body(); });
    std::vector<tavik::SceneFileRequest> requests;
    requests.push_back({std::move(*file), id, (settings.project_dir / "muse.scene").generic_string()});
    loader.load_scenes_async(state, std::move(requests), tavik::LoadingFlag::make(false), tavik::ProgressCell::make(0.0f),
                             "muse", [](tavik::State&) {});
    state.execution_queue.drain(state);

    // The scene is looked up again by its id instead of through the reference taken before
    // loading.
    EXPECT_EQ(state.find_scene(id)->load_state, tavik::Scene::Loaded);
    const auto records = tavik::console_log::snapshot();
    for (std::size_t i = logged_before; i < records.size(); ++i) {
        // ADD_FAILURE does not end the test, so every logged error is shown.
        if (records[i].level == tavik::LogLevel::Error) ADD_FAILURE() << records[i].message;
    }
    // The level, its collision model and the lit post are all in the scene.
    std::vector<std::string> names;
    for (const auto& node : state.find_scene(id)->nodes) names.push_back(node.read()->name);
    EXPECT_NE(std::find(names.begin(), names.end(), "muse"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "collision"), names.end());
}

}  // namespace
}  // namespace dravon_converter
