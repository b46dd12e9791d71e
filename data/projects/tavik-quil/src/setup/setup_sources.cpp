// Where the legacy files come from: the Steam library, a folder the player
// chooses, the community download or the game's own sample installation.
#include <fmt/format.h>

#include "convert/legacy_scan.hpp"
#include "download/packs.hpp"
#include "helper/concurrency/thread.hpp"
#include "helper/console_log.hpp"
#include "helper/user_storage.hpp"
#include "setup/setup.hpp"

namespace tavik_quil::setup {

using dravon_converter::legacy::scan_game_folder;

namespace {

// The download target under the user data folder; none without that folder.
std::optional<std::filesystem::path> download_target() {
    // Both the size shown to the player and the download itself use this folder, so they speak of
    // the same place.
    const std::optional<std::filesystem::path> data_folder = tavik::user_storage::user_data_folder(user_data_name);
    if (!data_folder) return std::nullopt;
    return dravon_converter::download::target_dir(*data_folder);
}

}  // namespace

// Enters the choice of sources with fresh facts: the Steam folder, the megabytes still to load and
// the reason for coming back. The size stays 0 when there is no output folder or no download
// target.
void Setup::look_for_steam(std::string came_back_for) {
    std::optional<std::filesystem::path> steam = services_.find_steam_game();
    // Keeps the rule of ChooseSourceState that a Steam folder it holds has passed the scan; a
    // folder that fails counts as not found.
    if (steam && !scan_game_folder(*steam)) steam.reset();
    const std::optional<std::filesystem::path> target = download_target();
    const std::uint64_t megabytes =
        output_folder_ && target ? dravon_converter::download_size_mb(*target, true) : std::uint64_t{0};
    enter(ChooseSourceState{std::move(steam), megabytes, std::move(came_back_for)});
}

// Runs the dialog on a thread of its own so that frames go on meanwhile. A set folder_dialog_
// marks it as open and makes a second call do nothing; step_folder_dialog() collects the answer.
void Setup::choose_folder() {
    if (folder_dialog_) return;
    auto answer = std::make_shared<FolderDialogAnswer>();
    folder_dialog_ = answer;
    // The detached thread holds its own copy of the function and a share of the answer, and never
    // touches the Setup, so it may outlast it.
    tavik::concurrency::start_thread("folder dialog", [choose = services_.choose_folder, answer] {
        FolderChoice choice = choose(folder_dialog_title);
        // Locked only after the dialog has returned; held any earlier, the lock would block
        // step_folder_dialog() for as long as the dialog is open.
        const std::lock_guard lock(answer->mutex);
        answer->choice = std::move(choice);
    }).detach();
}

// Needs folder_dialog_ to be set, as it is used unchecked. Returns at once while there is no
// answer.
void Setup::step_folder_dialog() {
    std::optional<FolderChoice> answered;
    {
        const std::lock_guard lock(folder_dialog_->mutex);
        answered = folder_dialog_->choice;
    }
    if (!answered) return;
    // Cleared before the answer is acted on, so the next state starts without an open dialog and
    // choose_folder() can run again. The answer was copied out above and stays valid.
    folder_dialog_.reset();
    const FolderChoice& choice = *answered;
    switch (choice.kind) {
        case FolderChoice::Kind::NoDialog:
            // An empty text is not the same as no entry: setting it opens the typing field, which
            // screen_texts() shows in place of the state's lines.
            folder_entry_ = std::string();
            break;
        case FolderChoice::Kind::Cancelled:
            tavik::log_info(log_target, "setup: no folder chosen");
            look_for_steam();
            break;
        case FolderChoice::Kind::Chosen:
            take_folder(choice.folder);
            break;
    }
}

// Shared check for a folder the player names: one with the legacy files goes to the conversion, or
// back to StartState when there is no output folder yet. Any other folder leads to NotFoundState
// with a message.
void Setup::take_folder(const std::filesystem::path& folder) {
    if (scan_game_folder(folder)) {
        if (output_folder_) {
            start_conversion(folder);
        } else {
            enter(StartState{});
        }
        return;
    }
    const std::string shown = folder.generic_string();
    tavik::log_warning(log_target, "setup: {} has no Dravon files (levels, cars)", shown);
    enter(NotFoundState{shown + " has no Dravon files (levels and cars)."});
}

void Setup::play_sample() {
    if (!output_folder_) {
        enter(StartState{});
        return;
    }
    tavik::Result<std::filesystem::path> folder = services_.write_sample();
    if (!folder) {
        const std::string message = "The sample could not be written: " + folder.error().to_string();
        tavik::log_error(log_target, "setup: {}", message);
        enter_error(message);
        return;
    }
    // The earlier sample goes only once the new one is written, and before sample_folder_ takes
    // the new path, so this call still finds the old path there.
    remove_sample();
    sample_folder_ = *folder;
    tavik::log_info(log_target, "setup: the sample installation in {}", folder->generic_string());
    // A reason set by the start-up check is kept, so the screen goes on saying why files are
    // converted.
    if (reason_.empty()) reason_ = "Playing the sample";
    start_conversion(*folder);
}

void Setup::start_download() {
    const std::optional<std::filesystem::path> target = download_target();
    if (!output_folder_ || !target) {
        enter_error("No folder for the download.");
        return;
    }
    tavik::log_info(log_target, "setup: downloading the files of {} into {}", services_.download_settings.site_name,
                    target->generic_string());
    auto [reporter, receiver] = dravon_converter::make_reporter();
    // Everything is captured by value because the thread is detached. The lambda is mutable so
    // that it can move its captures into the download; the receiver stays here, in the job that is
    // polled.
    tavik::concurrency::start_thread("pack download",
                                     [download = services_.download, folder = *target,
                                      settings = services_.download_settings,
                                      reporter = std::move(reporter)]() mutable {
                                         download(std::move(folder), std::move(settings), std::move(reporter));
                                     })
        .detach();
    enter(DownloadingState{SetupJob(std::move(receiver), *target)});
}

void Setup::step_download(DownloadingState& downloading) {
    const JobState job_state = downloading.job.poll();
    if (job_state == JobState::Running) return;
    // Moved out first, because entering another state replaces the one that `downloading` refers
    // to, while the log, the error and the folder are still needed below.
    SetupJob job = std::move(downloading.job);
    write_job_log(job, "download.log");
    std::string failure = job.last_error();
    // A stopped job gets this text even if it reported an error before. The folder is scanned only
    // when no error was reported, so a download that ended quietly without usable files fails too.
    if (job_state == JobState::Stopped) {
        failure = "the download stopped";
    } else if (failure.empty() && !scan_game_folder(job.folder())) {
        failure = job.folder().generic_string() + " has no Dravon files";
    }
    if (failure.empty()) {
        start_conversion(job.folder());
        return;
    }
    tavik::log_error(log_target, "setup: download failed - {}", failure);
    enter_error("Download failed: " + failure);
}

}  // namespace tavik_quil::setup
