#pragma once
// Reading a loaded level's markers: the scan that adapts sky boxes, tracks,
// lamps, water and balls and makes pickups and stars spin; collectors of car
// nodes and stars; the filters that hide what a race mode does not use.

#include <cstdint>
#include <optional>
#include <vector>

#include "level/object_type.hpp"
#include "state/scene/node.hpp"

namespace tavik_quil::app {

// A star a mode counts; found is false when collected.
struct Star {
    tavik::NodeItem node;
    bool found = false;
};

// What one scan changed; the caller starts it at zero and logs it.
struct LevelScanCounts {
    std::uint32_t tracks_without_cast_shadows = 0;
    std::uint32_t water_objects_blue = 0;
    std::uint32_t pickups_and_stars_spinning = 0;
};

// The node's kind: tagged dravon_object, with a dravon_object_type Int64 that names one.
// The caller holds the node's lock.
std::optional<ObjectType> object_type_of(const tavik::Node& node);

// The scan visitor of one node (walk_nodes calls it for every node of the scene).
void scan_level_node(const tavik::NodeItem& node, bool front_end, LevelScanCounts& counts);

// Appends every node tagged dravon_car.
void collect_car_nodes(const tavik::NodeItem& node, std::vector<tavik::NodeItem>& cars);
// The caller holds the node's lock.
bool is_start_car(const tavik::Node& node);
bool is_level_with_lights(const tavik::Node& node);

// Hiding filters: each hides the matching nodes that are visible and lists them.
void hide_pickups_and_stars(const tavik::NodeItem& node, bool battle, bool practice,
                            std::vector<tavik::NodeItem>& hidden);
void hide_practice_stars(const tavik::NodeItem& node, bool battle, std::vector<tavik::NodeItem>& hidden);
void hide_for_star_collection(const tavik::NodeItem& node, std::vector<tavik::NodeItem>& hidden);

// Stars whose dravon_param_type is 1: the first needs the dravon_object tag, the second does not.
void collect_tagged_star_markers(const tavik::NodeItem& node, std::vector<Star>& stars);
void collect_star_markers(const tavik::NodeItem& node, std::vector<Star>& stars);

}  // namespace tavik_quil::app
