#pragma once
// Instance: one more placement of its node's drawable content, with its own
// components (at least a Transformation), colour and flags, and the derived
// values the renderer reads (world matrix, opacity, lock state).

#include <cstdint>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "helper/observable.hpp"
#include "helper/option_or_id.hpp"
#include "state/scene/components/component.hpp"

namespace tavik {

class Transformation;

struct Instance {
    std::string uuid;
    std::string name;
    std::vector<ComponentItem> components;
    Observable<Instance> on_before_update;
    Observable<Instance> on_after_update;
    Observable<Instance> on_before_render;
    Observable<Instance> on_after_render;
    // The node whose content is placed. Weak: the node's instance list holds
    // the instance, so a strong link back would keep both alive for ever.
    RefOrValue<WeakShared<Node>> parent;
    glm::vec4 color{1.0f};
    glm::mat4 world_transform{1.0f};
    float world_alpha = 1.0f;
    bool locked_in_hierarchy = false;
    bool visible = true;
    bool highlight = false;
    bool locked = false;
    bool changed = false;
    std::uint32_t id = 0;
    bool pickable = true;
    bool dirty = true;

    // A new instance of `owner` whose only component is the given Transformation.
    static Instance create(std::string name, const NodeItem& owner, Transformation transformation);
    // The same with no components (the model loaders add their own).
    static Instance create_empty(std::string name, const NodeItem& owner);

    NodeItem parent_node() const { return parent.resolved(); }
};

namespace instance {

// The node's world matrix (without joints for a skinned node; identity when
// the node is unresolved) times the first Transformation when it inherits.
glm::mat4 world_transform(const Instance& instance);
// The same with the node's matrix given (for callers that hold the node).
glm::mat4 world_transform_under(const Instance& instance, const glm::mat4& node_matrix);
// The colour's alpha times the enabled Alpha components' product, times the
// node's alpha when the last enabled one inherits (always without any).
float alpha(const Instance& instance);
bool is_locked(const Instance& instance);

// What an instance's derived values depend on above it: whether its node or an
// ancestor has a changed Transformation, Joint or Alpha, and whether one of
// them is locked.
struct NodeFacts {
    bool placement_changed = false;
    bool locked = false;
};
// The facts of a node, found by walking up from it (none for an empty handle).
NodeFacts node_facts(const NodeItem& node);
// The facts of the node whose update is visiting its instances, which that
// update already knows.
struct NodeWalkFacts {
    const NodeItem& node;
    NodeFacts facts;
};

// Reads and clears the change flags of the instance's first Transformation and
// its Alphas; answers whether anything that places the instance changed.
bool take_changes(Instance& instance);
// Runs the instance's components and recomputes its derived values when
// needed; answers whether it recomputed.
bool update(const InstanceItem& item, UpdateContext& context);
// What an instance's derived values take from its node: the node's matrix
// (without joints for a skinned node), alpha and lock in the hierarchy. An
// empty handle gives the identity, 1 and unlocked.
struct NodePlacement {
    glm::mat4 matrix{1.0f};
    float alpha = 1.0f;
    bool locked = false;
};
NodePlacement node_placement(const NodeItem& node);
// Recomputes the derived values at once, for a writer that places the
// instance itself and has it drawn in this frame: takes the change flags the
// update would read, lowers `dirty` and raises `changed`. The caller holds
// the instance (a record not yet in a handle will do), not its node; a
// writer of many instances of one node finds the node's placement once.
void recompute(Instance& instance, const NodePlacement& node);
void recompute(Instance& instance);

// What an update inside a node's walk did: settled in one look (nothing ran,
// nothing changed, nothing written), ran without recomputing, or recomputed.
enum class Outcome { Settled, Ran, Recomputed };
// The update inside a node's update, which hands down its node's facts. The
// instance's change marks are linked to the walking node's, so that a write
// to the instance or its components raises that node's mark.
Outcome update(const InstanceItem& item, UpdateContext& context, const NodeWalkFacts& walk);

}  // namespace instance

}  // namespace tavik
