// The setup's frame: the action of the frame from the mouse or the keys, then
// the step of the current state. The start-up check, the sources and the
// conversion live in files of their own.
#include "setup/setup.hpp"

#include <atomic>
#include <limits>
#include <memory>

#include "helper/console_log.hpp"
#include "resources/resources.hpp"

namespace tavik_quil::setup {

namespace {

// An empty folder text stands for the current folder; a relative one is found like every resource.
std::filesystem::path resolved_project_path(const std::string& project_folder) {
    const std::string folder = project_folder.empty() ? std::string(".") : project_folder;
    if (std::filesystem::path(folder).is_absolute()) return folder;
    tavik::Result<std::string> resolved = tavik::resources::resolve_path(folder);
    return resolved ? std::filesystem::path(*resolved) : std::filesystem::path(folder);
}

}  // namespace

Setup::Setup(std::uint32_t boot_scene, std::string project_folder, SetupServices services)
    : services_(std::move(services)), project_folder_(std::move(project_folder)), boot_scene_(boot_scene) {
    tavik::log_info(log_target, "setup: project folder {}", project_folder_);
    project_path_ = resolved_project_path(project_folder_);
    // A flag of its own, so that the end of this setup stops only its own download.
    services_.download_settings.cancel = std::make_shared<std::atomic<bool>>(false);
}

Setup::~Setup() {
    // A download still running stops at its next chunk; a conversion runs to its end.
    services_.download_settings.cancel->store(true);
    remove_sample();
}

std::vector<SetupButton> Setup::buttons() const {
    if (folder_entry_ || folder_dialog_) return {};
    if (quit_asked_) return {{"Yes", SetupAction::Quit}, {"No", SetupAction::Back}};
    return buttons_for(state_, {!services_.download_settings.server_host.empty()});
}

void Setup::count_frame() {
    if (frames_in_state_ < std::numeric_limits<std::uint32_t>::max()) ++frames_in_state_;
}

void Setup::enter(SetupState state) {
    state_ = std::move(state);
    quit_asked_ = false;
    frames_in_state_ = 0;
    selected_ = 0;
}

void Setup::enter_error(std::string message) { enter(ErrorState{std::move(message)}); }

SetupAction Setup::chosen_action(const SetupSignals& signals) {
    const SetupAction clicked = std::exchange(pending_action_, SetupAction::None);
    if (clicked != SetupAction::None) return clicked;
    const std::vector<SetupButton> shown = buttons();
    if (shown.empty()) return SetupAction::None;
    if (signals.previous) selected_ = move_selection(shown, selected_, -1);
    if (signals.next) selected_ = move_selection(shown, selected_, +1);
    if (selected_ >= shown.size()) selected_ = 0;
    if (signals.confirm || signals.space) return shown[selected_].enabled ? shown[selected_].action : SetupAction::None;
    if (signals.back()) return SetupAction::Quit;
    return SetupAction::None;
}

void Setup::step_folder_entry(const SetupSignals& signals) {
    std::string& entry = *folder_entry_;
    if (signals.cancel) {
        folder_entry_.reset();
        tavik::log_info(log_target, "setup: no folder chosen");
        look_for_steam();
        return;
    }
    if (signals.erase && !entry.empty()) entry.pop_back();
    entry += signals.typed;
    if (signals.space) entry.push_back(' ');
    if (signals.confirm && !entry.empty()) {
        const std::filesystem::path folder(entry);
        folder_entry_.reset();
        take_folder(folder);
    }
}

void Setup::step_quit_question(tavik::Engine& engine, SetupAction action) {
    if (action == SetupAction::Quit) {
        engine.request_quit();
    } else if (action == SetupAction::Back) {
        quit_asked_ = false;
        selected_ = 0;
    }
}

std::optional<std::uint32_t> Setup::update(tavik::Engine& engine, const SetupSignals& signals) {
    if (folder_entry_) {
        step_folder_entry(signals);
        return std::nullopt;
    }
    if (folder_dialog_) {
        // The screen waits for the dialog; what was clicked meanwhile is not kept.
        pending_action_ = SetupAction::None;
        step_folder_dialog();
        return std::nullopt;
    }
    if (quit_asked_) {
        // A back key answers No, so that no key pressed once too often ends the game.
        SetupSignals keys = signals;
        keys.erase = keys.cancel = false;
        const SetupAction answer = chosen_action(keys);
        step_quit_question(engine, answer == SetupAction::None && signals.back() ? SetupAction::Back : answer);
        return std::nullopt;
    }
    const SetupAction action = chosen_action(signals);
    if (action == SetupAction::Quit && !std::holds_alternative<DownloadNoticeState>(state_)) {
        quit_asked_ = true;
        selected_ = 1;  // No first: a stray Enter does not end the game
        return std::nullopt;
    }
    if (action == SetupAction::PlaySample) {
        play_sample();
        return std::nullopt;
    }
    if (std::holds_alternative<StartState>(state_)) return check_start(engine);
    if (const auto* choose = std::get_if<ChooseSourceState>(&state_)) {
        if (action == SetupAction::SteamFiles) {
            if (choose->steam_folder) {
                start_conversion(*choose->steam_folder);
            } else {
                tavik::log_warning(log_target, "setup: Dravon not found in Steam - asking for the folder");
                enter(NotFoundState{});
            }
        } else if (action == SetupAction::Download) {
            enter(DownloadNoticeState{});
        }
    } else if (std::holds_alternative<DownloadNoticeState>(state_)) {
        if (action == SetupAction::Back || action == SetupAction::Quit) look_for_steam();
        if (action == SetupAction::AgreeDownload) start_download();
    } else if (auto* downloading = std::get_if<DownloadingState>(&state_)) {
        step_download(*downloading);
    } else if (const auto* not_found = std::get_if<NotFoundState>(&state_)) {
        if (action == SetupAction::Back) {
            look_for_steam();
        } else if (action == SetupAction::ChooseFolder) {
            choose_folder();
        } else if (not_found->message.empty() && frames_in_state_ > 1) {
            // Once the screen has been shown, the folder is asked for by itself.
            choose_folder();
        }
    } else if (auto* converting = std::get_if<ConvertingState>(&state_)) {
        return step_conversion(engine, *converting);
    } else if (std::holds_alternative<ErrorState>(state_)) {
        if (action == SetupAction::ChooseFolder) choose_folder();
        if (action == SetupAction::TryAgain) enter(StartState{});
        if (action == SetupAction::Back) look_for_steam();
    }
    return std::nullopt;
}

}  // namespace tavik_quil::setup
