#pragma once
// The first-run setup: at every start it checks the converted files; when they
// are missing, too old or incomplete it finds the legacy game (Steam, a folder
// the player chooses, the community download or the game's own sample), runs
// the converter on a worker thread while the screen shows its progress, and
// hands over to the converted front-end scene. The App owns it while it runs.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/game_folder.hpp"
#include "interface/engine.hpp"
#include "setup/setup_services.hpp"
#include "setup/setup_signals.hpp"
#include "setup/setup_state.hpp"

namespace tavik_quil::setup {

// The user data folder the converted files go to when the project folder is read only.
inline constexpr std::string_view user_data_name = dravon_converter::game_folder::user_data_name;
// The start of the error message when neither the project folder nor the user data folder takes the files.
inline constexpr std::string_view write_error_start = "Can not write into ";
inline constexpr std::string_view folder_dialog_title = "Choose the Dravon folder";

// The answer of the folder dialog, which runs on a thread of its own so that
// the frames go on while it is open.
struct FolderDialogAnswer {
    std::mutex mutex;
    std::optional<FolderChoice> choice;  // none while the dialog is open
};

class Setup {
public:
    // `project_folder`: the open project's folder as given ("project" for the shipped one).
    Setup(std::uint32_t boot_scene, std::string project_folder, SetupServices services);
    ~Setup();
    Setup(const Setup&) = delete;
    Setup& operator=(const Setup&) = delete;

    // One frame of the state machine. The answer is the front-end scene to
    // start at once when the setup has ended.
    std::optional<std::uint32_t> update(tavik::Engine& engine, const SetupSignals& signals);

    // A button clicked with the mouse, taken by the next update.
    void click(SetupAction action) { pending_action_ = action; }
    // The screen drew a frame of the current state.
    void count_frame();

    const SetupState& state() const { return state_; }
    std::vector<SetupButton> buttons() const;
    std::size_t selected() const { return selected_; }
    const std::string& reason() const { return reason_; }
    const std::filesystem::path& project_path() const { return project_path_; }
    const std::optional<std::filesystem::path>& output_folder() const { return output_folder_; }
    // True while the game's own sample installation is the source being converted.
    bool converting_sample() const { return sample_folder_.has_value(); }
    std::optional<std::uint32_t> frontend_scene() const { return frontend_scene_; }
    std::uint32_t boot_scene() const { return boot_scene_; }
    const dravon_converter::DownloadSettings& download_settings() const { return services_.download_settings; }
    // True while the folder dialog is open; the screen says so and offers no buttons.
    bool folder_dialog_open() const { return folder_dialog_ != nullptr; }
    // The path typed so far while the screen asks for the folder; none otherwise.
    const std::optional<std::string>& folder_entry() const { return folder_entry_; }
    // True while the screen asks whether to quit (Quit, or a back key where it would quit).
    bool quit_asked() const { return quit_asked_; }
    // True once after the pictures must be (re)loaded: at the start and whenever the output folder changed.
    bool take_pictures_stale() { return std::exchange(pictures_stale_, false); }

private:
    void enter(SetupState state);
    void enter_error(std::string message);
    SetupAction chosen_action(const SetupSignals& signals);
    void step_folder_entry(const SetupSignals& signals);
    void step_quit_question(tavik::Engine& engine, SetupAction action);

    // setup_start.cpp
    std::optional<std::uint32_t> check_start(tavik::Engine& engine);
    void use_user_data_folder(const std::filesystem::path& data_folder, const std::filesystem::path& candidate);

    // setup_sources.cpp
    void look_for_steam(std::string came_back_for = {});
    void choose_folder();
    void step_folder_dialog();
    void take_folder(const std::filesystem::path& folder);
    void play_sample();
    void start_download();
    void step_download(DownloadingState& downloading);

    // setup_conversion.cpp
    void start_conversion(const std::filesystem::path& folder);
    std::optional<std::uint32_t> step_conversion(tavik::Engine& engine, ConvertingState& converting);
    std::optional<std::uint32_t> enter_frontend(tavik::Engine& engine);
    // Writes the job's lines to <output>/assets/<name>; the path as logged.
    std::string write_job_log(const SetupJob& job, std::string_view name) const;
    void remove_sample();

    SetupServices services_;
    SetupState state_;
    std::string project_folder_;
    std::filesystem::path project_path_;
    std::string reason_;
    std::optional<std::filesystem::path> output_folder_;
    std::optional<std::uint32_t> frontend_scene_;
    std::size_t selected_ = 0;
    std::uint32_t boot_scene_ = 0;
    std::uint32_t frames_in_state_ = 0;
    SetupAction pending_action_ = SetupAction::None;
    bool pictures_stale_ = true;
    bool quit_asked_ = false;
    std::optional<std::string> folder_entry_;
    std::shared_ptr<FolderDialogAnswer> folder_dialog_;
    // The sample installation being converted; removed when its job ends.
    std::optional<std::filesystem::path> sample_folder_;
};

}  // namespace tavik_quil::setup
