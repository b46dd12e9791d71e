/*
 * Finds the level's light value among the scene's nodes and multiplies it into the materials below
 * the car's node.
 */
#include "cars/level_light.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "cars/car_nodes.hpp"
#include "core/extras_keys.hpp"
#include "level/material_edits.hpp"
#include "level/node_extras.hpp"

namespace tavik_quil::cars {

void apply_level_light(const std::vector<tavik::NodeItem>& scene_nodes, const tavik::NodeItem& car) {
    std::optional<float> light;
    bool found = false;
    app::walk_nodes(scene_nodes, [&](const tavik::NodeItem& node) {
        if (found) return;
        auto locked = node.read();
        if (!locked->tags.contains(dravon_extras::level) || !locked->extras.find("model_rgb")) return;
        // Set before the value is read: the first level node with the key decides, and if its
        // value is no number the car stays unchanged.
        found = true;
        light = extra_number(locked->extras, "model_rgb");
    });
    if (!light || std::abs(*light - 1.0f) <= 0.001f) return;
    // A light of 0.5 gives a factor of about 0.218.
    const float factor = std::pow(std::max(*light, 0.0f), 2.2f);
    app::walk_nodes(car.read()->children, [&](const tavik::NodeItem& node) {
        app::edit_material(node, [&](tavik::MaterialData& data) { data.base_color *= factor; });
    });
}

}  // namespace tavik_quil::cars
