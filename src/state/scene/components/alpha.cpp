/*
 * Describes the Alpha component to the registry and implements its construction, enabling and
 * copying.
 */
#include "state/scene/components/alpha.hpp"

#include "state/scene/components/alpha_json.hpp"
#include "state/scene/components/component_panels.hpp"
#include "state/scene/components/component_registry.hpp"

namespace tavik {
namespace {

constexpr ComponentKind kind{
    .tag_name = Alpha::tag,
    .label = "Alpha",
    .icon = "\U0001F316",
    .type = &typeid(Alpha),
    .make = [](std::string name) { return ComponentItem::make_as<Alpha>(std::move(name), 1.0f); },
    .menu = MenuSlot{.label = "Alpha", .position = 10, .flag = true},
    .read = &component_json::read_alpha,
    .write = &write_as<Component, Alpha, &component_json::write_alpha>,
    .panel = &inspector::alpha_panel,
};
// Constructed during static initialization, so the kind is handed over without anyone calling into
// this file.
const ComponentKindRegistrar registrar{kind};

}  // namespace

Alpha::Alpha(std::string name, float alpha) : base_(ComponentBase::create(std::move(name), kind)) {
    data.alpha = alpha;
}

// Setting the value it already has returns early, so consumers are not made to rebuild for
// nothing.
void Alpha::set_enabled(bool enabled) {
    if (base_.is_enabled == enabled) return;
    base_.is_enabled = enabled;
    changed = true;
}

// A copy starts with `changed` raised, since nothing has been built from it yet. The constructor
// is private, which is why duplicate() uses a plain `new` instead of std::make_unique.
Alpha::Alpha(ComponentBase base, const AlphaData& data) : data(data), changed(true), base_(std::move(base)) {}

ComponentItem Alpha::duplicate() const {
    return ComponentItem(std::unique_ptr<Component>(new Alpha(base_.duplicate(), data)));
}

}  // namespace tavik
