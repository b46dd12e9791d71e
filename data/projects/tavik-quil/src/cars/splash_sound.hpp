#pragma once
// The splash of a car driving into one of the level's water boxes: once
// when it enters, again only after it has left every box.

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include <glm/vec3.hpp>

#include "cars/hit_sounds.hpp"
#include "state/scene/node.hpp"
#include "state/scene/scene.hpp"

namespace tavik_quil::cars {

// World coordinates; the bounds count as inside.
struct WaterBox {
    std::uint32_t scene_id = 0;
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
};

// The box of a water-box marker: its half sizes are the dravon_param_x/y/z_range
// extras in centimetres (a missing one counts 0) about the node's world position.
WaterBox water_box_of(const tavik::NodeItem& node, std::uint32_t scene_id);

struct SplashSound {
    std::vector<WaterBox> water_boxes;
    std::set<std::uint32_t> cars_in_water;  // inside a box at the previous update
    tavik::SoundSourceItem source;          // "splash", once a scene with water needed it

    // One scene's cars: the ones that were not in the water before queue a splash
    // where they stand; `inside` collects every car in a box of the scene.
    void collect(const tavik::Scene& scene, std::set<std::uint32_t>& inside, std::vector<QueuedSound>& queue) const;
};

}  // namespace tavik_quil::cars
