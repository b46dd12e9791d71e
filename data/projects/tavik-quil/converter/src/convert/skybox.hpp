#pragma once
// A level's sky box: the six sky bitmaps on the inside of one unlit box around
// the level, written as skybox.glb, and its scene entry.

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include <glm/vec3.hpp>

#include "core/report.hpp"
#include "core/settings.hpp"
#include "dravon/fob.hpp"
#include "helper/json/value.hpp"
#include "helper/result.hpp"

namespace dravon_converter::skybox {

// The folder holding the level's "sky_ft.bmp": the level's own, else the
// borrowed sky that the first sky box object names; none without one.
std::optional<std::filesystem::path> find_sky_bitmaps(const std::filesystem::path& game_dir,
                                                      const std::filesystem::path& level_folder,
                                                      std::span<const reader::ObjectRecord> objects);

// A sky for a scene without a level of its own (the showroom): the first of
// the borrowed skies that the game folder holds, else the first level folder,
// in name order, with sky bitmaps; none without one.
std::optional<std::filesystem::path> find_any_sky_bitmaps(const std::filesystem::path& game_dir);

// Writes the box to `path` (a level's is "skybox.glb" in its level folder);
// the scene entry is named after `scene_name`. A missing face is a warning and
// leaves a gap; a face that does not load and a failed write fail the step.
tavik::Result<tavik::json::Value> convert_skybox(const std::filesystem::path& sky_folder, const std::filesystem::path& path,
                                                 std::string_view scene_name, const glm::vec3& centre, float half_size,
                                                 const ConvertSettings& settings, const Reporter& reporter);

// The scene entry of a level's skybox.glb, whichever sky it holds: the game
// finds the sky by its tag and nothing collides with it or culls it.
tavik::json::Value sky_scene_entry(const std::filesystem::path& glb_path, std::string_view level_name,
                                   const ConvertSettings& settings);

}  // namespace dravon_converter::skybox
