#include "state/scene/components/animation.hpp"

#include "state/scene/components/component_registry.hpp"

namespace tavik {
namespace {

constexpr ComponentKind kind{
    .tag_name = Animation::tag,
    .label = "Animation",
    .icon = "\u23F5",
    .type = &typeid(Animation),
    .make = [](std::string name) { return ComponentItem::make_as<Animation>(std::move(name)); },
};
const ComponentKindRegistrar registrar{kind};

}  // namespace

Animation::Animation(std::string name) : base_(ComponentBase::create(std::move(name), kind)) {}

void Animation::play() {
    if (running) return;
    running = true;
    time = from;
}

void Animation::stop() { running = false; }

}  // namespace tavik
