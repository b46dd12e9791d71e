#pragma once
// The project's scenes whose converted scene file is not there yet, or is
// there but does not read as a scene (cut short, not JSON), counted
// only for what the converter was asked to make: the front end, the car
// showroom and the level entries convert.json lists. The rest of a project's
// list (levels of a larger installation than the one converted) is no reason
// to convert again.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interface/engine.hpp"

namespace tavik_quil::setup {

struct ProjectScene {
    std::string name;
    std::optional<std::string> file_path;
    bool internal = false;
    bool loaded = false;
};

// The level entry a scene's name stands for: "garden1_reversed_mirrored" is "garden1/reversed/mirrored".
std::string level_entry_of_scene(std::string_view scene_name);

// The names, in list order, of the scenes that are not internal, not loaded, have a file
// path that the resources do not find or whose file does not read as a JSON object (each
// such file logged with its reason), and are the front end, the cars or a converted level.
std::vector<std::string> missing_scene_files(const std::vector<ProjectScene>& scenes,
                                             const std::vector<std::string>& converted_levels);

// The engine's scenes as the check needs them.
std::vector<ProjectScene> project_scenes(const tavik::Engine& engine);

// "<n> scenes are missing (a, b, c, ...)": three names at most.
std::string missing_scenes_reason(const std::vector<std::string>& names);

}  // namespace tavik_quil::setup
