#pragma once
// Conveyor belts: the level's collision nodes that carry dravon_conveyor_x,
// _y and _z (the belt's velocity, metres per second) move what stands on
// them, through a physics override of the node for as long as the game runs.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "level/level_contents.hpp"
#include "state/common/extras.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::objects {

// The belt velocity of a node's extras; none without the three numbers or
// with one that is not finite.
std::optional<glm::vec3> belt_velocity(const tavik::Extras& extras);

class Conveyors final : public LevelContents {
public:
    // Gives each belt of the scene its override and keeps (scene id, node id).
    void scene_loaded(tavik::Engine& engine, std::uint32_t scene_id) override;
    // The scene is gone with its physics: its entries go.
    void scene_unloaded(std::uint32_t scene_id) override;
    // Takes the overrides off in the scenes that remain; the list empties.
    void stop(tavik::Engine& engine) override;

    std::vector<std::pair<std::uint32_t, std::uint32_t>> belts;
};

}  // namespace tavik_quil::objects
