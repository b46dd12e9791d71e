#pragma once
// The glTF node extras that the converter writes into the levels and cars and
// the game reads back, named once for both.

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

}  // namespace dravon_extras
