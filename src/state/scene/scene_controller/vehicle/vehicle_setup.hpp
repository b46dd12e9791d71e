#pragma once
// The measurements behind a vehicle's automatic set-up: every mesh of the
// vehicle's tree in a frame fixed to the vehicle, the wheels found by name or
// by shape, the way the vehicle faces, and the chassis that is left.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "helper/bounding_sphere.hpp"
#include "state/scene/components/component.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_record.hpp"

namespace re2 {
class RE2;
}

namespace tavik::vehicle_setup {

// The case-insensitive name patterns of the set-up.
const re2::RE2& wheel_pattern();
const re2::RE2& not_wheel_pattern();
const re2::RE2& front_pattern();
const re2::RE2& back_pattern();
const re2::RE2& steering_wheel_pattern();

// The node's name, then the names of its components in order.
std::vector<std::string> node_names(const NodeItem& node);
bool names_match(const NodeItem& node, const re2::RE2& pattern);
// A wheel by name: a wheel name, no name that rules it out.
bool is_wheel_name(const NodeItem& node);

// Depth-first: a node that satisfies the predicate is taken and not looked below.
std::vector<NodeItem> collect_matching_nodes(const std::vector<NodeItem>& nodes,
                                             const std::function<bool(const NodeItem&)>& predicate);
std::set<std::uint32_t> subtree_ids(const NodeItem& node);

struct NodeBox {
    BoundingBox box;
    std::vector<glm::vec3> vertices;  // in the vehicle frame
};
using NodeBoxes = std::map<std::uint32_t, NodeBox>;

// The mesh vertices of the node and each descendant not excluded, brought
// into the vehicle frame by `to_vehicle`; nodes without vertices get no entry.
NodeBoxes node_boxes(const NodeItem& node, const glm::mat4& to_vehicle, const std::set<std::uint32_t>& excluded);
std::vector<glm::vec3> subtree_vertices(const NodeItem& node, const glm::mat4& to_vehicle);
std::optional<BoundingBox> subtree_box(const NodeItem& node, const glm::mat4& to_vehicle);
// Writes `local` into a Transformation component (any other component is left alone).
void set_local(const ComponentItem& transformation, const glm::mat4& local);
// The middle of the box of the finite points within `band` of the foremost
// along `axis`; none without a finite point.
std::optional<glm::vec3> top_middle(const std::vector<glm::vec3>& points, const glm::vec3& axis, float band);
// The union of the boxes of the subtree's nodes that have entries.
std::optional<BoundingBox> union_box(const NodeItem& node, const NodeBoxes& boxes);

// Translation times rotation of a matrix, its scale dropped.
glm::mat4 rigid_part(const glm::mat4& matrix);

// The vehicle frame of a node's world matrix: its inverse (identity when it
// cannot be inverted) and the world up axis seen from the vehicle.
struct VehicleSpace {
    glm::mat4 to_vehicle{1.0f};
    glm::mat4 rotation{1.0f};  // of the node in the world
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    int up_index = 1;  // the largest component of `up`, lower index on ties
};
VehicleSpace vehicle_space(const glm::mat4& node_world);

struct WheelCandidate {
    NodeItem node;
    glm::vec3 center{0.0f};
    float radius = 0.01f;
    glm::vec3 extent{0.0f};
};
// Wheels below the vehicle node's children: by name when that finds two or
// more, else by shape.
std::vector<WheelCandidate> find_wheels(const NodeItem& vehicle, const NodeBoxes& boxes, const VehicleSpace& space);

// The forward axis in the vehicle frame: the stored choice, else front minus
// back wheels by name, else the axis the wheels spread along.
glm::vec3 forward_axis(VehicleForward choice, const std::vector<WheelCandidate>& wheels, const VehicleSpace& space);

// The wheel list of the candidates, steering and drive unassigned.
std::vector<VehicleWheel> wheel_list(const std::vector<WheelCandidate>& wheels, const VehicleFrame& frame);

}  // namespace tavik::vehicle_setup
