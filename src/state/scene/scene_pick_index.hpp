#pragma once
// ScenePickIndex: the scene's pickable mesh instances as the ray pick reads
// them, kept from pick to pick. For each root it holds the visible, pickable
// mesh nodes of its subtree (pre-order) with each shown instance's world
// matrix and its inverse. A root's subtree is read again only when something
// in it was written since the index last read it (the pick flag of the change
// marks, see change_mark.hpp) or a mesh resource behind it was, so the many
// picks of a frame (each camera's view checks) share one read of what moved
// and none of what stood still.

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/mat4x4.hpp>

#include "helper/bounding_sphere.hpp"
#include "state/resources/mesh_resource.hpp"
#include "state/scene/components/component.hpp"

namespace tavik {

struct PickIndexInstance {
    std::uint32_t id = 0;
    glm::mat4 world{1.0f};
    glm::mat4 world_inverse{1.0f};
};

// The index holds nodes and resources weakly: it keeps nothing alive (the
// stores and the removal code count the handles of what they may let go).
struct PickIndexNode {
    WeakShared<Node> node;
    // The node's components up to its mesh (the last of them) when the entry
    // was read, and the mesh's write count then: while the node's list starts
    // with the same components, the mesh is unwritten (and its resource, for
    // a box test) and the node asks for the same tests, the entry holds and a
    // read again takes only the node's instances.
    std::vector<WeakShared<Component>> components_to_mesh;
    std::uint32_t mesh_writes = 0;
    // The mesh's own bounds when the node asks for a box test before its triangles.
    std::optional<BoundingBox> box_first;
    // The resource the bounds come from, with its write count when they were read.
    std::optional<WeakShared<MeshResource>> resource;
    std::uint32_t resource_writes = 0;
    std::vector<PickIndexInstance> instances;
};

class ScenePickIndex {
public:
    struct Root {
        WeakShared<Node> root;
        const void* identity = nullptr;
        std::vector<PickIndexNode> nodes;
    };

    // The index of these roots, in their order; reads only the subtrees
    // written since the previous call.
    const std::vector<Root>& refresh(const std::vector<NodeItem>& roots);
    // How many root subtrees the calls so far have read.
    std::uint64_t subtrees_read() const { return subtrees_read_; }

private:
    std::vector<Root> roots_;
    std::uint64_t subtrees_read_ = 0;
};

}  // namespace tavik
