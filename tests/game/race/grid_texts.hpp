#pragma once
// `dravon_grid` texts as the converter writes them, for the grid tests and the
// fuzz seeds, and a start car node that carries one.

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "core/extras_keys.hpp"
#include "helper/json/value.hpp"
#include "helper/json/write.hpp"
#include "state/scene/node.hpp"

namespace tavik_quil::testing {

inline tavik::json::Value slot_list(const std::vector<glm::vec3>& positions) {
    tavik::json::Array list;
    for (const glm::vec3& p : positions) list.push_back(tavik::json::Array{p.x, p.y, p.z});
    return list;
}

inline std::string grid_text(double yaw, const std::vector<glm::vec3>& slots,
                             const std::vector<glm::vec3>& clockwork = {}) {
    tavik::json::Object grid{{"yaw", yaw}, {"slots", slot_list(slots)}};
    if (!clockwork.empty()) grid.set("clockwork", slot_list(clockwork));
    return tavik::json::to_text(tavik::json::Value(std::move(grid))).value();
}

inline tavik::NodeItem start_car_with_grid(const std::string& text) {
    tavik::NodeItem car = tavik::Node::create("start");
    car.write()->extras.insert(dravon_extras::grid, tavik::ExtraEntry{text, tavik::Origin::Scene});
    car.write()->tags.insert_or_assign(dravon_extras::start_car, tavik::TagData{});
    return car;
}

}  // namespace tavik_quil::testing
