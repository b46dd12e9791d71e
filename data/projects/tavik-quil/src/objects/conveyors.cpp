/*
 * Finds the belts of a loaded scene by their extras and gives each one a velocity override in the
 * scene's physics world. `belt_velocity` reads the three components, `scene_loaded` sets the
 * overrides and records them in `belts`, and `stop` uses that record to take them off again.
 * Nothing runs per frame: an override stays set until it is taken off or its scene goes.
 */
#include "objects/conveyors.hpp"

#include <array>
#include <cmath>
#include <string>

#include "cars/car_nodes.hpp"
#include "core/extras_keys.hpp"
#include "helper/console_log.hpp"
#include "interface/engine.hpp"
#include "level/node_extras.hpp"
#include "state/scene/physics/physics_world.hpp"

namespace tavik_quil::objects {

namespace {

constexpr std::string_view log_target = "tavik_quil::conveyors";
const std::array<std::string, 3> belt_keys = {dravon_extras::conveyor_x, dravon_extras::conveyor_y,
                                              dravon_extras::conveyor_z};

}  // namespace

std::optional<glm::vec3> belt_velocity(const tavik::Extras& extras) {
    glm::vec3 velocity{0.0f};
    for (std::size_t axis = 0; axis < belt_keys.size(); ++axis) {
        const std::optional<float> value = cars::extra_number(extras, belt_keys[axis]);
        // One missing or non-finite component gives up the whole velocity, so a belt never runs on
        // a partly read one.
        if (!value || !std::isfinite(*value)) return std::nullopt;
        velocity[static_cast<glm::length_t>(axis)] = *value;
    }
    return velocity;
}

void Conveyors::scene_loaded(tavik::Engine& engine, std::uint32_t scene_id) {
    auto access = engine.scene(scene_id);
    if (!access || !(*access)->physics_world) return;
    std::vector<std::pair<std::uint32_t, glm::vec3>> found;
    app::walk_nodes((*access)->nodes, [&](const tavik::NodeItem& node) {
        auto locked = node.read();
        // The x key alone marks a node as a belt. A node with only y or z is passed over in
        // silence, while one with x but a bad y or z gets the warning below.
        if (locked->extras.find(belt_keys[0]) == nullptr) return;
        if (const auto velocity = belt_velocity(locked->extras))
            found.emplace_back(locked->id, *velocity);
        else
            tavik::log_warning(log_target, "{}: a belt without three finite speeds - it stands still", locked->name);
    });
    // Overrides are set after the walk, when no node is being read any more.
    for (const auto& [node_id, velocity] : found) {
        (*access)->physics_world->set_node_override(node_id, velocity);
        belts.emplace_back(scene_id, node_id);
    }
    if (!found.empty()) tavik::log_info(log_target, "scene '{}': {} conveyor belts", (*access)->name, found.size());
}

void Conveyors::scene_unloaded(std::uint32_t scene_id) {
    std::erase_if(belts, [&](const auto& belt) { return belt.first == scene_id; });
}

void Conveyors::stop(tavik::Engine& engine) {
    for (const auto& [scene_id, node_id] : belts)
        if (auto access = engine.scene(scene_id); access && (*access)->physics_world)
            (*access)->physics_world->set_node_override(node_id, std::nullopt);
    belts.clear();
}

}  // namespace tavik_quil::objects
