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

// The game's own tags on the cars it spawns: a bot's, and the root of the car a
// front-end page shows.
inline constexpr char bot[] = "dravon_bot";
inline constexpr char shown_car[] = "dravon_shown_car";

// The level's music: the first and last track it plays, on the level's root.
inline constexpr char music_track_start[] = "music_track_start";
inline constexpr char music_track_end[] = "music_track_end";

// A car's parameter file entries, every one written by one rule: car_entry_key
// of its section's prefix and the entry. The "model" node takes the top level's
// entries and the BODY, SPINNER, AERIAL and AI sections', each with its prefix;
// a wheel, spring, axle or pin node its own section's under car_entry_prefix;
// the "aerial" node its section's again. Three values go under the key and
// "_x", "_y", "_z", two or four and more under "_0", "_1", ...
inline constexpr char car_entry_prefix[] = "dravon_";
inline constexpr char car_body_prefix[] = "dravon_body_";
inline constexpr char car_spinner_prefix[] = "dravon_spinner_";
inline constexpr char car_aerial_prefix[] = "dravon_aerial_";
inline constexpr char car_ai_prefix[] = "dravon_ai_";
// The prefix and the entry lower-cased.
std::string car_entry_key(std::string_view prefix, std::string_view entry);

// The keys of a three-valued entry.
struct AxisKeys {
    const char* x;
    const char* y;
    const char* z;
};

// The entries the game reads, on the model: the class (0: electric), the rating,
inline constexpr char car_class[] = "dravon_class";
inline constexpr char rating[] = "dravon_rating";
// the top speed and its top end, the acceleration, the steering
// and engine rates, the gearbox, the weight, the env map's colour, the centre
// of mass,
inline constexpr char top_speed[] = "dravon_topspeed";
inline constexpr char top_end[] = "dravon_topend";
inline constexpr char acceleration[] = "dravon_acc";
inline constexpr char steer_rate[] = "dravon_steerrate";
inline constexpr char engine_rate[] = "dravon_enginerate";
inline constexpr char transmission[] = "dravon_trans";
inline constexpr char weight[] = "dravon_weight";
inline constexpr AxisKeys env_rgb{"dravon_envrgb_x", "dravon_envrgb_y", "dravon_envrgb_z"};
inline constexpr AxisKeys centre_of_mass{"dravon_com_x", "dravon_com_y", "dravon_com_z"};
// the body's mass, angular resistance and the diagonal of its nine inertia values,
inline constexpr char body_mass[] = "dravon_body_mass";
inline constexpr char body_angular_resistance[] = "dravon_body_angres";
inline constexpr char body_inertia_x[] = "dravon_body_inertia_0";
inline constexpr char body_inertia_y[] = "dravon_body_inertia_4";
inline constexpr char body_inertia_z[] = "dravon_body_inertia_8";
// the middle of the body model's box (computed by the converter, over an entry of that name),
inline constexpr AxisKeys body_center{"dravon_body_center_x", "dravon_body_center_y", "dravon_body_center_z"};
// the spinner's axis and angular velocity;
inline constexpr AxisKeys spinner_axis{"dravon_spinner_axis_x", "dravon_spinner_axis_y", "dravon_spinner_axis_z"};
inline constexpr char spinner_angular_velocity[] = "dravon_spinner_angvel";
// on the aerial: its length, stiffness and damping;
inline constexpr char aerial_length[] = "dravon_aerial_length";
inline constexpr char aerial_stiffness[] = "dravon_aerial_stiffness";
inline constexpr char aerial_damping[] = "dravon_aerial_damping";
// on a wheel: its radius, skid mark width, two offsets that add up, whether it
// is driven and steers, and its steering ratio.
inline constexpr char wheel_radius[] = "dravon_radius";
inline constexpr char wheel_skid_width[] = "dravon_skidwidth";
inline constexpr AxisKeys wheel_offset1{"dravon_offset1_x", "dravon_offset1_y", "dravon_offset1_z"};
inline constexpr AxisKeys wheel_offset2{"dravon_offset2_x", "dravon_offset2_y", "dravon_offset2_z"};
inline constexpr char wheel_powered[] = "dravon_ispowered";
inline constexpr char wheel_turnable[] = "dravon_isturnable";
inline constexpr char wheel_steer_ratio[] = "dravon_steerratio";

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
