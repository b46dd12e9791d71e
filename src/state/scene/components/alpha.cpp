#include "state/scene/components/alpha.hpp"

#include "state/scene/components/component_menu.hpp"
#include "state/scene/components/component_registry.hpp"

namespace tavik {
namespace {

const ComponentRegistrar<Alpha> registrar{std::string(Alpha::tag)};
const ComponentMenuEntryRegistrar menu_entry{"Alpha", [](std::string name) {
    return ComponentItem::make_as<Alpha>(std::move(name), 1.0f);
}};

}  // namespace

Alpha::Alpha(std::string name, float alpha) : base_(ComponentBase::create(std::move(name), "Alpha", "\U0001F316")) {
    data.alpha = alpha;
}

void Alpha::set_enabled(bool enabled) {
    if (base_.is_enabled == enabled) return;
    base_.is_enabled = enabled;
    changed = true;
}

Alpha::Alpha(ComponentBase base, const AlphaData& data) : data(data), changed(true), base_(std::move(base)) {}

ComponentItem Alpha::duplicate() const {
    return ComponentItem(std::unique_ptr<Component>(new Alpha(base_.duplicate(), data)));
}

}  // namespace tavik
