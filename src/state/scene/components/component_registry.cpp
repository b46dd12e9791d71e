/*
 * Holds the single registry of component kinds and checks what enters it. Registrars add kinds
 * through `add` during static initialization; other code gets a const view, searched by tag name
 * or by C++ type.
 */
#include "state/scene/components/component_registry.hpp"

#include "helper/console_log.hpp"

namespace tavik::component_registry {

namespace {

constexpr std::string_view log_target = "tavik::state::scene::components::component_registry";

// Built on first use, so registrars in other files may run in any order.
Registry& mutable_registry() {
    static Registry r(log_target, "Component");
    return r;
}

}  // namespace

const Registry& registry() { return mutable_registry(); }

bool add(const ComponentKind& kind) {
    // Has to precede the type search, which dereferences the type pointer of this kind and of the
    // registered ones.
    if (kind.type == nullptr) {
        log_error(log_target, "Component registry: `{}` has no type", kind.tag_name);
        return false;
    }
    if (const ComponentKind* other = find(*kind.type)) {
        log_error(log_target, "Component registry: the type of `{}` is registered as `{}`", kind.tag_name,
                  other->tag_name);
        return false;
    }
    return mutable_registry().add(kind);
}

const ComponentKind* find(std::string_view tag_name) { return registry().find(tag_name); }

const ComponentKind* find(const std::type_info& type) {
    // Compares the type_info objects, not their addresses, which may differ for one type.
    return registry().find_if([&type](const ComponentKind& kind) { return *kind.type == type; });
}

std::vector<const ComponentKind*> kinds() { return registry().kinds(); }

std::vector<std::string_view> tag_names() { return registry().tag_names(); }

}  // namespace tavik::component_registry

namespace tavik {

// Takes label and icon from the kind's description.
ComponentBase ComponentBase::create(std::string name, const ComponentKind& kind) {
    return create(std::move(name), kind.label, kind.icon);
}

}  // namespace tavik
