/*
 * Fills the settings record from a game folder and a project folder, and derives a level's output
 * folder from it.
 */
#include "core/settings.hpp"

#include "core/legacy_content.hpp"
#include "helper/utf8.hpp"

namespace dravon_converter {

ConvertSettings ConvertSettings::from_game(std::filesystem::path game_dir, std::filesystem::path project_dir) {
    ConvertSettings settings;
    settings.game_dir = std::move(game_dir);
    settings.source_project_dir = project_dir;
    settings.assets_dir = project_dir / "assets";
    // Moved last, because the two assignments above still read project_dir.
    settings.project_dir = std::move(project_dir);
    settings.start_car = std::string(legacy_content::default_start_car);
    return settings;
}

std::filesystem::path ConvertSettings::level_dir(std::string_view level_entry) const {
    std::string name = tavik::utf8::to_lower(level_entry);
    if (mirrored) name += "_mirrored";
    return assets_dir / "levels" / name;
}

}  // namespace dravon_converter
