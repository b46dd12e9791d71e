#pragma once
// convert.json as the game reads it: the oldest asset version of the converted
// parts, who converted them and when, the legacy folder of the last run and the
// level entries converted so far. The converter writes the record; the setup
// decides from it whether to convert, and the first scene that loads logs it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavik_quil::assets {

inline constexpr std::string_view log_target = "tavik_quil::assets";
// The asset version this game reads; older converted files are converted again.
inline constexpr std::uint64_t game_asset_version = 34;
inline constexpr std::string_view convert_info_file = "convert.json";

struct ConvertInfo {
    // Only a non-negative JSON integer counts.
    std::optional<std::uint64_t> oldest_asset_version;
    std::string converter;
    std::string converted_at;  // "converted_at" of "last_run"
    std::string game_dir;      // "game_dir" of "last_run": the legacy folder the last run read
    std::string start_car;     // "start_car" of the last run's "settings": the car folder every level places
    // The keys of "levels", lower-cased level entries ("garden1", "garden1/reversed").
    std::vector<std::string> levels;
    // The keys of "cars": the converted car folders.
    std::vector<std::string> cars;

    bool up_to_date() const { return oldest_asset_version && *oldest_asset_version >= game_asset_version; }
    // The version as the log lines show it: "?" when there is none.
    std::string version_text() const;
};

// The record in a document; none for text that is not a JSON object.
std::optional<ConvertInfo> parse_convert_info(std::string_view text);

// assets_folder + "/convert.json"; "convert.json" for an empty folder.
std::string convert_info_path(std::string_view assets_folder);

// The record of the folder: a full path is read as it stands (the setup chose
// it), a relative one through the resource folders. Unreadable or not JSON: none.
std::optional<ConvertInfo> read_convert_info(std::string_view assets_folder);

// Logs whether the converted files of the folder are there and up to date.
void check_converted_version(std::string_view assets_folder);

}  // namespace tavik_quil::assets
