/*
 * Registers the MorphTarget kind and implements the two setters that raise changed for the code
 * that applies the weights.
 */
#include "state/scene/components/morph_target.hpp"

#include "state/scene/components/component_panels.hpp"
#include "state/scene/components/component_registry.hpp"
#include "state/scene/components/morph_target_json.hpp"

namespace tavik {
namespace {

// A component made through the registry starts on morph target 0.
constexpr ComponentKind kind{
    .tag_name = MorphTarget::tag,
    .label = "Morpth Target",  // the label the editor has always shown
    .icon = "\u263A",
    .type = &typeid(MorphTarget),
    .make = [](std::string name) { return ComponentItem::make_as<MorphTarget>(std::move(name), 0); },
    .read = &component_json::read_morph_target,
    .write = &write_as<Component, MorphTarget, &component_json::write_morph_target>,
    .panel = &inspector::morph_target_panel,
};
const ComponentKindRegistrar registrar{kind};

}  // namespace

MorphTarget::MorphTarget(std::string name, std::uint32_t target_id)
    : base_(ComponentBase::create(std::move(name), kind)) {
    data.target_id = target_id;
}

void MorphTarget::set_enabled(bool enabled) {
    // Setting the same state again must not raise changed; a flag already raised stays so.
    if (base_.is_enabled == enabled) return;
    base_.is_enabled = enabled;
    changed = true;
}

void MorphTarget::set_weight(float weight) {
    // Stored without clamping, since the extended slider goes beyond 0..1; an equal weight raises
    // changed too.
    data.weight = weight;
    changed = true;
}

}  // namespace tavik
