#pragma once
// The converted sample's front end in a started engine, for the tests that
// read its pictures back from screenshots: the test works in a scratch folder
// that also keeps the App's save (never the user's), and the front-end scene
// is loaded into the started engine and made active.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "app/app.hpp"
#include "engine/helper/scoped_environment.hpp"
#include "engine/helper/scratch_folder.hpp"
#include "engine/interface/started_shell.hpp"
#include "game/race/garden_level.hpp"
#include "menu/menu_pages.hpp"
#include "objects/dinky.hpp"

namespace tavik_quil::testing {

class FrontEndPicture : public GardenLevel {
protected:
    explicit FrontEndPicture(std::string name) : name_(std::move(name)) {}

    void SetUp() override {
        GardenLevel::SetUp();
        folder = tavik::testing_support::scratch_folder(name_);
        working_.emplace(folder);
        user_data_.emplace("TAVIK_USER_DATA_DIR", (folder / "user").c_str());
    }
    void TearDown() override {
        if (logo_folder_) tavik::resources::remove_folder(logo_folder_->string());
        logo_folder_.reset();
        user_data_.reset();
        working_.reset();
        GardenLevel::TearDown();
    }

    // The scene's id; 0 (with a failure) when its file does not read.
    std::uint32_t load_front_end(tavik::Engine& shell_engine) {
        const auto path = project() / "frontend.scene";
        auto file = tavik::SceneFile::from_json(dravon_converter::testing::read_file(path));
        EXPECT_TRUE(file.ok());
        if (!file.ok()) return 0;
        const tavik::Shared<tavik::State>& shell_state = shell_engine.state();
        const std::uint32_t id = shell_state.write()->add_scene("frontend").id;
        auto s = shell_state.write();
        tavik::ProjectLoader loader(tavik::engine_model_loader(), [](std::function<void()> body) { body(); });
        std::vector<tavik::SceneFileRequest> requests;
        requests.push_back({std::move(*file), id, path.generic_string()});
        loader.load_scenes_async(*s, std::move(requests), tavik::LoadingFlag::make(false),
                                 tavik::ProgressCell::make(0.0f), "frontend", [](tavik::State&) {});
        s->execution_queue.drain(*s);
        s->find_scene(id)->active = true;
        return id;
    }

    // The logo from the shipped project folder `shipped` (the source tree's), found through a
    // resource folder of its own until the test ends. Only the logo is taken from there: a game
    // started from the source tree converts into that folder, and its files (the project's own
    // font among them) would stand in front of the sample's.
    void add_shipped_logo(const std::filesystem::path& shipped) {
        logo_folder_ = folder / "logo";
        std::filesystem::create_directories(*logo_folder_);
        std::filesystem::copy_file(shipped / menu::logo_file, *logo_folder_ / menu::logo_file,
                                   std::filesystem::copy_options::overwrite_existing);
        tavik::resources::add_folder(logo_folder_->string());
    }

    // The game's own App, made by its factory in the shell's first frame on the
    // loaded front end; none when that frame made no App with a front end.
    static app::App* started_game(tavik::testing_support::StartedShell& shell) {
        shell.app->frame_step();
        // The shell hands its game out read-only; these tests set out the screens they draw.
        auto* made = dynamic_cast<const app::App*>(shell.app->game_app());
        if (made == nullptr || !made->screens.frontend) return nullptr;
        return const_cast<app::App*>(made);
    }

    // The wind-up car roams the front end from the first menu frame on: a test
    // that compares two frames takes it away, so that only what it changed differs.
    static void stop_the_wind_up_car(app::App& game, tavik::Engine& engine) {
        if (!game.screens.frontend || !game.screens.frontend->dinky) return;
        game.screens.frontend->dinky->remove(engine);
        game.screens.frontend->dinky.reset();
    }

    std::filesystem::path folder;

private:
    std::string name_;
    std::optional<tavik::testing_support::WorkingFolder> working_;
    std::optional<tavik::testing_support::ScopedEnvironment> user_data_;
    std::optional<std::filesystem::path> logo_folder_;
};

}  // namespace tavik_quil::testing
