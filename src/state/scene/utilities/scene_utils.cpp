/*
 * Sweeps the whole node tree once and makes each instance's highlight flag match whether its
 * node's id is listed, so an empty list clears every highlight.
 */
#include "state/scene/utilities/scene_utils.hpp"

#include <algorithm>

#include "state/scene/node_walk.hpp"

namespace tavik::scene_utils {

void set_instances_highlight(Scene& scene, const std::vector<std::uint32_t>& node_ids) {
    for (const auto& item : node::collect_nodes_recursive(scene.nodes)) {
        auto node = item.write();
        // Only the node's own id counts; listing a parent does not highlight its children.
        bool listed = std::find(node_ids.begin(), node_ids.end(), node->id) != node_ids.end();
        for (const auto& instance_item : node->instances) {
            auto instance = instance_item.write();
            if (instance->highlight == listed) continue;
            instance->highlight = listed;
            instance->changed = true;
        }
    }
}

}  // namespace tavik::scene_utils
