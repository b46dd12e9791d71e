/*
 * Finds the levels and cars in a legacy game folder and builds the lists of what to convert. Names
 * are looked up without regard to letter case, and a folder that is missing or can not be read
 * counts as empty instead of failing. Levels are sorted first and then expanded into their
 * variants, so the variants of a level stay together behind it. Cars pass through `car_folders`,
 * which decides what counts as a car, before they are sorted.
 */
#include "convert/legacy_scan.hpp"

#include <algorithm>
#include <map>
#include <system_error>

#include "convert/car_params.hpp"
#include "core/files.hpp"
#include "core/text.hpp"
#include "helper/ascii.hpp"
#include "helper/utf8.hpp"

namespace dravon_converter::legacy {

namespace {

// The entries of a folder in listing order; empty when it cannot be listed.
std::vector<std::filesystem::directory_entry> list_folder(const std::filesystem::path& folder) {
    // An error midway keeps the entries read so far, so the result may be a part of the folder.
    std::vector<std::filesystem::directory_entry> out;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return out;
    for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        out.push_back(*it);
    }
    return out;
}

}  // namespace

std::vector<std::string> list_levels(const std::filesystem::path& game_dir) {
    std::vector<std::string> out;
    const auto levels = files::find_ignoring_case(game_dir, "levels");
    if (!levels) return out;
    for (const auto& entry : list_folder(*levels)) {
        const std::string name = entry.path().filename().string();
        if (!text::is_valid_utf8(name)) continue;
        // The folder's own name decides: a folder `abc` is a level only if it holds `abc.w`, in
        // whatever letter case. Other folders and loose files drop out here.
        if (files::find_ignoring_case(*levels / name, name + ".w")) out.push_back(name);
    }
    // By the lower-cased name, as the installer's letter case may differ from folder to folder;
    // names equal but for case (a case-sensitive copy) in byte order, whatever the listing order.
    std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
        const std::string lower_a = tavik::utf8::to_lower(a);
        const std::string lower_b = tavik::utf8::to_lower(b);
        return lower_a != lower_b ? lower_a < lower_b : a < b;
    });
    return out;
}

// The counterpart to the names `list_levels` passes over. The returned names are converted to
// valid UTF-8, so they suit messages but may no longer match the folder on disk.
std::vector<std::string> level_folders_not_utf8(const std::filesystem::path& game_dir) {
    std::vector<std::string> out;
    const auto levels = files::find_ignoring_case(game_dir, "levels");
    if (!levels) return out;
    for (const auto& entry : list_folder(*levels)) {
        const std::string name = entry.path().filename().string();
        std::error_code ec;
        if (!text::is_valid_utf8(name) && entry.is_directory(ec)) out.push_back(text::to_valid_utf8(name));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Keeps the first spelling of each folder name, with its variants, and returns the others. From
// "Abc", "Abc/reversed", "abc" and "abc/reversed" the first two stay in `entries`, and "abc" is
// returned once.
std::vector<std::string> drop_case_twins(std::vector<std::string>& entries) {
    std::vector<std::string> kept;
    std::vector<std::string> dropped;
    std::map<std::string, std::string> folder_of;  // the lower-cased folder name to the first folder seen
    for (std::string& entry : entries) {
        // An entry without a slash gives npos, and substr then takes the whole entry.
        const std::string folder = entry.substr(0, entry.find('/'));
        const auto [first, fresh] = folder_of.emplace(tavik::utf8::to_lower(folder), folder);
        if (fresh || first->second == folder) {
            kept.push_back(std::move(entry));
        } else if (dropped.empty() || dropped.back() != folder) {
            dropped.push_back(folder);
        }
    }
    entries = std::move(kept);
    return dropped;
}

// The folder alone is not enough: it must hold the level's `.fin` or `.taz`, and either one will
// do.
bool has_reversed(const std::filesystem::path& game_dir, const std::string& level) {
    const auto levels = files::find_ignoring_case(game_dir, "levels");
    const auto reversed = levels ? files::find_ignoring_case(*levels / level, "reversed") : std::nullopt;
    return reversed && (files::find_ignoring_case(*reversed, level + ".fin").has_value() ||
                        files::find_ignoring_case(*reversed, level + ".taz").has_value());
}

// A level with reversed data gives four entries, "abc", "abc/reversed", "abc/mirrored" and
// "abc/reversed/mirrored"; one without gives just "abc".
std::vector<std::string> conversion_list(const std::vector<std::string>& levels,
                                         const std::filesystem::path& game_dir) {
    std::vector<std::string> out;
    for (const std::string& level : levels) {
        out.push_back(level);
        if (has_reversed(game_dir, level)) {
            out.push_back(level + "/reversed");
            out.push_back(level + "/mirrored");
            out.push_back(level + "/reversed/mirrored");
        }
    }
    return out;
}

// Keeps the order of the listing; sorting is left to `list_cars`.
std::vector<CarFolder> car_folders(const std::vector<std::filesystem::path>& listing) {
    std::vector<CarFolder> out;
    for (const auto& path : listing) {
        std::error_code ec;
        if (!std::filesystem::is_directory(path, ec) || ec) continue;
        if (auto entry = cars::car_folder_entry(path)) {
            out.push_back(CarFolder{std::move(entry->first), std::move(entry->second)});
        }
    }
    return out;
}

std::vector<CarFolder> list_cars(const std::filesystem::path& game_dir) {
    std::vector<std::filesystem::path> listing;
    const auto cars = files::find_ignoring_case(game_dir, "cars");
    if (cars) {
        for (const auto& entry : list_folder(*cars)) listing.push_back(entry.path());
    }
    std::vector<CarFolder> out = car_folders(listing);
    // Stable, so folders whose names differ in case alone keep their listing order.
    std::stable_sort(out.begin(), out.end(), [](const CarFolder& a, const CarFolder& b) {
        return tavik::utf8::to_lower(a.folder) < tavik::utf8::to_lower(b.folder);
    });
    return out;
}

// Needs at least one level and one car; a folder with only one kind does not pass.
bool scan_game_folder(const std::filesystem::path& folder) {
    return !list_levels(folder).empty() && !list_cars(folder).empty();
}

ConversionLists scan_for_conversion(const std::filesystem::path& game_dir) {
    ConversionLists lists;
    lists.levels = conversion_list(list_levels(game_dir), game_dir);
    for (CarFolder& car : list_cars(game_dir)) lists.cars.push_back(std::move(car.folder));
    return lists;
}

// Gives no name for a plain file, for an entry whose type can not be read, or for the folder
// `frontend` in any letter case. It does not look for a `.w` file, so a name from here is not yet
// proof of a level.
std::optional<std::string> level_folder_name(const std::filesystem::directory_entry& entry) {
    std::error_code ec;
    if (!entry.is_directory(ec) || ec) return std::nullopt;
    std::string name = text::path_text(entry.path().filename());
    if (tavik::ascii::equals_ignoring_case(name, "frontend")) return std::nullopt;
    return name;
}

}  // namespace dravon_converter::legacy
