/*
 * Handles one node per call: the scan adapts materials and adds spin animations, the collectors
 * append to the caller's lists, and the filters switch nodes off and record them. Facts are read
 * under a short read lock and kept in a local; the change follows once that lock is gone, because
 * the walks, edits and writes lock the node themselves.
 */
#include "level/level_scan.hpp"

#include <numbers>
#include <string>

#include "core/extras_keys.hpp"
#include "level/material_edits.hpp"
#include "level/node_extras.hpp"
#include "state/scene/components/component.hpp"
#include "state/scene/components/transformation_animation.hpp"

namespace tavik_quil::app {

using tavik::NodeItem;

namespace {

// An angle of 3 degrees in radians, so 120 steps make a full turn.
constexpr float spin_per_frame = std::numbers::pi_v<float> / 60.0f;

bool has_tag(const NodeItem& node, const char* tag) { return node.read()->tags.contains(tag); }

void walk_one(const NodeItem& node, void (*visitor)(const NodeItem&)) { walk_nodes({node}, visitor); }

// A star is marked for practice runs and the stunt mode when its "type" parameter is 1.
bool is_marked(const tavik::Node& node) {
    // A missing parameter, or one not stored as an Int64, leaves the star unmarked.
    const std::int64_t* type = get_i64(node.extras, dravon_extras::param_type);
    return type != nullptr && *type == 1;
}

void spin(const NodeItem& node) {
    // The result outlives the block but the read lock does not, so write() below is not called
    // while this function still holds it.
    bool spinning = false;
    {
        auto locked = node.read();
        spinning = static_cast<bool>(tavik::component::find_first<tavik::TransformationAnimation>(locked->components));
    }
    // Any animation of this type already on the node is kept, so scanning a node twice does not
    // add a second spin.
    if (spinning) return;
    auto animation = tavik::ComponentItem::make_as<tavik::TransformationAnimation>(
        "Spin", glm::vec3(0.0f), glm::vec3(0.0f, spin_per_frame, 0.0f), glm::vec3(0.0f));
    node.write()->add_component(std::move(animation));
}

void hide(const NodeItem& node, std::vector<NodeItem>& hidden) {
    // A node that is already invisible is not listed. The list therefore names just the nodes
    // switched off here, each once, and showing them again cannot reveal one that was hidden
    // before.
    if (!node.read()->settings.visible) return;
    node.write()->settings.visible = false;
    hidden.push_back(node);
}

// Runs decide under the node's read lock, and only for pickups and stars, so decide must not lock
// the node. Hiding waits until the lock is released, since it needs the write lock.
template <typename Decide>
void hide_by_kind(const NodeItem& node, std::vector<NodeItem>& hidden, Decide decide) {
    bool wanted = false;
    {
        auto locked = node.read();
        const std::optional<ObjectType> type = object_type_of(*locked);
        if (type == ObjectType::Pickup || type == ObjectType::Star) wanted = decide(*type, is_marked(*locked));
    }
    if (wanted) hide(node, hidden);
}

void collect_stars(const NodeItem& node, std::vector<Star>& stars, bool needs_tag) {
    bool star = false;
    {
        auto locked = node.read();
        if (needs_tag && !locked->tags.contains(dravon_extras::object)) return;
        // Reads the type number directly because object_type_of would turn down a node without the
        // object tag, which needs_tag = false has to let through.
        const std::int64_t* id = get_i64(locked->extras, dravon_extras::object_type);
        star = id != nullptr && object_type::from_id(*id) == ObjectType::Star && is_marked(*locked);
    }
    if (star) stars.push_back(Star{node, false});
}

}  // namespace

std::optional<ObjectType> object_type_of(const tavik::Node& node) {
    if (!node.tags.contains(dravon_extras::object)) return std::nullopt;
    const std::int64_t* id = get_i64(node.extras, dravon_extras::object_type);
    if (id == nullptr) return std::nullopt;
    return object_type::from_id(*id);
}

// The tag tests do not exclude one another or the switch on the type: a node can be adapted by
// several of them. Each walk also covers the node's descendants, which a scene walk then scans
// again; repeating an edit only writes the same values.
void scan_level_node(const NodeItem& node, bool front_end, LevelScanCounts& counts) {
    if (has_tag(node, dravon_extras::skybox)) walk_one(node, skybox_visitor);
    // In the front end this applies to every scanned node, whatever its tags.
    if (front_end) walk_one(node, no_cast_shadow_visitor);
    if (has_tag(node, dravon_extras::level)) {
        walk_one(node, no_cast_shadow_visitor);
        ++counts.tracks_without_cast_shadows;
    }
    bool lamp = false;
    {
        auto locked = node.read();
        for (const char* tag : {"flouro", "flourooff", "lflouro"}) {
            if (locked->tags.contains(tag)) {
                lamp = true;
                break;
            }
        }
    }
    if (lamp) walk_one(node, no_cast_shadow_visitor);

    // The temporary lock ends with this statement and the type is a copy, so the switch can lock
    // the node again.
    const std::optional<ObjectType> type = object_type_of(*node.read());
    if (!type) return;
    switch (*type) {
        case ObjectType::Beachball:
        case ObjectType::Football:
        case ObjectType::BasketBall: walk_node_subtree(node); break;
        case ObjectType::Water:
        case ObjectType::Stream:
        case ObjectType::WaterRipples:
            walk_one(node, water_visitor);
            ++counts.water_objects_blue;
            break;
        case ObjectType::Pickup:
        case ObjectType::Star:
            spin(node);
            walk_one(node, no_receive_shadow_visitor);
            // Also counts a node whose existing animation made spin() leave it alone.
            ++counts.pickups_and_stars_spinning;
            break;
        case ObjectType::Slider: walk_one(node, no_cast_shadow_visitor); break;
        default: break;
    }
}

void collect_car_nodes(const NodeItem& node, std::vector<NodeItem>& cars) {
    if (has_tag(node, dravon_extras::car)) cars.push_back(node);
}

bool is_start_car(const tavik::Node& node) { return node.tags.contains(dravon_extras::start_car); }

bool is_level_with_lights(const tavik::Node& node) {
    // Only the presence of the lights entry counts, not its kind or value.
    return node.tags.contains(dravon_extras::level) && node.extras.find(dravon_extras::lights) != nullptr;
}

void hide_pickups_and_stars(const NodeItem& node, bool battle, bool practice, std::vector<NodeItem>& hidden) {
    hide_by_kind(node, hidden, [&](ObjectType type, bool marked) {
        if (type == ObjectType::Pickup) return true;
        // A battle keeps all stars, practice keeps the marked ones, and any other mode keeps none;
        // pickups are hidden in every case.
        return !(battle || (practice && marked));
    });
}

void hide_practice_stars(const NodeItem& node, bool battle, std::vector<NodeItem>& hidden) {
    hide_by_kind(node, hidden,
                 [&](ObjectType type, bool marked) { return type == ObjectType::Star && marked && !battle; });
}

void hide_for_star_collection(const NodeItem& node, std::vector<NodeItem>& hidden) {
    // Only marked stars stay visible: a pickup is hidden even when its own type parameter is 1.
    hide_by_kind(node, hidden, [](ObjectType type, bool marked) { return type == ObjectType::Pickup || !marked; });
}

void collect_tagged_star_markers(const NodeItem& node, std::vector<Star>& stars) { collect_stars(node, stars, true); }

void collect_star_markers(const NodeItem& node, std::vector<Star>& stars) { collect_stars(node, stars, false); }

}  // namespace tavik_quil::app
