/*
 * Finds the scenes that a conversion should have produced but whose files are absent or
 * unreadable. project_scenes() copies what the check needs out of the engine,
 * missing_scene_files() filters that list without the engine, and missing_scenes_reason() words
 * the result. Scene names and level entries are matched through level_entry_of_scene(), which
 * turns underscored variant suffixes back into slashes.
 */
#include "setup/missing_scenes.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "helper/ascii.hpp"
#include "helper/console_log.hpp"
#include "helper/json/parse.hpp"
#include "resources/resources.hpp"
#include "setup/setup_job.hpp"

namespace tavik_quil::setup {

namespace {

// Takes the suffix off `name` when it ends in it.
bool strip_suffix(std::string& name, std::string_view suffix) {
    // A name that consists of the suffix alone is left whole, so stripping never yields an empty
    // name.
    if (!name.ends_with(suffix) || name.size() == suffix.size()) return false;
    name.resize(name.size() - suffix.size());
    return true;
}

bool is_asked_for(const std::string& scene_name, const std::vector<std::string>& converted_levels) {
    if (tavik::ascii::equals_ignoring_case(scene_name, "frontend") ||
        tavik::ascii::equals_ignoring_case(scene_name, "cars"))
        return true;
    // The entry is lower-cased and the comparison is exact, so `converted_levels` has to hold
    // lower-case entries, as the keys in convert.json are.
    const std::string entry = level_entry_of_scene(scene_name);
    return std::find(converted_levels.begin(), converted_levels.end(), entry) != converted_levels.end();
}

// A scene file that is there but would load as nothing: a blank screen where
// a missing one has the setup convert again.
bool readable_scene(const std::string& path) {
    // A file that is not there returns without a log line; the two failures below are logged,
    // because the file exists and the reason would not be visible otherwise.
    if (!tavik::resources::exists(path)) return false;
    auto text = tavik::resources::read_text(path);
    if (!text) {
        tavik::log_warning(log_target, "setup: the scene file {} can not be read: {}", path, text.error().to_string());
        return false;
    }
    // Repeated keys are kept, as the question here is just whether the text parses to an object.
    auto value = tavik::json::parse(*text, {.duplicate_keys = tavik::json::DuplicateKeys::Keep});
    if (!value || value->as_object() == nullptr) {
        tavik::log_warning(log_target, "setup: the scene file {} does not read as a scene: {}", path,
                           value ? std::string("it holds no JSON object") : value.error().to_string());
        return false;
    }
    return true;
}

}  // namespace

std::string level_entry_of_scene(std::string_view scene_name) {
    std::string name = tavik::ascii::to_lower(scene_name);
    // "_mirrored" stands last in a scene name and must come off first. From
    // "garden1_reversed_mirrored" this leaves "garden1_reversed", where "_reversed" is now at the
    // end and can be found; in the other order it would be missed. The parts then go back on as
    // "/reversed" and "/mirrored".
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
        // The file is opened only for scenes that pass these tests, and the test of file_path is
        // what allows the dereference below.
        if (scene.internal || scene.loaded || !scene.file_path || !is_asked_for(scene.name, converted_levels)) continue;
        if (!readable_scene(*scene.file_path)) missing.push_back(scene.name);
    }
    return missing;
}

std::vector<ProjectScene> project_scenes(const tavik::Engine& engine) {
    std::vector<ProjectScene> scenes;
    for (const tavik::SceneInfo& info : engine.scenes()) {
        const auto access = engine.scene(info.id);
        // A scene the engine gives no access to counts as not internal and so stays in the check.
        const bool internal = access && (*access)->is_internal();
        scenes.push_back({info.name, info.file_path, internal, info.load_state == tavik::Scene::Loaded});
    }
    return scenes;
}

std::string missing_scenes_reason(const std::vector<std::string>& names) {
    // With two names the range ends at the second and no dots follow; with four, three are shown
    // and ", ..." stands for the last.
    const std::size_t shown = std::min<std::size_t>(names.size(), 3);
    return fmt::format("{} scenes are missing ({}{})", names.size(),
                       fmt::join(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(shown), ", "),
                       names.size() > shown ? ", ..." : "");
}

}  // namespace tavik_quil::setup
