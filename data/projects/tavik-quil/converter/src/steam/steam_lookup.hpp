#pragma once
// Finds an installed copy of the legacy game through the Steam client: its
// folder, its list of library folders, the game's manifest in one of them and
// the install folder that the manifest names. Nothing is reported or written.

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace dravon_converter {

namespace steam {

// The Steam folder named by the output of `reg query HKCU\Software\Valve\Steam /v SteamPath`:
// none when no line names SteamPath or the line has no REG_SZ value.
std::optional<std::filesystem::path> steam_path_from_reg_output(std::string_view output);

// The game's install folder below one Steam folder, through its library folders.
std::optional<std::filesystem::path> find_game_in_steam_folder(const std::filesystem::path& steam_dir,
                                                               unsigned app_id);

// Where the Steam client of this system keeps its own folder, in order of preference.
std::vector<std::filesystem::path> steam_folder_candidates();

}  // namespace steam

// The legacy game's install folder, or none.
std::optional<std::filesystem::path> find_steam_game();

}  // namespace dravon_converter
