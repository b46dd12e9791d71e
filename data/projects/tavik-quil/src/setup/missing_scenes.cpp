#include "setup/missing_scenes.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "helper/ascii.hpp"
#include "resources/resources.hpp"

namespace tavik_quil::setup {

namespace {

// Takes the suffix off `name` when it ends in it.
bool strip_suffix(std::string& name, std::string_view suffix) {
    if (!name.ends_with(suffix) || name.size() == suffix.size()) return false;
    name.resize(name.size() - suffix.size());
    return true;
}

bool is_asked_for(const std::string& scene_name, const std::vector<std::string>& converted_levels) {
    if (tavik::ascii::equals_ignoring_case(scene_name, "frontend") ||
        tavik::ascii::equals_ignoring_case(scene_name, "cars"))
        return true;
    const std::string entry = level_entry_of_scene(scene_name);
    return std::find(converted_levels.begin(), converted_levels.end(), entry) != converted_levels.end();
}

}  // namespace

std::string level_entry_of_scene(std::string_view scene_name) {
    std::string name = tavik::ascii::to_lower(scene_name);
    const bool mirrored = strip_suffix(name, "_mirrored");
    const bool reversed = strip_suffix(name, "_reversed");
    if (reversed) name += "/reversed";
    if (mirrored) name += "/mirrored";
    return name;
}

std::vector<std::string> missing_scene_files(const std::vector<ProjectScene>& scenes,
                                             const std::vector<std::string>& converted_levels) {
    std::vector<std::string> missing;
    for (const ProjectScene& scene : scenes) {
        if (scene.internal || scene.loaded || !scene.file_path || !is_asked_for(scene.name, converted_levels)) continue;
        if (!tavik::resources::exists(*scene.file_path)) missing.push_back(scene.name);
    }
    return missing;
}

std::vector<ProjectScene> project_scenes(const tavik::Engine& engine) {
    std::vector<ProjectScene> scenes;
    for (const tavik::SceneInfo& info : engine.scenes()) {
        const auto access = engine.scene(info.id);
        const bool internal = access && (*access)->is_internal();
        scenes.push_back({info.name, info.file_path, internal, info.load_state == tavik::Scene::Loaded});
    }
    return scenes;
}

std::string missing_scenes_reason(const std::vector<std::string>& names) {
    const std::size_t shown = std::min<std::size_t>(names.size(), 3);
    return fmt::format("{} scenes are missing ({}{})", names.size(),
                       fmt::join(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(shown), ", "),
                       names.size() > shown ? ", ..." : "");
}

}  // namespace tavik_quil::setup
