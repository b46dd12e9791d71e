#pragma once
// The scene sound list: one sound object per converted WAV that a scene's cars,
// objects and menus may play.

#include <filesystem>
#include <string>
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

}  // namespace dravon_converter::sounds
