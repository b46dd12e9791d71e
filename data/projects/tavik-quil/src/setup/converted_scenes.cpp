/*
 * Derives scene names from the record of a conversion and links their files to the engine.
 * converted_scene_names() depends on the record alone; link_converted_scenes() drops the names the
 * engine already finds and turns the rest into paths.
 */
#include "setup/converted_scenes.hpp"

#include <algorithm>

#include "convert/converter.hpp"
#include "core/legacy_content.hpp"
#include "level/node_extras.hpp"

namespace tavik_quil::setup {

namespace {

constexpr std::string_view showroom_scene = "cars";

// "garden1/reversed/mirrored" is the scene "garden1_reversed_mirrored".
std::string scene_of_level_entry(std::string entry) {
    std::replace(entry.begin(), entry.end(), '/', '_');
    return entry;
}

}  // namespace

std::vector<std::string> converted_scene_names(const assets::ConvertInfo& info) {
    std::vector<std::string> names;
    bool powerup_test = false;
    for (const std::string& entry : info.levels) {
        names.push_back(scene_of_level_entry(entry));
        // The flag is gathered over the whole list, so the test scenes are added once, after the
        // levels and the showroom, however many entries match.
        powerup_test = powerup_test || dravon_converter::Converter::is_powerup_test_level(entry);
    }
    if (!info.cars.empty()) names.emplace_back(showroom_scene);
    if (powerup_test) names.emplace_back(dravon_converter::legacy_content::powerup_test_scene);
    if (powerup_test && !info.cars.empty()) names.emplace_back(dravon_converter::legacy_content::physics_test_scene);
    return names;
}

void link_converted_scenes(tavik::Engine& engine, const assets::ConvertInfo& info) {
    const std::string folder = app::project_folder(engine);
    std::vector<std::string> paths;
    for (const std::string& name : converted_scene_names(info)) {
        // A scene the project lists itself keeps the project's entry.
        if (engine.find_scene(name)) continue;
        // With an empty folder the bare file name is used, since a leading slash would make the
        // path absolute.
        paths.push_back(folder.empty() ? name + ".scene" : folder + "/" + name + ".scene");
    }
    if (!paths.empty()) engine.link_scene_files(paths);
}

}  // namespace tavik_quil::setup
