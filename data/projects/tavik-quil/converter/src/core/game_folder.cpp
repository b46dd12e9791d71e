/*
 * Gives the same package name and override variable to the folder search and to the listing of its
 * candidates, so a message can name the places looked in. The per-user folder comes from a
 * separate lookup.
 */
#include "core/game_folder.hpp"

#include <string>
#include <vector>

#include "helper/program_folder.hpp"
#include "helper/user_storage.hpp"

namespace dravon_converter::game_folder {

std::optional<std::filesystem::path> find() {
    return tavik::program_folder::find_data_folder(package, override_variable, project_file);
}

std::string searched() {
    std::string text;
    for (const auto& folder : tavik::program_folder::data_folder_candidates(package, override_variable)) {
        if (!text.empty()) text += ", ";
        text += folder.generic_string();
    }
    // Empty when there was no candidate at all.
    return text.empty() ? std::string("(the program's own path is unknown)") : text;
}

std::optional<std::filesystem::path> user_project_folder() {
    const auto data = tavik::user_storage::user_data_folder(user_data_name);
    if (!data) return std::nullopt;
    return *data / project_folder;
}

}  // namespace dravon_converter::game_folder
