/*
 * Typed access to a node's extras, the recursive walk that applies a visitor to a node tree, and
 * the path helpers. The getters and setters take no lock themselves, whereas the walk locks each
 * node briefly to read its children.
 */
#include "level/node_extras.hpp"

#include <algorithm>

#include "interface/engine.hpp"
#include "level/material_edits.hpp"

namespace tavik_quil::app {

namespace {

template <typename T>
const T* get_exact(const tavik::Extras& extras, const std::string& key) {
    // An empty map, a missing key and a value of another kind all give the caller null.
    if (extras.empty()) return nullptr;
    return extras.get<T>(key);
}

void set_keeping_origin(tavik::Extras& extras, const std::string& key, tavik::ExtraValue value) {
    const tavik::ExtraEntry* old = extras.find(key);
    // The origin is copied before insert, which replaces the entry that old points to.
    const tavik::Origin origin = old != nullptr ? old->origin : tavik::Origin::Runtime;
    extras.insert(key, tavik::ExtraEntry{std::move(value), origin});
}

}  // namespace

const std::string* get_str(const tavik::Extras& extras, const std::string& key) {
    return get_exact<std::string>(extras, key);
}
const bool* get_bool(const tavik::Extras& extras, const std::string& key) { return get_exact<bool>(extras, key); }
const double* get_f64(const tavik::Extras& extras, const std::string& key) { return get_exact<double>(extras, key); }
const std::int64_t* get_i64(const tavik::Extras& extras, const std::string& key) {
    return get_exact<std::int64_t>(extras, key);
}

void set_str(tavik::Extras& extras, const std::string& key, std::string text) {
    set_keeping_origin(extras, key, std::move(text));
}
void set_i64(tavik::Extras& extras, const std::string& key, std::int64_t value) {
    set_keeping_origin(extras, key, value);
}

void walk_nodes(const std::vector<tavik::NodeItem>& list, const NodeVisitor& visitor) {
    for (const tavik::NodeItem& node : list) {
        visitor(node);
        // A copy, so the node's lock is released before the recursion and visitors further down
        // may change this node's child list without disturbing the loop.
        std::vector<tavik::NodeItem> children = node.read()->children;
        walk_nodes(children, visitor);
    }
}

void walk_node_subtree(const tavik::NodeItem& node) { walk_nodes({node}, no_receive_shadow_visitor); }

std::string project_folder(const std::optional<std::string>& project_path) {
    if (!project_path) return {};
    std::string path = *project_path;
    // Both separators become '/', so one search finds the last of either: "C:\games\a.prj" gives
    // "C:/games".
    std::replace(path.begin(), path.end(), '\\', '/');
    const std::size_t slash = path.rfind('/');
    // A slash at 0, as in "/a.prj", would leave an empty folder name anyway.
    if (slash == std::string::npos || slash == 0) return {};
    return path.substr(0, slash);
}

std::string project_folder(const tavik::Engine& engine) { return project_folder(engine.project_path()); }

std::string assets_folder(const std::optional<std::string>& project_path) {
    const std::string folder = project_folder(project_path);
    // Without a project folder the result is a relative path, resolved against the working
    // directory.
    return folder.empty() ? std::string("assets") : folder + "/assets";
}

std::string assets_folder(const tavik::Engine& engine) { return assets_folder(engine.project_path()); }

}  // namespace tavik_quil::app
