// Look-ups of a vehicle's chassis by node id, for the game and the controllers.

#include "state/scene/physics/bullet_glue.hpp"
#include "state/scene/physics/bullet_world.hpp"

namespace tavik {

// An unknown node gives an empty list, the same answer as an entry that has no colliders.
std::vector<ColliderHandle> BulletPhysicsWorld::collider_handles_of_node(std::uint32_t node_id) const {
    const PhysicsNodeEntry* entry = node_entry(node_id);
    return entry ? entry->colliders : std::vector<ColliderHandle>{};
}

// An unknown node and an entry whose handle yields no body both end as nullopt, so a result has
// both halves present.
std::optional<BulletPhysicsWorld::NodeBody> BulletPhysicsWorld::rigid_body_of_node(std::uint32_t node_id) const {
    const PhysicsNodeEntry* entry = node_entry(node_id);
    const btRigidBody* body = entry ? rigid_body(entry->body) : nullptr;
    if (!body) return std::nullopt;
    return NodeBody{*entry, *body};
}

// Searches `node_entries_` directly because the caller gets the entry itself to change, not a
// const view of it.
std::optional<BulletPhysicsWorld::NodeBodyMut> BulletPhysicsWorld::rigid_body_of_node_mut(std::uint32_t node_id) {
    auto found = node_entries_.find(node_id);
    if (found == node_entries_.end()) return std::nullopt;
    btRigidBody* body = rigid_body(found->second.body);
    if (!body) return std::nullopt;
    return NodeBodyMut{found->second, *body};
}

}  // namespace tavik
