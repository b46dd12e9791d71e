/*
 * Looks up and changes scene nodes through their read and write guards, for the code that builds
 * and decorates cars. Searches recurse through the children; the typed readers take one value from
 * a node's extras, and a missing key comes back as an empty optional rather than as an error.
 */
#include "cars/car_nodes.hpp"

#include "core/extras_keys.hpp"
#include "level/node_extras.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/transformation.hpp"

namespace tavik_quil::cars {

std::optional<tavik::NodeItem> find_child_by_name(const tavik::NodeItem& node, const std::string& name) {
    // The list is copied, so the node's read guard ends with this statement and is not held
    // through the recursion.
    const std::vector<tavik::NodeItem> children = node.read()->children;
    for (const tavik::NodeItem& child : children) {
        if (child.read()->name == name) return child;
        if (auto found = find_child_by_name(child, name)) return found;
    }
    return std::nullopt;
}

void collect_nodes_by_name(const tavik::NodeItem& node, const std::string& name, std::vector<tavik::NodeItem>& list) {
    // The space and suffix keep longer names out: for "wheel", "wheel primitive_0" matches but
    // "wheel2" does not.
    const std::string primitive = name + " primitive_";
    const std::vector<tavik::NodeItem> children = node.read()->children;
    for (const tavik::NodeItem& child : children) {
        const std::string child_name = child.read()->name;
        if (child_name == name || child_name.starts_with(primitive)) list.push_back(child);
        // A match is searched too, so matching nodes nested below it are listed after it.
        collect_nodes_by_name(child, name, list);
    }
}

std::optional<glm::mat4> local_matrix(const tavik::NodeItem& node) {
    const tavik::ComponentItem item = tavik::component::find_transformation(node.read()->components);
    if (!item) return std::nullopt;
    auto locked = item.read();
    return tavik::component::as<tavik::Transformation>(*locked)->matrix();
}

void set_local_matrix(const tavik::NodeItem& node, const glm::mat4& matrix) {
    const tavik::ComponentItem item = tavik::component::find_transformation(node.read()->components);
    if (!item) return;
    auto locked = item.write();
    tavik::component::as<tavik::Transformation>(*locked)->set_from_matrix(matrix);
}

// The float is tried first, so a property stored as 3.0 or as the integer 3 gives 3.0f either way.
std::optional<float> extra_number(const tavik::Extras& extras, const std::string& key) {
    if (const double* value = app::get_f64(extras, key)) return static_cast<float>(*value);
    if (const std::int64_t* value = app::get_i64(extras, key)) return static_cast<float>(*value);
    return std::nullopt;
}

std::optional<float> node_number(const tavik::NodeItem& node, const std::string& key) {
    return extra_number(node.read()->extras, key);
}

std::optional<bool> node_flag(const tavik::NodeItem& node, const std::string& key) {
    // The guard is named so that it outlives the pointer into the extras; the value is copied out
    // before it ends.
    auto locked = node.read();
    if (const bool* value = app::get_bool(locked->extras, key)) return *value;
    return std::nullopt;
}

std::optional<std::string> node_text(const tavik::NodeItem& node, const std::string& key) {
    auto locked = node.read();
    if (const std::string* value = app::get_str(locked->extras, key)) return *value;
    return std::nullopt;
}

std::optional<float> steer_ratio(const tavik::NodeItem& wheel) {
    return node_number(wheel, dravon_extras::wheel_steer_ratio);
}

tavik::ComponentItem find_component_by_name(const std::vector<tavik::ComponentItem>& components,
                                            const std::string& name) {
    for (const tavik::ComponentItem& component : components) {
        if (component.read()->name() == name) return component;
    }
    // An empty item tests false, so callers can check the result directly.
    return {};
}

void hide_subtree(const tavik::NodeItem& node) {
    app::walk_nodes({node}, [](const tavik::NodeItem& each) { each.write()->settings.visible = false; });
}

}  // namespace tavik_quil::cars
