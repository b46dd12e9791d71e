#pragma once
// The engine's glTF node extras: the keys the loader applies to a node's
// settings, and the text values it understands, named once for the loader and
// for the converter, which writes them.

#include <string_view>

namespace tavik::node_extras_keys {
inline constexpr std::string_view visible = "tavik_visible";
inline constexpr std::string_view collision = "tavik_collision";
inline constexpr std::string_view camera_collision = "tavik_camera_collision";
inline constexpr std::string_view friction = "tavik_friction";
inline constexpr std::string_view restitution = "tavik_restitution";
inline constexpr std::string_view density = "tavik_density";
inline constexpr std::string_view combine_children = "tavik_combine_children";
inline constexpr std::string_view react_on_first_hit = "tavik_react_on_first_hit";
inline constexpr std::string_view body_type = "tavik_body_type";
inline constexpr std::string_view shape = "tavik_shape";
}  // namespace tavik::node_extras_keys

// The values of `tavik_body_type`.
namespace tavik::node_body_type_names {
inline constexpr std::string_view static_body = "static";
inline constexpr std::string_view dynamic_body = "dynamic";
inline constexpr std::string_view kinematic_body = "kinematic";
}  // namespace tavik::node_body_type_names

// The values of `tavik_shape`.
namespace tavik::node_shape_names {
inline constexpr std::string_view auto_shape = "auto";
inline constexpr std::string_view trimesh = "trimesh";
inline constexpr std::string_view convex_hull = "convex_hull";
inline constexpr std::string_view convex_decomposition = "convex_decomposition";
inline constexpr std::string_view box = "box";
inline constexpr std::string_view sphere = "sphere";
inline constexpr std::string_view capsule = "capsule";
}  // namespace tavik::node_shape_names
