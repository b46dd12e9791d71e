/*
 * Measures a vehicle's node tree and derives its wheels and driving direction from names and
 * shapes. vehicle_space comes first: its to_vehicle matrix carries world positions into an
 * unscaled frame fixed to the vehicle node, and node_boxes uses that matrix to record vertices and
 * a box for each node with geometry. find_wheels picks candidates from those boxes, forward_axis
 * reads the candidates to choose a direction, and wheel_list needs that direction in its frame to
 * measure widths. Boxes, candidates and up must come from the same VehicleSpace, or their
 * coordinates do not compare.
 */
#include "state/scene/scene_controller/vehicle/vehicle_setup.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>
#include <re2/re2.h>

#include "helper/math.hpp"
#include "state/resources/mesh_resource.hpp"
#include "state/scene/components/scene_roles.hpp"
#include "state/scene/instance.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/node.hpp"

namespace tavik::vehicle_setup {
namespace {

// The pattern is allocated and kept for the life of the program, so the reference stays valid even
// during static destruction. Each caller holds it in a function-local static, which runs this once
// per pattern, also when threads race for the first use.
const re2::RE2& compiled(const char* text) {
    // The patterns are constants; one that does not compile is a programming error.
    auto* pattern = new re2::RE2(text);
    if (!pattern->ok()) {
        std::abort();
    }
    return *pattern;
}

// Two opposite corners are enough because both boxes are aligned to the same axes. An empty box
// simply becomes the other one.
void grow(std::optional<BoundingBox>& box, const BoundingBox& other) {
    bounds::grow_box(box, other.min);
    bounds::grow_box(box, other.max);
}

// Walks the tree depth first. An excluded node loses only its own geometry and its children are
// still visited, so leaving out a whole branch takes all of its ids, as subtree_ids returns them.
void collect_boxes(const NodeItem& item, const glm::mat4& to_vehicle, const std::set<std::uint32_t>& excluded,
                   NodeBoxes& out) {
    std::vector<NodeItem> children;
    {
        // The children are copied and the guard ends with this block, so a parent is not kept
        // under a read guard while its subtree is walked.
        auto node = item.read();
        children = node->children;
        if (excluded.count(node->id) == 0) {
            std::vector<MeshResourceItem> meshes;
            for (const ComponentItem& component : node->components) {
                auto guard = component.read();
                if (const auto* role = dynamic_cast<const MeshResourceRole*>(guard.get())) {
                    if (MeshResourceItem resource = role->mesh_resource_link().resolved()) {
                        meshes.push_back(resource);
                    }
                }
            }
            if (!meshes.empty()) {
                const glm::mat4 node_matrix = node->world_transform();
                std::vector<glm::mat4> placements;
                // Instances replace the node's own placement instead of adding to it: three
                // instances give three placements, and only a node without instances gets the
                // single one below.
                for (const InstanceItem& instance : node->instances) {
                    placements.push_back(to_vehicle * instance::world_transform_under(*instance.read(), node_matrix));
                }
                if (placements.empty()) {
                    placements.push_back(to_vehicle * node_matrix);
                }
                NodeBox entry;
                std::optional<BoundingBox> box;
                for (const MeshResourceItem& resource : meshes) {
                    auto mesh = resource.read();
                    for (const glm::mat4& placement : placements) {
                        for (const glm::vec3& v : mesh->vertices) {
                            // Moving each vertex before the box grows keeps the box tight. Turning
                            // a finished box would inflate it: a disc of diameter 1 turned by 45
                            // degrees in its plane still measures 1, but the turned corners of its
                            // box span about 1.41.
                            const glm::vec3 p = glm::vec3(placement * glm::vec4(v, 1.0f));
                            entry.vertices.push_back(p);
                            bounds::grow_box(box, p);
                        }
                    }
                }
                // Meshes without vertices leave the box empty. The node then gets no entry, which
                // union_box reads as no geometry.
                if (box) {
                    entry.box = *box;
                    out.emplace(node->id, std::move(entry));
                }
            }
        }
    }
    for (const NodeItem& child : children) {
        collect_boxes(child, to_vehicle, excluded, out);
    }
}

float component_of(const glm::vec3& v, int index) { return v[index]; }

// A direction in the vehicle frame with its part along up removed; none when too short.
std::optional<glm::vec3> flattened(const glm::vec3& d, const glm::vec3& up) {
    // Needs a unit-length up. With up (0, 1, 0), the direction (3, 4, 0) becomes (3, 0, 0) and is
    // returned as (1, 0, 0).
    const glm::vec3 flat = d - glm::dot(d, up) * up;
    const float length = glm::length(flat);
    // Negated so that a NaN length ends here too; it would slip past a plain less-or-equal test.
    if (!(length > 0.0001f)) {
        return std::nullopt;
    }
    return flat / length;
}

}  // namespace

const re2::RE2& wheel_pattern() {
    // Short words are fenced in to avoid chance hits: rim needs a word end after it, so "primer"
    // does not match, and rad must stand between separators or the ends of the name, so "Rad_1"
    // matches but "Radio" does not.
    static const re2::RE2& p = compiled("(?i)(wheel|tire|tyre|reifen|felge|rim\\b|(^|[ _.:-])rad([ _.:-]|$))");
    return p;
}
const re2::RE2& not_wheel_pattern() {
    // "Steering_Wheel" and "Spare tire" both pass the wheel pattern; this one takes them out again
    // in is_wheel_name.
    static const re2::RE2& p = compiled("(?i)(steer|lenk|spare|reserve|ersatz)");
    return p;
}
const re2::RE2& front_pattern() {
    // The short forms count only between separators or at the ends of a name: "Wheel_FL" matches,
    // "Flap" does not.
    static const re2::RE2& p = compiled("(?i)(front|vorn|(^|[ _.:-])f[lr]([ _.:-]|$))");
    return p;
}
const re2::RE2& back_pattern() {
    static const re2::RE2& p = compiled("(?i)(back|rear|hinten|(^|[ _.:-])r[lr]([ _.:-]|$))");
    return p;
}
const re2::RE2& steering_wheel_pattern() {
    // Names with steering, lenkrad or lenker also match not_wheel_pattern, so such a node is not
    // taken for a road wheel by its name.
    static const re2::RE2& p = compiled("(?i)(steering|lenkrad|handlebar|lenker)");
    return p;
}

std::vector<std::string> node_names(const NodeItem& item) {
    std::vector<std::string> names;
    auto node = item.read();
    names.push_back(node->name);
    for (const ComponentItem& component : node->components) {
        names.push_back(component.read()->name());
    }
    return names;
}

// PartialMatch finds the pattern anywhere in a name, so any anchoring is up to the pattern. One
// hit is enough, in the node's own name or in that of a component.
bool names_match(const NodeItem& node, const re2::RE2& pattern) {
    const std::vector<std::string> names = node_names(node);
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& name) { return re2::RE2::PartialMatch(name, pattern); });
}

// The exclusion covers all names as well: a node called "Wheel" is refused if one of its
// components is called "Spare".
bool is_wheel_name(const NodeItem& node) {
    return names_match(node, wheel_pattern()) && !names_match(node, not_wheel_pattern());
}

// Does not descend below a match, so "Wheel_FL" with a child "Tire_FL" counts as one wheel, not
// two. A node that fails has its children searched in its place, which keeps the results in tree
// order.
std::vector<NodeItem> collect_matching_nodes(const std::vector<NodeItem>& nodes,
                                             const std::function<bool(const NodeItem&)>& predicate) {
    std::vector<NodeItem> found;
    for (const NodeItem& node : nodes) {
        if (predicate(node)) {
            found.push_back(node);
            continue;
        }
        // Copied because the temporary guard is gone after this statement, while the search still
        // needs the list.
        const std::vector<NodeItem> children = node.read()->children;
        const std::vector<NodeItem> below = collect_matching_nodes(children, predicate);
        found.insert(found.end(), below.begin(), below.end());
    }
    return found;
}

// The result includes the id of the starting node itself.
std::set<std::uint32_t> subtree_ids(const NodeItem& item) {
    std::set<std::uint32_t> ids;
    std::vector<NodeItem> pending{item};
    while (!pending.empty()) {
        // Taken by value, since pop_back destroys the stacked element and the insert below may
        // move the others.
        const NodeItem current = pending.back();
        pending.pop_back();
        auto node = current.read();
        ids.insert(node->id);
        pending.insert(pending.end(), node->children.begin(), node->children.end());
    }
    return ids;
}

NodeBoxes node_boxes(const NodeItem& node, const glm::mat4& to_vehicle, const std::set<std::uint32_t>& excluded) {
    NodeBoxes boxes;
    collect_boxes(node, to_vehicle, excluded, boxes);
    return boxes;
}

std::vector<glm::vec3> subtree_vertices(const NodeItem& node, const glm::mat4& to_vehicle) {
    std::vector<glm::vec3> vertices;
    for (auto& [id, entry] : node_boxes(node, to_vehicle, {})) {
        vertices.insert(vertices.end(), entry.vertices.begin(), entry.vertices.end());
    }
    return vertices;
}

// Empty when neither the node nor anything below it has geometry; a single vertex already gives a
// box, of size zero.
std::optional<BoundingBox> subtree_box(const NodeItem& node, const glm::mat4& to_vehicle) {
    std::optional<BoundingBox> box;
    for (auto& [id, entry] : node_boxes(node, to_vehicle, {})) {
        grow(box, entry.box);
    }
    return box;
}

// A component of another type is left as it is, and the caller gets no sign of it.
void set_local(const ComponentItem& transformation, const glm::mat4& local) {
    auto guard = transformation.write();
    if (auto* t = component::as<Transformation>(*guard)) {
        t->set_from_matrix(local);
    }
}

// Finds the highest point along axis, then returns the middle of the box around the points less
// than band below it. With heights 0, 0.95 and 1 and a band of 0.1, the last two count. Using the
// box and not the average keeps densely modelled spots from pulling the result. band must be above
// 0, as the strict comparison would otherwise drop even the top point. Without a finite point the
// result is empty.
std::optional<glm::vec3> top_middle(const std::vector<glm::vec3>& points, const glm::vec3& axis, float band) {
    auto finite = [](const glm::vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); };
    std::optional<float> top;
    for (const glm::vec3& p : points) {
        if (finite(p)) {
            top = std::max(top.value_or(glm::dot(p, axis)), glm::dot(p, axis));
        }
    }
    if (!top) {
        return std::nullopt;
    }
    std::optional<BoundingBox> box;
    for (const glm::vec3& p : points) {
        if (finite(p) && glm::dot(p, axis) > *top - band) {
            bounds::grow_box(box, p);
        }
    }
    return (box->min + box->max) * 0.5f;
}

// Looks only at boxes already gathered, so nodes that were excluded there add nothing here either.
std::optional<BoundingBox> union_box(const NodeItem& node, const NodeBoxes& boxes) {
    std::optional<BoundingBox> box;
    for (std::uint32_t id : subtree_ids(node)) {
        if (auto found = boxes.find(id); found != boxes.end()) {
            grow(box, found->second.box);
        }
    }
    return box;
}

// Keeps rotation and translation but drops scale, so lengths measured in this frame are world
// lengths: a wheel of radius 0.3 under a node scaled by 2 measures 0.6.
glm::mat4 rigid_part(const glm::mat4& matrix) {
    glm::mat4 rigid = math::quat_matrix(math::rotation_from_matrix(matrix));
    rigid[3] = matrix[3];
    return rigid;
}

VehicleSpace vehicle_space(const glm::mat4& node_world) {
    VehicleSpace space;
    const glm::mat4 frame = rigid_part(node_world);
    const float determinant = glm::determinant(frame);
    // A matrix with NaN or infinite entries has no usable inverse; the identity then leaves
    // positions in world space.
    space.to_vehicle = std::isfinite(determinant) && std::abs(determinant) > 1e-12f ? glm::inverse(frame) : glm::mat4(1.0f);
    space.rotation = math::quat_matrix(math::rotation_from_matrix(node_world));
    // The transpose of a rotation is its inverse, so this is world up as seen from the vehicle. It
    // follows the node's current pose and need not be a model axis.
    const glm::vec3 up = glm::transpose(glm::mat3(space.rotation)) * glm::vec3(0.0f, 1.0f, 0.0f);
    const float length = glm::length(up);
    space.up = length > 1e-6f && std::isfinite(length) ? up / length : glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::vec3 a = glm::abs(space.up);
    // Picks the axis closest to up, whatever its sign: (0, 0.1, -0.99) gives 2. Ties go to x, then
    // to y.
    space.up_index = a.x >= a.y && a.x >= a.z ? 0 : (a.y >= a.z ? 1 : 2);
    return space;
}

// Searches only below the vehicle node, first by name and then by shape. The result may be empty.
std::vector<WheelCandidate> find_wheels(const NodeItem& vehicle, const NodeBoxes& boxes, const VehicleSpace& space) {
    const std::vector<NodeItem> children = vehicle.read()->children;
    auto has_geometry = [&](const NodeItem& node) { return union_box(node, boxes).has_value(); };
    std::vector<NodeItem> found =
        collect_matching_nodes(children, [&](const NodeItem& node) { return is_wheel_name(node) && has_geometry(node); });
    // With fewer than two hits by name the shape search replaces the list, so a single named wheel
    // is kept only if it also passes by shape.
    if (found.size() < 2) {
        // By shape: round enough, a fair share of the vehicle's height, low down.
        std::optional<BoundingBox> all;
        for (auto& [id, entry] : boxes) {
            grow(all, entry.box);
        }
        const glm::vec3 up = glm::abs(space.up);
        const float height = all ? glm::dot(up, all->max - all->min) : 0.0f;
        const float bottom = all ? std::min(glm::dot(up, all->min), glm::dot(up, all->max)) : 0.0f;
        const int u = space.up_index;
        found = collect_matching_nodes(children, [&](const NodeItem& node) {
            const std::optional<BoundingBox> box = union_box(node, boxes);
            if (!box) {
                return false;
            }
            const glm::vec3 size = box->max - box->min;
            const float h = component_of(size, u);
            float a = component_of(size, (u + 1) % 3);
            float b = component_of(size, (u + 2) % 3);
            if (std::isnan(b)) {
                b = a;
            }
            // After the swap a is the smaller of the two extents across up, the likely width, and
            // b the larger, to be compared with the height h as a diameter.
            if (b < a) {
                std::swap(a, b);
            }
            const float low = std::min(component_of(box->min, u), component_of(box->max, u));
            // On a vehicle 1.5 high, a wheel of 0.65 by 0.65 by 0.2 passes: h lies between 0.15
            // and 1.2, a is below 0.5525, and b lies between 0.4875 and 0.8645. Its low edge must
            // also be less than 0.525 above bottom. Without any boxes height is 0 and nothing
            // passes.
            return h > 0.1f * height && h < 0.8f * height && a < 0.85f * h && b <= 1.33f * h && 0.75f * h <= b &&
                   low < bottom + 0.35f * height;
        });
    }
    std::vector<WheelCandidate> wheels;
    const glm::vec3 up = glm::abs(space.up);
    for (const NodeItem& node : found) {
        const std::optional<BoundingBox> box = union_box(node, boxes);
        if (!box) {
            continue;
        }
        WheelCandidate wheel;
        wheel.node = node;
        wheel.center = (box->min + box->max) * 0.5f;
        wheel.extent = box->max - box->min;
        // Half the extent along up, so 0.65 gives 0.325. The lower limit keeps flat geometry from
        // yielding a radius of zero.
        wheel.radius = std::max(glm::dot(up, wheel.extent) / 2.0f, 0.01f);
        wheels.push_back(wheel);
    }
    return wheels;
}

// Returns a unit vector in vehicle space. An explicit world choice wins; Auto, or a choice that
// flattens to nothing, falls through to the model axes.
glm::vec3 forward_axis(VehicleForward choice, const std::vector<WheelCandidate>& wheels, const VehicleSpace& space) {
    const glm::mat3 to_vehicle = glm::transpose(glm::mat3(space.rotation));
    auto world = [&](const glm::vec3& d) { return flattened(to_vehicle * d, space.up); };
    std::optional<glm::vec3> chosen;
    switch (choice) {
        case VehicleForward::WorldNegZ: chosen = world({0, 0, -1}); break;
        case VehicleForward::WorldPosZ: chosen = world({0, 0, 1}); break;
        case VehicleForward::WorldNegX: chosen = world({-1, 0, 0}); break;
        case VehicleForward::WorldPosX: chosen = world({1, 0, 0}); break;
        case VehicleForward::Auto: {
            glm::vec3 front(0.0f);
            glm::vec3 back(0.0f);
            int fronts = 0;
            int backs = 0;
            for (const WheelCandidate& wheel : wheels) {
                if (names_match(wheel.node, front_pattern())) {
                    front += wheel.center;
                    ++fronts;
                }
                // Not an else: a wheel whose names match both patterns counts on both sides.
                if (names_match(wheel.node, back_pattern())) {
                    back += wheel.center;
                    ++backs;
                }
            }
            // Needs a named wheel at each end. Front wheels centered at z -1.3 and back wheels at
            // z 1.4 differ by -2.7, which gives (0, 0, -1).
            if (fronts > 0 && backs > 0) {
                chosen = flattened(front / static_cast<float>(fronts) - back / static_cast<float>(backs), space.up);
            }
            break;
        }
    }
    if (chosen) {
        return *chosen;
    }
    // By spread along the model axes.
    const glm::vec3 reference = world({0, 0, -1}).value_or(glm::vec3(0, 0, -1));
    std::vector<glm::vec3> axes;
    // An axis parallel to up flattens to nothing and drops out, so with up along y only z and x
    // remain.
    for (const glm::vec3& axis : {glm::vec3(0, 0, 1), glm::vec3(1, 0, 0), glm::vec3(0, 1, 0)}) {
        if (std::optional<glm::vec3> flat = flattened(axis, space.up); flat && std::abs(glm::dot(*flat, space.up)) < 0.5f) {
            axes.push_back(*flat);
        }
    }
    if (axes.empty()) {
        return reference;
    }
    glm::vec3 best = axes.front();
    if (wheels.size() >= 2) {
        float best_spread = -std::numeric_limits<float>::infinity();
        for (const glm::vec3& axis : axes) {
            float lo = std::numeric_limits<float>::infinity();
            float hi = -std::numeric_limits<float>::infinity();
            for (const WheelCandidate& wheel : wheels) {
                const float p = glm::dot(wheel.center, axis);
                lo = std::min(lo, p);
                hi = std::max(hi, p);
            }
            // Wheels at x of plus or minus 0.75 and z of plus or minus 1.3 spread 1.5 and 2.6, so
            // z wins. On a tie the later axis in the list is taken.
            if (hi - lo >= best_spread) {
                best_spread = hi - lo;
                best = axis;
            }
        }
    } else {
        // One wheel or none has no spread to compare, so the axis closest to the line of world -Z
        // is used, in either direction.
        float best_alignment = -1.0f;
        for (const glm::vec3& axis : axes) {
            const float alignment = std::abs(glm::dot(axis, reference));
            if (alignment >= best_alignment) {
                best_alignment = alignment;
                best = axis;
            }
        }
    }
    // Spread and alignment fix a line but not which way it points, so the axis is turned to agree
    // with reference. Model +Z is exempt and stays as it is: an unrotated vehicle that is longest
    // along z faces +Z, although reference is -Z.
    if (glm::distance(best, glm::vec3(0, 0, 1)) > 0.01f && glm::dot(best, reference) < 0.0f) {
        best = -best;
    }
    return best;
}

// Keeps the order of the candidates, so an index means the same wheel in both lists.
std::vector<VehicleWheel> wheel_list(const std::vector<WheelCandidate>& wheels, const VehicleFrame& frame) {
    std::vector<VehicleWheel> list;
    const glm::vec3 cross = glm::cross(frame.forward, frame.up);
    const float length = glm::length(cross);
    // Parallel forward and up leave no side axis: the width stays unmeasured.
    const glm::vec3 side = length > 1e-6f ? glm::abs(cross / length) : glm::vec3(0.0f);
    for (const WheelCandidate& candidate : wheels) {
        VehicleWheel wheel;
        {
            auto node = candidate.node.read();
            wheel.node_name = node->name;
            wheel.node_uuid = node->uuid;
        }
        wheel.center = candidate.center;
        wheel.radius = candidate.radius;
        // The absolute side axis keeps the width positive. Forward (0, 0, 1) and up (0, 1, 0) give
        // side (1, 0, 0), so the width is the extent along x.
        wheel.width = glm::dot(side, candidate.extent);
        list.push_back(wheel);
    }
    return list;
}

}  // namespace tavik::vehicle_setup
