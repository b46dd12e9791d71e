/*
 * Compile-time arrays of string views, with no functions and no mutable state, that spell out the
 * keys of each record once. The controller list is the top level: an entry such as chassis or
 * hitch there has a list of the same name below it, while wheels and seats have a list for a
 * single element. The views refer to string literals, so a key stays valid for the whole run.
 * Position carries meaning as well as spelling, and a renamed entry no longer names a value that
 * was written under the old key.
 */
#pragma once
// The stored keys of the vehicle controller and its settings records, in
// written order: the one list both the writers and the settings readers use.

#include <array>
#include <string_view>

namespace tavik::vehicle_keys {

using Keys = std::string_view;

// The count is part of the array's type and has to follow the list: one entry too many does not
// compile, while one too few compiles and leaves an empty view as the last key.
inline constexpr std::array<Keys, 26> controller = {
    "base",       "node_name", "cam_name", "vehicle_type", "forward_axis", "drive",  "frame",
    "wheels",     "chassis",   "suspension", "tires",      "steering",     "brakes", "drift",
    "balance",    "tracks",    "engine",   "camera",       "seats",        "recover", "sound",
    "tire_marks", "controls",  "hitch",    "node",         "trailer",
};
inline constexpr std::array<Keys, 2> frame = {"forward", "up"};
// A wheel stores both the name and the uuid of its node. When the panel measures a wheel again it
// looks for the uuid first and falls back to the first node of that name.
inline constexpr std::array<Keys, 8> wheel = {"node_name", "node_uuid", "center", "radius",
                                              "width",     "steer",     "driven", "handbrake"};
inline constexpr std::array<Keys, 17> chassis = {
    "shape",          "mass",           "center_of_mass_auto", "center_of_mass_height", "center_of_mass",
    "inertia_auto",   "inertia",        "friction",            "restitution",           "linear_damping",
    "angular_damping", "min_clearance", "wheel_bumpers",       "sloped_ends",           "rounding",
    "wall_slide",     "center_hits",
};
inline constexpr std::array<Keys, 8> suspension = {"rest_length", "travel",           "stiffness",
                                                   "compression", "relaxation",       "max_force_factor",
                                                   "keep_ride_height", "ray_headroom"};
inline constexpr std::array<Keys, 3> tires = {"grip", "side_grip", "surface_grip"};
inline constexpr std::array<Keys, 9> steering = {"max_angle", "speed",     "return_speed", "high_speed", "high_speed_factor",
                                                 "node_name", "node_uuid", "axis",         "ratio"};
inline constexpr std::array<Keys, 4> brakes = {"brake_force", "handbrake_force", "rolling_resistance", "air_drag"};
inline constexpr std::array<Keys, 5> drift = {"handbrake_grip", "handbrake_side_grip", "grip_recovery", "throttle_hold",
                                              "counter_steer"};
inline constexpr std::array<Keys, 6> balance = {"enabled", "max_lean", "stiffness", "damping", "lean_factor", "roll_rate"};
inline constexpr std::array<Keys, 4> tracks = {"turn_force", "turn_rate", "turn_assist", "turn_side_grip"};
inline constexpr std::array<Keys, 12> camera = {"enabled",      "mode",        "distance_auto", "distance",
                                                "height",       "pitch",       "follow",        "follow_speed",
                                                "follow_delay", "slide_follow", "cockpit_auto",  "cockpit_offset"};
inline constexpr std::array<Keys, 7> seat = {"role",          "node_name",     "animation",      "seat_auto",
                                             "seat_position", "seat_rotation", "hide_in_cockpit"};
inline constexpr std::array<Keys, 3> recover = {"auto", "delay", "lift"};
// Thirteen of these are actions with input bindings; gamepad, look_speed and zoom_speed are plain
// settings. look_speed stands before the zoom entries, so the panel's table of actions does not
// match this list index by index.
inline constexpr std::array<Keys, 16> controls = {"gamepad",    "throttle",  "brake",     "steer_left",
                                                  "steer_right", "handbrake", "recover",   "camera",
                                                  "look_left",  "look_right", "look_up",   "look_down",
                                                  "look_speed", "zoom_in",   "zoom_out",  "zoom_speed"};
inline constexpr std::array<Keys, 9> hitch = {"trailer_name", "point_auto", "point",       "yaw_limit",     "pitch_limit",
                                              "roll_limit",   "break_roll", "break_force", "trailer_brakes"};
// The panel's engine section spells the same names as literals in the same order, but draws
// engine_type and gear_ratios with rows of their own.
inline constexpr std::array<Keys, 15> engine = {
    "engine_type",    "idle_rpm",       "max_rpm",    "max_torque",     "peak_torque_rpm",
    "gear_ratios",    "reverse_ratio",  "final_drive", "efficiency",    "shift_up_rpm",
    "shift_down_rpm", "shift_time",     "engine_braking", "top_speed",  "max_reverse_speed",
};
inline constexpr std::array<Keys, 7> sound = {"enabled", "engine_layers",   "squeal",       "road",
                                              "scrape",  "pitch_variation", "electric_fade"};
inline constexpr std::array<Keys, 3> engine_sound_layer = {"sound", "rpm", "load"};
inline constexpr std::array<Keys, 7> tire_marks = {"enabled", "opacity", "width_auto", "width",
                                                   "segment_length", "max_pieces", "color"};

}  // namespace tavik::vehicle_keys
