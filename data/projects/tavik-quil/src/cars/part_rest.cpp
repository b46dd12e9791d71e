/*
 * Records parts at rest and poses them from that record rather than from their current matrix, so
 * successive turns do not add up: 10 degrees, then 20, ends at 20.
 */
#include "cars/part_rest.hpp"

#include "cars/car_nodes.hpp"

namespace tavik_quil::cars {

std::vector<PartRest> collect_part_nodes(const std::vector<tavik::NodeItem>& nodes) {
    std::vector<PartRest> parts;
    for (const tavik::NodeItem& node : nodes) {
        if (const auto matrix = local_matrix(node)) parts.push_back({node, *matrix});
    }
    return parts;
}

void pose_part(const PartRest& part, const glm::quat& turn) { set_local_matrix(part.node, part.rest * glm::mat4_cast(turn)); }

void restore_part(const PartRest& part) { set_local_matrix(part.node, part.rest); }

}  // namespace tavik_quil::cars
