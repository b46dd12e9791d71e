#pragma once
// A setup over a headless engine and real folders: a scratch root that is a
// resource folder, the project folder "proj" in it, the user data folder
// (TAVIK_USER_DATA_DIR) beside it, a state with the project's scenes, and
// scripted stand-ins for the Steam lookup, the folder dialog, the download and
// the converter.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "engine/helper/scratch_folder.hpp"
#include "game/setup/convert_record.hpp"
#include "helper/console_log.hpp"
#include "interface/engine.hpp"
#include "resources/resources.hpp"
#include "sample/sample_installation.hpp"
#include "setup/setup.hpp"
#include "state/state.hpp"

namespace tavik_quil::testing {

using dravon_converter::ConversionLists;
using dravon_converter::ConvertSettings;
using dravon_converter::MessageKind;
using dravon_converter::Reporter;
using dravon_converter::ReportFinished;
using dravon_converter::ReportLine;
using setup::FolderChoice;

inline void write_text(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// What the scripted converter did and does.
struct ScriptedWork {
    std::mutex mutex;
    std::optional<ConvertSettings> settings;  // of the last conversion
    ConversionLists lists;
    std::shared_ptr<std::atomic<bool>> download_cancel;  // of the last download
};

class SetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        tavik::console_log::set_console_enabled(false);
        root = tavik::testing_support::scratch_folder("setup");
        project = root / "proj";
        std::filesystem::create_directories(project);
        user_data = root / "user" / "tavik-quil";
        std::filesystem::create_directories(user_data);
        if (const char* old = std::getenv(variable)) old_user_data = old;
        setenv(variable, (root / "user").c_str(), 1);
        tavik::resources::add_folder(root.string());
        // The project file the scenes' paths start from, as the engine opened it.
        state.write()->project_path = "proj/app.project";
        services = scripted_services();
    }
    void TearDown() override {
        tavik::resources::remove_folder(user_data.string());
        tavik::resources::remove_folder(root.string());
        if (old_user_data) {
            setenv(variable, old_user_data->c_str(), 1);
        } else {
            unsetenv(variable);
        }
        tavik::console_log::set_console_enabled(true);
    }

    // The user data folder can not be made: its base is a file.
    void remove_user_data_folder() {
        write_text(root / "no-folder", "a file");
        setenv(variable, (root / "no-folder" / "below").c_str(), 1);
    }

    // The project's scene of that name, its file "proj/<name>.scene".
    std::uint32_t add_scene(const std::string& name, bool loaded = false) {
        auto s = state.write();
        tavik::Scene& scene = s->add_scene(name);
        scene.file = tavik::ResourceFile{"proj/" + name + ".scene", {}, {}};
        scene.load_state = loaded ? tavik::Scene::Loaded : tavik::Scene::NotLoaded;
        return scene.id;
    }

    // A legacy installation (the game's sample) under the root.
    std::filesystem::path legacy_folder(const std::string& name = "legacy") {
        const auto folder = root / name;
        if (!std::filesystem::exists(folder)) {
            EXPECT_TRUE(dravon_converter::sample::write_installation(folder).ok());
        }
        return folder;
    }

    // The converted files of a finished conversion, as far as the setup looks at them:
    // the scenes of the record's levels among them.
    static void write_converted(const std::filesystem::path& output) {
        for (const char* name : {"frontend", "cars", "garden1", "garden1_reversed", "toy1"})
            write_text(output / (std::string(name) + ".scene"),
                       fmt::format(R"({{"name": "{}", "objects": []}})", name));
        write_text(output / "assets" / "convert.json", convert_record({}));
        write_text(output / "assets" / "levels" / "garden1" / "garden1.glb", empty_glb());
        write_text(output / "assets" / "levels" / "toy1" / "toy1.glb", empty_glb());
    }

    // Stand-ins that find no Steam game, answer the dialog from `folder_choices`,
    // and convert by writing the converted files and reporting two lines.
    setup::SetupServices scripted_services() {
        setup::SetupServices scripted;
        scripted.find_steam_game = [this] { return steam_folder; };
        // The dialog answers on a thread of its own, which may outlast the test: it keeps its script.
        scripted.choose_folder = [script = dialog_script](std::string_view title) {
            EXPECT_EQ(title, "Choose the Dravon folder");
            const std::lock_guard lock(script->mutex);
            ++script->count;
            if (script->choices.empty()) return FolderChoice{FolderChoice::Kind::Cancelled, {}};
            FolderChoice choice = script->choices.front();
            script->choices.erase(script->choices.begin());
            return choice;
        };
        // The workers take copies of what they use as they start: they may end after the test.
        scripted.convert = [this](ConvertSettings settings, ConversionLists lists, Reporter reporter) {
            const std::shared_ptr<ScriptedWork> record = work;
            const auto body = converter_body;
            {
                std::lock_guard lock(record->mutex);
                record->settings = settings;
                record->lists = lists;
            }
            body(settings, reporter);
        };
        scripted.download = [this](std::filesystem::path target, dravon_converter::DownloadSettings settings,
                                   Reporter reporter) {
            const std::shared_ptr<ScriptedWork> record = work;
            const auto body = download_body;
            EXPECT_EQ(settings.server_host, "downloads.example");
            {
                std::lock_guard lock(record->mutex);
                record->download_cancel = settings.cancel;
            }
            body(target, reporter);
        };
        scripted.write_sample = [this]() -> tavik::Result<std::filesystem::path> { return legacy_folder("sample"); };
        return scripted;
    }

    setup::Setup make_setup(std::string project_folder = "proj") {
        return setup::Setup(boot, std::move(project_folder), services);
    }

    // One frame: the state machine, then a drawn frame.
    std::optional<std::uint32_t> frame(setup::Setup& setup, const setup::SetupSignals& signals = {}) {
        const std::optional<std::uint32_t> ended = setup.update(engine, signals);
        setup.count_frame();
        return ended;
    }

    // Frames until the setup has left a job's state (or a minute passed); the last answer.
    std::optional<std::uint32_t> run_job(setup::Setup& setup) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        std::optional<std::uint32_t> ended;
        while (std::holds_alternative<setup::ConvertingState>(setup.state()) ||
               std::holds_alternative<setup::DownloadingState>(setup.state())) {
            if (std::chrono::steady_clock::now() > until) {
                ADD_FAILURE() << "the job did not end";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ended = frame(setup);
        }
        return ended;
    }

    // Frames until the folder dialog, which runs beside the frames, has answered (or a minute passed).
    void answer_dialog(setup::Setup& setup) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (setup.folder_dialog_open()) {
            if (std::chrono::steady_clock::now() > until) {
                ADD_FAILURE() << "the folder dialog did not answer";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            frame(setup);
        }
    }

    static setup::SetupSignals pressed(bool setup::SetupSignals::*key) {
        setup::SetupSignals signals;
        signals.*key = true;
        return signals;
    }

    std::filesystem::path root;
    std::filesystem::path project;
    std::filesystem::path user_data;
    tavik::Shared<tavik::State> state = tavik::Shared<tavik::State>::make(tavik::AudioOutputHandle::make());
    tavik::Engine engine{state};
    std::uint32_t boot = add_boot();

    std::optional<std::filesystem::path> steam_folder;
    // The folder dialog's answers in turn (then Cancelled), and how often it opened.
    struct DialogScript {
        std::mutex mutex;
        std::vector<FolderChoice> choices;
        std::atomic<int> count = 0;
    };
    std::shared_ptr<DialogScript> dialog_script = std::make_shared<DialogScript>();
    std::vector<FolderChoice>& folder_choices = dialog_script->choices;  // set before the dialog opens
    std::atomic<int>& dialogs = dialog_script->count;
    std::shared_ptr<ScriptedWork> work = std::make_shared<ScriptedWork>();
    std::function<void(const ConvertSettings&, const Reporter&)> converter_body =
        [](const ConvertSettings& settings, const Reporter& reporter) {
            write_converted(settings.project_dir);
            reporter.send(ReportLine{"Shared files", MessageKind::Title});
            reporter.send(ReportLine{"no skybox", MessageKind::Warning});
            reporter.send(ReportFinished{});
        };
    std::function<void(const std::filesystem::path&, const Reporter&)> download_body =
        [](const std::filesystem::path&, const Reporter& reporter) { reporter.send(ReportFinished{}); };
    setup::SetupServices services;

private:
    std::uint32_t add_boot() {
        auto s = state.write();
        tavik::Scene& scene = s->add_scene("boot");
        scene.active = true;
        return scene.id;
    }

    static constexpr const char* variable = "TAVIK_USER_DATA_DIR";
    std::optional<std::string> old_user_data;
};

}  // namespace tavik_quil::testing
