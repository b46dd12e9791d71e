/*
 * Builds nodes and edits them in place through shared handles, so a test can put a node into a
 * scene and still change or inspect it through the handle it kept.
 */
#pragma once
// Small node trees for the game's marker tests: nodes with tags, extras and
// Material components, and read-backs of a node's first material.

#include <initializer_list>
#include <string>

#include "core/extras_keys.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/material.hpp"
#include "state/scene/node.hpp"

namespace tavik_quil::testing {

inline tavik::NodeItem node_with(const std::string& name, std::initializer_list<const char*> tags = {}) {
    tavik::NodeItem node = tavik::Node::create(name);
    // The tag's presence is the whole mark; its TagData stays default.
    for (const char* tag : tags) node.write()->tags[tag] = tavik::TagData{};
    return node;
}

inline tavik::ComponentItem add_material(const tavik::NodeItem& node, const std::string& name = "material") {
    auto material = tavik::ComponentItem::make_as<tavik::Material>(name);
    node.write()->add_component(material);
    // The same component the node now holds, so material_data on this handle sees later changes to
    // it.
    return material;
}

inline void set_extra(const tavik::NodeItem& node, const std::string& key, tavik::ExtraValue value,
                      tavik::Origin origin = tavik::Origin::Scene) {
    node.write()->extras.insert(key, tavik::ExtraEntry{std::move(value), origin});
}

// A legacy level object of that type number, tagged dravon_object.
inline tavik::NodeItem object_node(const std::string& name, std::int64_t type) {
    tavik::NodeItem node = node_with(name, {dravon_extras::object});
    set_extra(node, dravon_extras::object_type, type);
    return node;
}

inline void add_child(const tavik::NodeItem& parent, const tavik::NodeItem& child) {
    tavik::Node::add_child(parent, child);
}

// The item must hold a Material, as the cast result is dereferenced unchecked. The returned data
// is a copy and does not follow later edits.
inline tavik::MaterialData material_data(const tavik::ComponentItem& item) {
    // Named so that the lock outlives the cast pointer until the copy is made.
    auto locked = item.read();
    return tavik::component::as<tavik::Material>(*locked)->data;
}

// Reading leaves the flag as it is, so asking twice gives the same answer.
inline bool material_changed(const tavik::ComponentItem& item) {
    auto locked = item.read();
    return tavik::component::as<tavik::Material>(*locked)->changed;
}

}  // namespace tavik_quil::testing
