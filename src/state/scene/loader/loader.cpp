#include "state/scene/loader/loader.hpp"

namespace tavik::gltf {

std::vector<NodeItem> nodes_with_json_index(const std::vector<NodeItem>& nodes, std::uint64_t index) {
    std::vector<NodeItem> found;
    for (const auto& item : nodes) {
        const auto* value = item.read()->extras.get<USize>(json_index_key);
        if (value && value->value == index) found.push_back(item);
    }
    return found;
}

}  // namespace tavik::gltf
