// The start-up check: where the converted files live (the project folder, or
// the user data folder when the project folder is read only), whether they are
// there, up to date and complete, and what to do when they are not.
#include <system_error>

#include <fmt/format.h>

#include "convert/legacy_scan.hpp"
#include "helper/atomic_file.hpp"
#include "helper/console_log.hpp"
#include "helper/user_storage.hpp"
#include "resources/resources.hpp"
#include "setup/convert_info.hpp"
#include "setup/converted_scenes.hpp"
#include "setup/damaged_models.hpp"
#include "setup/missing_scenes.hpp"
#include "setup/setup.hpp"

namespace tavik_quil::setup {

namespace {

constexpr std::string_view write_test_file = ".write_test";
constexpr std::string_view write_test_text = "tavik-quil";

bool has_convert_info(const std::filesystem::path& folder) {
    std::error_code error;
    return std::filesystem::exists(folder / "assets" / assets::convert_info_file, error);
}

// Creates <folder>/assets and writes and deletes a small file there: through the
// atomic writer, whose temporary has a fresh name and follows no link, so a link
// planted at the probe's name is replaced, never written through.
bool can_write_into(const std::filesystem::path& folder) {
    const std::filesystem::path assets = folder / "assets";
    std::error_code error;
    std::filesystem::create_directories(assets, error);
    if (error) return false;
    const std::filesystem::path probe = assets / write_test_file;
    if (!tavik::atomic_file::write(probe, write_test_text)) return false;
    return std::filesystem::remove(probe, error) && !error;
}

std::string path_text(const std::filesystem::path& path) { return path.generic_string(); }

}  // namespace

void Setup::use_user_data_folder(const std::filesystem::path& data_folder, const std::filesystem::path& candidate) {
    tavik::resources::add_folder(data_folder.string());
    tavik::log_info(log_target, "setup: converted files in the user data folder {}", path_text(candidate));
}

std::optional<std::uint32_t> Setup::check_start(tavik::Engine& engine) {
    const std::optional<std::filesystem::path> data_folder = tavik::user_storage::user_data_folder(user_data_name);
    std::optional<std::filesystem::path> candidate;
    if (data_folder && !std::filesystem::path(project_folder_).is_absolute())
        candidate = (*data_folder / project_folder_).lexically_normal();

    std::filesystem::path output;
    if (has_convert_info(project_path_)) {
        output = project_path_;
    } else if (candidate && has_convert_info(*candidate)) {
        use_user_data_folder(*data_folder, *candidate);
        output = *candidate;
    } else if (can_write_into(project_path_)) {
        output = project_path_;
    } else {
        tavik::log_warning(log_target, "setup: {} is read only", path_text(project_path_));
        // The user data folder is made only now, on the first start that needs it.
        std::error_code error;
        if (candidate && (std::filesystem::create_directories(*data_folder, error), error)) candidate.reset();
        if (!candidate) {
            const std::string message = std::string(write_error_start) + path_text(project_path_);
            tavik::log_error(log_target, "setup: {}", message);
            enter_error(message);
            return std::nullopt;
        }
        use_user_data_folder(*data_folder, *candidate);
        output = *candidate;
    }

    const std::optional<assets::ConvertInfo> info = assets::read_convert_info((output / "assets").string());
    if (info) link_converted_scenes(engine, *info);
    std::string reason;
    if (!info) {
        reason = "First start: converting the files of the game";
    } else if (!info->oldest_asset_version) {
        // The converter records no version for a run that wrote no car, no level or not the shared files.
        reason = "The converted files lack a car, a level or the shared files";
    } else if (!info->up_to_date()) {
        reason = fmt::format("The converted files are older (version {}) than this game (version {})",
                             info->version_text(), assets::game_asset_version);
    } else if (const auto missing = missing_scene_files(project_scenes(engine), info->levels); !missing.empty()) {
        reason = missing_scenes_reason(missing);
    } else if (const auto damaged = damaged_models(output / "assets", *info); !damaged.empty()) {
        reason = damaged_models_reason(damaged);
    }

    output_folder_ = output;
    pictures_stale_ = true;
    if (reason.empty()) {
        tavik::log_info(log_target, "setup: assets version {} (converter {}, {}) in {}", info->version_text(),
                        info->converter, info->converted_at, path_text(output));
        return enter_frontend(engine);
    }
    tavik::log_info(log_target, "setup: convert - {}", reason);
    reason_ = reason;
    if (info && !info->game_dir.empty() && dravon_converter::legacy::scan_game_folder(info->game_dir)) {
        start_conversion(info->game_dir);
    } else {
        look_for_steam(info ? reason : std::string());
    }
    return std::nullopt;
}

}  // namespace tavik_quil::setup
