#pragma once
// The component kinds. Each kind is described once, in its own .cpp: tag
// name, label and icon, the factory of its default value, its menu entry, its
// JSON reader and writer, and its inspector panel. The registry, the tag-name
// list, the add menu (component_menu.hpp) and the JSON kind table
// (component_json.hpp) all read these descriptions:
//
//   constexpr ComponentKind kind{
//       .tag_name = Alpha::tag, .label = "Alpha", .icon = "\U0001F316", .type = &typeid(Alpha),
//       .make = [](std::string name) { return ComponentItem::make_as<Alpha>(std::move(name), 1.0f); },
//       .menu = MenuSlot{.label = "Alpha", .position = 10, .flag = true},
//       .read = &component_json::read_alpha,
//       .write = &write_as<Component, Alpha, &component_json::write_alpha>,
//   };
//   const ComponentKindRegistrar registrar{kind};
//
// Names match exactly: no aliases, no listing by label.

#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "helper/json/cursor.hpp"
#include "helper/json/value.hpp"
#include "helper/result.hpp"
#include "state/scene/components/component.hpp"
#include "state/scene/components/inspector_ui.hpp"
#include "state/scene/components/kind_registry.hpp"

namespace tavik {

struct ComponentKind {
    std::string_view tag_name = {};
    std::string_view label = {};  // the type label of new components
    std::string_view icon = {};   // one glyph shown with the label
    const std::type_info* type = nullptr;
    // A new component with its defaults, named `name`.
    ComponentItem (*make)(std::string name) = nullptr;
    std::optional<MenuSlot> menu = std::nullopt;
    // The kind's record in scene and project files; both null while it is not stored.
    Result<ComponentItem> (*read)(const json::Cursor& at) = nullptr;
    json::Value (*write)(const Component& component) = nullptr;
    // The kind's panel in the inspector, drawn each frame while its node is
    // shown; answers whether it changed the component.
    bool (*panel)(Component& component, const PanelContext& context, InspectorUi& ui) = nullptr;
};

namespace component_registry {

// Refuses (logs, answers false) what KindRegistry::add refuses, a kind
// without a type, and a type registered twice.
bool add(const ComponentKind& kind);

const ComponentKind* find(std::string_view tag_name);
const ComponentKind* find(const std::type_info& type);
// Every kind, in ascending byte order of the tag names.
std::vector<const ComponentKind*> kinds();
std::vector<std::string_view> tag_names();

using Registry = KindRegistry<ComponentKind, ComponentItem, Component>;
const Registry& registry();

}  // namespace component_registry

using ComponentKindRegistrar = KindRegistrar<ComponentKind, &component_registry::add>;

}  // namespace tavik
