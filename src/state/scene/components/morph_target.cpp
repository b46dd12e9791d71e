#include "state/scene/components/morph_target.hpp"

#include "state/scene/components/component_registry.hpp"

namespace tavik {
namespace {

const ComponentRegistrar<MorphTarget> registrar{std::string(MorphTarget::tag)};

}  // namespace

// "Morpth Target" is the label the editor has always shown.
MorphTarget::MorphTarget(std::string name, std::uint32_t target_id)
    : base_(ComponentBase::create(std::move(name), "Morpth Target", "\u263A")) {
    data.target_id = target_id;
}

void MorphTarget::set_enabled(bool enabled) {
    if (base_.is_enabled == enabled) return;
    base_.is_enabled = enabled;
    changed = true;
}

void MorphTarget::set_weight(float weight) {
    data.weight = weight;
    changed = true;
}

}  // namespace tavik
