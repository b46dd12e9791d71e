#pragma once
// The small node operations the car code shares: name searches below a car,
// the local matrix of a node's Transformation, and the number rule of the
// converter's car properties (a Float64 extra, else an Int64 one, as f32).

#include <optional>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "state/common/extras.hpp"
#include "state/scene/node.hpp"

namespace tavik_quil::cars {

// Depth first, pre-order, the node itself not tested; the first match wins.
std::optional<tavik::NodeItem> find_child_by_name(const tavik::NodeItem& node, const std::string& name);
// Appends every descendant named `name` or "`name` primitive_…", pre-order.
void collect_nodes_by_name(const tavik::NodeItem& node, const std::string& name, std::vector<tavik::NodeItem>& list);

// None without a Transformation.
std::optional<glm::mat4> local_matrix(const tavik::NodeItem& node);
// Nothing without a Transformation.
void set_local_matrix(const tavik::NodeItem& node, const glm::mat4& matrix);

std::optional<float> extra_number(const tavik::Extras& extras, const std::string& key);
std::optional<float> node_number(const tavik::NodeItem& node, const std::string& key);
std::optional<bool> node_flag(const tavik::NodeItem& node, const std::string& key);
std::optional<std::string> node_text(const tavik::NodeItem& node, const std::string& key);
std::optional<float> steer_ratio(const tavik::NodeItem& wheel);

tavik::ComponentItem find_component_by_name(const std::vector<tavik::ComponentItem>& components,
                                            const std::string& name);
// Clears `visible` on the node and all its descendants.
void hide_subtree(const tavik::NodeItem& node);

}  // namespace tavik_quil::cars
