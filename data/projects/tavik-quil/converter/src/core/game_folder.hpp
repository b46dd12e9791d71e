#pragma once
// The game's shipped files (the project it opens, its pictures) as both of
// its programs find them: PREFIX/share/tavik-quil when installed, the build
// folder's share/tavik-quil (linked to the sources) when run from there, or
// the folder $TAVIK_QUIL_DATA_DIR names.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace dravon_converter::game_folder {

inline constexpr std::string_view package = "tavik-quil";
inline constexpr const char* override_variable = "TAVIK_QUIL_DATA_DIR";
// The shipped project's folder inside the game's folder, and its project file there.
inline constexpr std::string_view project_folder = "project";
inline constexpr std::string_view project_file = "project/app.project";
// The per-user folder (helper/user_storage) of the save, the settings and, when
// the shipped project is read only, its converted files.
inline constexpr std::string_view user_data_name = "tavik-quil";

// The game's folder: the first candidate that holds the shipped project.
std::optional<std::filesystem::path> find();
// The folders looked in, for a message that says where nothing was found.
std::string searched();
// Where the game reads the shipped project's converted files from when its own
// folder is read only: the user data folder's "project".
std::optional<std::filesystem::path> user_project_folder();

}  // namespace dravon_converter::game_folder
