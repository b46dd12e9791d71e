#pragma once
// The render node list: a scene's node tree flattened depth first, each node
// before its descendants unless it asks to be drawn after them; and the watch
// that tells, from the nodes' change marks, which nodes were written since the
// renderer last looked, so that an unchanged tree costs one look at each root.

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/mat4x4.hpp>

#include "state/scene/scene.hpp"

namespace tavik {

// With `only_visible`, a hidden node is left out with its whole subtree.
std::vector<NodeItem> collect_render_nodes(const std::vector<NodeItem>& nodes, bool only_visible);

// What the draw lists take from a material: its alpha mode, whether it has an
// alpha source, its opacity and its shadow switch.
struct MaterialShape {
    const void* material = nullptr;
    std::uint32_t mode = 0;
    bool alpha_source = false;
    float opacity = 1.0f;
    bool casts_shadow = true;

    bool operator==(const MaterialShape&) const = default;
};
MaterialShape material_shape(const ComponentItem& material);

// What the draw lists, cull records and render node list take from a node,
// besides its instances' placements and its mesh's animation: a node whose
// shape differs from the last one seen makes them be built again.
struct NodeShape {
    std::vector<const void*> children;
    std::vector<const void*> components;
    const void* mesh_resource = nullptr;
    MaterialShape material;  // the node's own, else the scene's default
    std::size_t instance_count = 0;
    std::uint32_t settings = 0;  // the node settings the renderer reads, one bit each
    bool skinned = false;
    glm::mat4 local{1.0f};  // the node's own Transformation; its descendants' bounds follow it

    bool operator==(const NodeShape&) const = default;
};
// Reads the node, its Mesh and its material, each under its own lock.
NodeShape node_shape(Scene& scene, const NodeItem& node);

// The nodes written since the last look, found from the renderer's flag of
// their change marks (see change_mark.hpp): a subtree whose root's flag is
// down is not entered. Each node entered links its children, components and
// instances to itself and clears their flags, so that their next writes
// raise it, whether or not the node update has walked the tree yet. The
// flags serve one watch per scene: a watch that finds another took them last
// reports the scene as new.
class RenderNodeWatch {
public:
    RenderNodeWatch();
    struct Changes {
        bool roots_changed = false;  // the scene's roots are not those of the last look, or another watch looked
        std::vector<NodeItem> written;  // nodes written, or with a written child, component or instance
        // For each written node, the indices of its instances written since the last look.
        std::vector<std::vector<std::uint32_t>> written_instances;
    };
    Changes take(Scene& scene);

private:
    std::uint64_t id_;
    std::vector<const void*> roots_;
};

}  // namespace tavik
