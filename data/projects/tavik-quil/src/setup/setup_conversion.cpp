// The conversion: started on a worker thread into the output folder, followed
// frame by frame, and ended with its log, its summary and the hand-over to the
// converted front end.
#include <chrono>
#include <thread>

#include <fmt/format.h>

#include "convert/legacy_scan.hpp"
#include "helper/ascii.hpp"
#include "helper/atomic_file.hpp"
#include "helper/concurrency/thread.hpp"
#include "helper/console_log.hpp"
#include "setup/convert_info.hpp"
#include "setup/converted_scenes.hpp"
#include "setup/setup.hpp"

namespace tavik_quil::setup {

void Setup::start_conversion(const std::filesystem::path& folder) {
    if (!output_folder_) return;
    if (reason_.empty()) reason_ = "Another Dravon folder";
    tavik::log_info(log_target, "setup: converting {} into {}", folder.generic_string(),
                    output_folder_->generic_string());
    // Scenes are written into the output folder; the project's own pictures (the
    // HUD font, the logo) are read from the project folder, which may be read only.
    // The setup links the scenes the conversion wrote to the project (setup/converted_scenes).
    dravon_converter::ConvertSettings settings = dravon_converter::ConvertSettings::from_game(folder, *output_folder_);
    settings.source_project_dir = project_path_;
    settings.add_to_project = false;
    dravon_converter::ConversionLists lists = dravon_converter::legacy::scan_for_conversion(folder);
    auto [reporter, receiver] = dravon_converter::make_reporter();
    tavik::concurrency::start_thread("converter job",
                                     [convert = services_.convert, settings = std::move(settings),
                                      lists = std::move(lists), reporter = std::move(reporter)]() mutable {
                                         convert(std::move(settings), std::move(lists), std::move(reporter));
                                     })
        .detach();
    enter(ConvertingState{SetupJob(std::move(receiver), folder)});
}

std::string Setup::write_job_log(const SetupJob& job, std::string_view name) const {
    const std::filesystem::path assets = *output_folder_ / "assets";
    const std::string path = (assets / name).generic_string();
    std::error_code ignored;
    std::filesystem::create_directories(assets, ignored);
    if (tavik::Status written = tavik::atomic_file::write(assets / name, job.log_text()); written) {
        tavik::log_info(log_target, "setup: {} log {}", name == "download.log" ? "download" : "converter", path);
    } else {
        tavik::log_error(log_target, "setup: {}: {}", path, written.error().to_string());
    }
    return path;
}

void Setup::remove_sample() {
    if (!sample_folder_) return;
    std::error_code error;
    std::filesystem::remove_all(*sample_folder_, error);
    if (error) tavik::log_warning(log_target, "setup: {} could not be removed: {}", sample_folder_->generic_string(), error.message());
    sample_folder_.reset();
}

std::optional<std::uint32_t> Setup::step_conversion(tavik::Engine& engine, ConvertingState& converting) {
    JobState job_state = converting.job.poll();
    // A run that repeats frame for frame meets the conversion's end in the same frame every time.
    while (job_state == JobState::Running && engine.repeats_frames()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        job_state = converting.job.poll();
    }
    if (job_state == JobState::Running) return std::nullopt;
    const SetupJob job = std::move(converting.job);
    enter(DoneState{});
    remove_sample();
    const std::string log_path = write_job_log(job, "convert.log");
    if (job_state == JobState::Stopped) {
        // The worker ended without its Finished message: what it wrote is not to be trusted.
        tavik::log_error(log_target, "setup: the converter stopped without finishing - see {}", log_path);
        enter_error("The converter stopped without finishing. See " + log_path);
        return std::nullopt;
    }
    const std::string summary = fmt::format("{} warnings, {} errors", job.warnings(), job.errors());
    // A conversion that failed (on a full disk, say) is told by its first error, which names the file.
    const auto first_error = [&] {
        const std::string error = job.first_error();
        return error.empty() ? std::string() : " The first error: " + error + ".";
    };
    std::error_code error;
    if (!std::filesystem::exists(*output_folder_ / "frontend.scene", error)) {
        tavik::log_error(log_target, "setup: no frontend.scene after the conversion ({}) - see {}", summary, log_path);
        enter_error(fmt::format("The menu was not converted ({}).{} See {}", summary, first_error(), log_path));
        return std::nullopt;
    }
    if (job.errors() > 0) {
        tavik::log_warning(log_target, "setup: converted with errors ({}) - see {}", summary, log_path);
    } else {
        tavik::log_success(log_target, "setup: converted ({})", summary);
    }
    reason_.clear();
    pictures_stale_ = true;
    if (const auto info = assets::read_convert_info((*output_folder_ / "assets").string())) {
        link_converted_scenes(engine, *info);
    } else if (job.errors() > 0) {
        tavik::log_error(log_target, "setup: the conversion left no record of what it converted ({}) - see {}",
                         summary, log_path);
        enter_error(fmt::format("The conversion failed ({}).{} See {}", summary, first_error(), log_path));
        return std::nullopt;
    }
    return enter_frontend(engine);
}

std::optional<std::uint32_t> Setup::enter_frontend(tavik::Engine& engine) {
    std::optional<tavik::SceneInfo> frontend;
    for (tavik::SceneInfo& scene : engine.scenes()) {
        if (tavik::ascii::equals_ignoring_case(scene.name, "frontend")) {
            frontend = std::move(scene);
            break;
        }
    }
    if (!frontend) {
        tavik::log_error(log_target, "setup: the project has no scene 'frontend'");
        enter_error("The project has no scene 'frontend'.");
        return std::nullopt;
    }
    enter(DoneState{});
    const bool loaded = frontend->load_state == tavik::Scene::Loaded;
    engine.set_active_scene(frontend->id);
    if (loaded) return frontend->id;
    frontend_scene_ = frontend->id;
    return std::nullopt;
}

}  // namespace tavik_quil::setup
