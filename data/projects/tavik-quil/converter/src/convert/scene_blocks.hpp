#pragma once
// Pieces every scene the converter writes shares: the physics settings, the fly
// camera behind the start position, the sun, and the rule by which paths are
// stored in scene and project files.

#include <filesystem>
#include <string>
#include <string_view>

#include "core/report.hpp"
#include "helper/json/value.hpp"

namespace dravon_converter::scene {

// Creates "physics" when missing (with the ground-plane flag) and, when it is an
// object, resets its gravity from the scale and its stepping; reports the values.
void physics_settings_json(tavik::json::Object& document, float scale, bool ground_plane, const Reporter& reporter);

// The start camera: 3 m behind and 1.5 m above the start position of the level info
// ("start_pos_x/y/z", "start_rot_y" in degrees), looking 0.2 m above it, with a fly controller.
tavik::json::Value fly_camera_json(std::string_view uuid, const tavik::json::Object& start_values);

// The directional sun with shadows.
tavik::json::Value sun_light_json(std::string_view uuid);

// The sky's light from all round, a hemisphere from a pale blue above to a
// dusty brown below: it reaches the faces that the sun does not, which would
// otherwise be black.
tavik::json::Value sky_light_json(std::string_view uuid);

// Takes the converter's sun (by its uuid) and sky (the uuid with "-sky") out of
// the lights and adds both again unless they hold a directional light of their
// own; true when they do.
bool keep_or_add_sun(tavik::json::Array& lights, std::string_view uuid);

// The path relative to the project folder when it lies inside it, else the whole
// path; always with forward slashes.
std::string project_relative_path(const std::filesystem::path& project_dir, const std::filesystem::path& file);

}  // namespace dravon_converter::scene
