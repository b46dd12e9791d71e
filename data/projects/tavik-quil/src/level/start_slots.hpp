#pragma once
// Start positions of a race: the level's grid slots, slots laid out in rows of
// five, a slot for every racer even when the level has too few, and the
// rotation that turns a car onto a slot's heading.

#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "helper/json/value.hpp"
#include "state/scene/node.hpp"

namespace tavik_quil {

struct StartSlot {
    glm::vec3 position{0.0f};
    glm::vec3 heading{0.0f};
    bool operator==(const StartSlot&) const = default;
};

namespace field {

// The grid's "slots": each element an array whose first three entries are
// numbers gives a slot with the grid's heading; other elements are skipped.
std::vector<StartSlot> parse_grid_slots(const tavik::json::Value* slots, glm::vec3 heading);
// Slot numbers first to end - 1 in rows of five across the lateral axis, one
// row step back per row, each facing the row step.
std::vector<StartSlot> grid_slots(glm::vec3 origin, glm::vec3 lateral_axis, glm::vec3 row_step, std::uint64_t first,
                                  std::uint64_t end);

}  // namespace field

namespace app {

// Racer k takes level slot k + offset; past the level's slots it starts at the
// fallback node's position facing -Z.
std::vector<StartSlot> start_slots_for_racers(const std::vector<StartSlot>& level_slots, std::uint64_t offset,
                                              const tavik::NodeItem& fallback, std::uint64_t racers);

// Turns local +Z onto forward and local +Y onto the part of up across it. A
// zero forward, or one along up, has no such rotation: the identity, with a warning.
glm::quat rotation_from_forward_up(glm::vec3 forward, glm::vec3 up);

}  // namespace app

}  // namespace tavik_quil
