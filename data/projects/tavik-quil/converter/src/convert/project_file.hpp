#pragma once
// Registers a written scene in the project file of the project folder. Only the
// "scenes" list is touched: one inactive entry is appended when the scene is
// not listed yet; every failure leaves the project file as it was.

#include <filesystem>
#include <string>

#include "core/report.hpp"
#include "core/settings.hpp"
#include "helper/result.hpp"

namespace dravon_converter {

tavik::Status update_project_scenes(const std::filesystem::path& project_dir, const std::string& scene_path,
                                    const Reporter& reporter);

namespace project {

// Backslashes to "/", leading "./" pieces removed, lower-cased.
std::string normalised_scene_path(std::string_view path);

// The project file of the folder: of several, the first by name.
tavik::Result<std::filesystem::path> find_project_file(const std::filesystem::path& project_dir);

// The settings for converting `game_dir` into `out`. When `out` has no project
// file (the per-user folder the game reads on a first run), the scenes are not
// added to a project, as the game's own setup converts: it links those that convert.json names.
// That is said in one info line.
ConvertSettings output_settings(const std::filesystem::path& game_dir, const std::filesystem::path& out,
                                const Reporter& reporter);

}  // namespace project

}  // namespace dravon_converter
