#pragma once
// How the game reads the converter's markers on nodes: typed extras getters
// that match the stored kind exactly (a JSON integer is an Int64, a number
// with a fraction a Float64; asking with the other getter finds nothing), two
// setters that keep an entry's origin, one depth-first node walk, and the
// folders of the open project and its converted assets.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "state/common/extras.hpp"
#include "state/scene/node.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::app {

// The getters answer a pointer into the map: the caller holds the node's lock
// while it uses it and copies the value before releasing the lock.
const std::string* get_str(const tavik::Extras& extras, const std::string& key);
const bool* get_bool(const tavik::Extras& extras, const std::string& key);
const double* get_f64(const tavik::Extras& extras, const std::string& key);
const std::int64_t* get_i64(const tavik::Extras& extras, const std::string& key);

// The entry becomes a String / Int64; a replaced entry keeps its origin, a new
// key is Runtime. The caller holds the node's write lock.
void set_str(tavik::Extras& extras, const std::string& key, std::string text);
void set_i64(tavik::Extras& extras, const std::string& key, std::int64_t value);

using NodeVisitor = std::function<void(const tavik::NodeItem&)>;

// Pre-order, depth first. No lock is held while the visitor runs; a node's
// children are read after its visit, so children the visitor adds are visited
// and children it removes are not.
void walk_nodes(const std::vector<tavik::NodeItem>& list, const NodeVisitor& visitor);
// Every Material of the node and its descendants stops receiving shadows.
void walk_node_subtree(const tavik::NodeItem& node);

// The folder of the open project file with '/' separators; empty with no
// project, a path without a slash, or one whose only slash comes first.
std::string project_folder(const std::optional<std::string>& project_path);
std::string project_folder(const tavik::Engine& engine);
// The project folder followed by "/assets", or "assets" when that is empty.
std::string assets_folder(const std::optional<std::string>& project_path);
std::string assets_folder(const tavik::Engine& engine);

}  // namespace tavik_quil::app
