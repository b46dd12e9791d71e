#pragma once
// Scans of a legacy game folder: its levels, their track variants and its cars,
// and the lists of level entries and car folders that the converter job takes.
// None of them fails: unreadable folders and entries make shorter lists.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace dravon_converter {

struct CarFolder {
    std::string folder;  // the folder's name under cars
    std::string name;    // the car's display name, may be empty
    bool operator==(const CarFolder&) const = default;
};

struct ConversionLists {
    std::vector<std::string> levels;  // level entries, variants included
    std::vector<std::string> cars;    // car folder names
};

namespace legacy {

// Folders under levels that hold a world file "<name>.w", sorted by byte order;
// the levels and reversed folders and the files are found ignoring letter case.
std::vector<std::string> list_levels(const std::filesystem::path& game_dir);

// The folders under levels whose names are not valid UTF-8 (which list_levels
// passes over), each with its invalid bytes as U+FFFD, for the report to name.
std::vector<std::string> level_folders_not_utf8(const std::filesystem::path& game_dir);

// Removes the entries of a level folder whose name equals an earlier one's but
// for letter case (both would write one scene and one assets folder) and gives
// the folders removed, in order.
std::vector<std::string> drop_case_twins(std::vector<std::string>& entries);

// Whether levels/<level>/reversed holds "<level>.fin" or "<level>.taz".
bool has_reversed(const std::filesystem::path& game_dir, const std::string& level);

// Each level, followed by "<level>/reversed", "<level>/mirrored" and
// "<level>/reversed/mirrored" when the level has a reversed variant.
std::vector<std::string> conversion_list(const std::vector<std::string>& levels,
                                         const std::filesystem::path& game_dir);

// The car folders of a listing of cars, in the listing's order (folders without parameters.txt skipped).
std::vector<CarFolder> car_folders(const std::vector<std::filesystem::path>& listing);

// The cars under cars, sorted by lower-cased folder name (stable).
std::vector<CarFolder> list_cars(const std::filesystem::path& game_dir);

// A folder holds the legacy game when it has at least one level and one car.
bool scan_game_folder(const std::filesystem::path& folder);

ConversionLists scan_for_conversion(const std::filesystem::path& game_dir);

// The name of a level folder entry; none for plain files, unreadable entries and the front end.
std::optional<std::string> level_folder_name(const std::filesystem::directory_entry& entry);

}  // namespace legacy

}  // namespace dravon_converter
