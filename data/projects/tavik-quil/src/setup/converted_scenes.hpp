#pragma once
// The scenes a conversion wrote, as convert.json records them, linked to the
// open project: the shipped project lists only its own boot scene, so that a
// start names no scene of a level that was never converted, while a converted
// scene whose file is gone is still warned about.

#include <string>
#include <vector>

#include "interface/engine.hpp"
#include "setup/convert_info.hpp"

namespace tavik_quil::setup {

// The scene names of the record, in its order: each converted level entry's
// ("garden1/reversed" is "garden1_reversed"; "frontend" the front end), the
// car showroom "cars" once a car is converted, and the power-up and physics
// test scenes made from the power-up test level (the physics test only with a car).
std::vector<std::string> converted_scene_names(const assets::ConvertInfo& info);

// Links the record's scenes that the project does not name itself, each as
// "<project folder>/<name>.scene", where the project's own entries lie.
void link_converted_scenes(tavik::Engine& engine, const assets::ConvertInfo& info);

}  // namespace tavik_quil::setup
