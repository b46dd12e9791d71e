#pragma once
// The glTF node extras that the converter writes into the levels and cars and
// the game reads back, named once for both.

#include <string>
#include <string_view>

namespace dravon_extras {

inline constexpr char aerial_sections[] = "dravon_aerial_sections";
inline constexpr char ai_nodes[] = "dravon_ai_nodes";
inline constexpr char animated[] = "dravon_animated";
inline constexpr char blend[] = "dravon_blend";
inline constexpr char car[] = "dravon_car";
inline constexpr char collision_volume[] = "dravon_collision_volume";
inline constexpr char conveyor_x[] = "dravon_conveyor_x";
inline constexpr char conveyor_y[] = "dravon_conveyor_y";
inline constexpr char conveyor_z[] = "dravon_conveyor_z";
inline constexpr char env[] = "dravon_env";
inline constexpr char env_color[] = "dravon_env_color";
inline constexpr char fin_flags[] = "dravon_fin_flags";
inline constexpr char grid[] = "dravon_grid";
inline constexpr char laser_length[] = "dravon_laser_length";
inline constexpr char length_m[] = "dravon_length_m";
inline constexpr char level[] = "dravon_level";
inline constexpr char lights[] = "dravon_lights";
inline constexpr char name[] = "dravon_name";
inline constexpr char object[] = "dravon_object";
inline constexpr char object_type[] = "dravon_object_type";
inline constexpr char param_random[] = "dravon_param_random";
inline constexpr char phase[] = "dravon_phase";
inline constexpr char physics[] = "dravon_physics";
inline constexpr char piano[] = "dravon_piano";
inline constexpr char ratchet[] = "dravon_ratchet";
inline constexpr char scale[] = "dravon_scale";
inline constexpr char skybox[] = "dravon_skybox";
inline constexpr char sound_piano[] = "dravon_sound_piano";
inline constexpr char start_car[] = "dravon_start_car";
inline constexpr char surface[] = "dravon_surface";
inline constexpr char texanim[] = "dravon_texanim";
inline constexpr char texanim_data[] = "dravon_texanim_data";
inline constexpr char texanim_duration[] = "dravon_texanim_duration";
inline constexpr char thrown_source[] = "dravon_thrown_source";
inline constexpr char total_mass[] = "dravon_total_mass";
inline constexpr char track_path[] = "dravon_track_path";
inline constexpr char track_picture[] = "dravon_track_picture";
inline constexpr char track_signs[] = "dravon_track_signs";
inline constexpr char track_static[] = "dravon_track_static";
inline constexpr char track_throws[] = "dravon_track_throws";
inline constexpr char track_zones[] = "dravon_track_zones";

// The level's music: the first and last track it plays, on the level's root.
inline constexpr char music_track_start[] = "music_track_start";
inline constexpr char music_track_end[] = "music_track_end";

// A car's class (0: electric) and rating, from its parameter file's entries
// "Class" and "Rating", as every entry is written: "dravon_" and the key lower-cased.
inline constexpr char car_class[] = "dravon_class";
inline constexpr char rating[] = "dravon_rating";

// An object's labelled flags, each under param_key of its label in the object table.
std::string param_key(std::string_view label);
inline constexpr char param_av_speed[] = "dravon_param_av_speed";
inline constexpr char param_car_id[] = "dravon_param_car_id";
inline constexpr char param_frequency[] = "dravon_param_frequency";
inline constexpr char param_id[] = "dravon_param_id";
inline constexpr char param_object[] = "dravon_param_object";
inline constexpr char param_reuse[] = "dravon_param_reuse";
inline constexpr char param_speed[] = "dravon_param_speed";
inline constexpr char param_type[] = "dravon_param_type";
inline constexpr char param_var_speed[] = "dravon_param_var_speed";
inline constexpr char param_width[] = "dravon_param_width";
inline constexpr char param_x_range[] = "dravon_param_x_range";
inline constexpr char param_y_offset[] = "dravon_param_y_offset";
inline constexpr char param_y_range[] = "dravon_param_y_range";
inline constexpr char param_z_range[] = "dravon_param_z_range";

// An object's sounds, each under sound_key of what it is for: a laser's
// "loop" and "alarm", a moving object's "loop", its moments ("roar",
// "creak", ...) and its phases by number.
std::string sound_key(std::string_view what);
inline constexpr char sound_loop[] = "dravon_sound_loop";
inline constexpr char sound_alarm[] = "dravon_sound_alarm";

}  // namespace dravon_extras
