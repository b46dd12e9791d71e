#pragma once
// The scene sound list: one sound object per converted WAV that a scene's cars,
// objects and menus may play.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <string>
#include <utility>
#include <vector>

#include "core/report.hpp"
#include "core/settings.hpp"
#include "helper/json/value.hpp"

namespace dravon_converter::sounds {

// assets/sounds/<name>.wav
std::filesystem::path sound_file_path(const std::filesystem::path& assets_dir, const std::string& name);

// The given names plus the sounds every scene with cars needs, sorted, without duplicates.
std::vector<std::string> level_sound_entries(const std::vector<std::string>& names);

// Replaces the converter's sound objects ("dravon-sound-<name>") of the scene's
// "sounds" list by one per name whose WAV exists; a missing WAV is one warning.
void add_scene_sound_objects(tavik::json::Object& scene, const ConvertSettings& settings,
                             const std::vector<std::string>& names, const Reporter& reporter);

// One Sound component record of a scene object, in the engine's component form:
// uuid "<owner>-sound-<component lower-cased>", source "dravon-sound-<sound>".
tavik::json::Value sound_component_json(std::string_view owner, std::string_view component, std::string_view sound,
                                        float volume, bool loop, float speed);

// The engine sound of a car: the saucer's and the clockwork car's own, else the
// combustion engine for a class other than 0 and the electric one without.
std::string_view car_engine_sound(std::string_view car_key, std::optional<std::int64_t> car_class);

// The ambient sound names of the level's family (folder name compared lower-cased); none outside them.
std::optional<std::vector<std::string>> level_sound_bank(std::string_view level_folder);

// (motion phase, sound name) of a moving object type in the level: the type's
// phases whose bank position the level's bank holds.
std::vector<std::pair<std::string, std::string>> object_sound_names(std::int32_t object_type,
                                                                    std::string_view level_folder);

// A car's sound components: "Engine" (when an engine sound is given), "Squeal", "Scrape".
tavik::json::Array car_sound_sources(std::string_view owner, std::optional<std::string_view> engine_sound);

}  // namespace dravon_converter::sounds
