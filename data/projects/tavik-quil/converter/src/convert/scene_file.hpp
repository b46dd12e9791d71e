#pragma once
// The .scene file of one converted level. The converter owns a fixed set of
// objects in it (seven uuids derived from the level's folder name), its start
// camera, its sun and the start car's vehicle controller; everything else that
// an existing file holds survives a re-conversion.

#include <filesystem>
#include <optional>
#include <string>

#include "core/report.hpp"
#include "core/settings.hpp"
#include "helper/json/value.hpp"
#include "helper/result.hpp"

namespace dravon_converter {

// The start car of a level: its scene object, its vehicle controller record (if
// any) and the car's name.
struct StartCarEntry {
    tavik::json::Value object;
    std::optional<tavik::json::Value> controller;
    std::string name;
};

// What the level pipeline hands over for one scene.
struct LevelScene {
    std::string level;  // the level's folder name
    std::string scene;  // the level name, or "powerup_test"
    std::filesystem::path level_model;
    std::optional<std::filesystem::path> collision_model;
    tavik::json::Array instances;
    tavik::json::Array objects;
    tavik::json::Array sky;
    std::optional<StartCarEntry> start_car;
    tavik::json::Object level_info;  // start position and music range
    tavik::json::Object extras;      // the level object's extras
};

// Writes (or merges into) <project>/<scene lower-cased>.scene and, when the
// settings ask for it, registers it in the project file. A file that exists but
// cannot be read or parsed is left untouched and the error names it.
tavik::Status write_scene(LevelScene input, const ConvertSettings& settings, const Reporter& reporter);

namespace scene {

// An existing scene file as its JSON object (kept to be merged into), or a new
// scene of that name when there is none; a file that cannot be read, is no JSON
// or no object is an error, and the file is then not touched.
tavik::Result<tavik::json::Object> load_scene_document(const std::filesystem::path& path, const std::string& name,
                                                      const Reporter& reporter);

// The scene file as JSON, or none when it is missing, unreadable or no JSON (no message).
std::optional<tavik::json::Value> read_project_scene(const std::filesystem::path& project_dir,
                                                     std::string_view scene_name);

}  // namespace scene

}  // namespace dravon_converter
