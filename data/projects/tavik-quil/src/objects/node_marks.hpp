#pragma once
// The markers of the nodes that cars touch (the ground under a wheel, what a
// car scrapes along, the car itself), read once per node and kept: a scene
// is searched for a node only the first time it is met, not every frame.
// A node's markers do not change while its scene is loaded.

#include <cstdint>
#include <optional>
#include <unordered_map>

namespace tavik {
struct Scene;
}

namespace tavik_quil::emitters {

struct NodeMarks {
    std::uint32_t scene_id = 0;
    std::optional<std::int64_t> surface;  // dravon_surface
    bool car = false;                     // tagged dravon_car
    bool moved_by_physics = false;        // tagged dravon_physics
};

class NodeMarksCache {
public:
    // The node's markers; none while the scene holds no node of that id.
    const NodeMarks* find(const tavik::Scene& scene, std::uint32_t node_id);
    void forget_scene(std::uint32_t scene_id);
    void clear() { marks_.clear(); }

private:
    std::unordered_map<std::uint32_t, NodeMarks> marks_;
};

}  // namespace tavik_quil::emitters
