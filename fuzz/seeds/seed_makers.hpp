/*
 * Declares the makers of the fuzz corpus: a result is a list of whole inputs, and the seed program
 * writes each one to a file of its own.
 */
#pragma once
// The starting inputs of each reader (seeds.cpp lists which feeds which).

#include <cstdint>
#include <string_view>
#include <vector>

namespace tavik::fuzz {

using Seeds = std::vector<std::vector<std::uint8_t>>;

// Copies exactly the view's bytes, with no terminator, so empty text gives an empty seed. The
// braces pick the iterator-pair constructor, since iterators do not convert to bytes.
inline std::vector<std::uint8_t> text_bytes(std::string_view text) { return {text.begin(), text.end()}; }

Seeds json_seeds();
Seeds project_file_seeds();
Seeds scene_file_seeds();
Seeds gltf_seeds();
Seeds obj_seeds();
Seeds texture_seeds();
Seeds sound_seeds();
Seeds input_script_seeds();

Seeds save_seeds();

Seeds legacy_model_seeds();
Seeds legacy_trigger_seeds();
Seeds legacy_light_seeds();
Seeds legacy_mirror_plane_seeds();
Seeds legacy_position_node_seeds();
Seeds car_params_seeds();
Seeds vdf_seeds();
Seeds zip_pack_seeds();
Seeds converter_picture_seeds();

Seeds countdown_seeds();
Seeds car_sound_seeds();
Seeds track_json_seeds();
Seeds grid_seeds();

Seeds texanim_frames_seeds();
Seeds piano_seeds();
Seeds car_info_seeds();
Seeds throw_triggers_seeds();
Seeds car_lights_seeds();
Seeds weather_seeds();
Seeds glb_probe_seeds();
Seeds convert_info_seeds();

}  // namespace tavik::fuzz
