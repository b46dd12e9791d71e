/*
 * Looks up a node's markers in a map by node id and searches the scene only on a miss. Entries
 * stay until their scene is forgotten or the cache is cleared.
 */
#include "objects/node_marks.hpp"

#include "core/extras_keys.hpp"
#include "level/node_extras.hpp"
#include "state/scene/scene.hpp"

namespace tavik_quil::emitters {

// The returned pointer survives later insertions, since unordered_map does not move its elements,
// but not the removal of its entry. A missing node is not recorded, so the next call searches
// again.
const NodeMarks* NodeMarksCache::find(const tavik::Scene& scene, std::uint32_t node_id) {
    if (const auto known = marks_.find(node_id); known != marks_.end()) return &known->second;
    const tavik::NodeItem item = scene.find_node_by_id(node_id);
    if (!item) return nullptr;
    NodeMarks marks;
    marks.scene_id = scene.id;
    {
        auto node = item.read();
        if (const std::int64_t* surface = app::get_i64(node->extras, dravon_extras::surface)) marks.surface = *surface;
        marks.car = node->tags.contains(dravon_extras::car);
        marks.moved_by_physics = node->tags.contains(dravon_extras::physics);
    }
    return &marks_.emplace(node_id, marks).first->second;
}

void NodeMarksCache::forget_scene(std::uint32_t scene_id) {
    std::erase_if(marks_, [scene_id](const auto& entry) { return entry.second.scene_id == scene_id; });
}

}  // namespace tavik_quil::emitters
