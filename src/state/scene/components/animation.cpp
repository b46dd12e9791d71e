#include "state/scene/components/animation.hpp"

#include "state/scene/components/component_registry.hpp"

namespace tavik {
namespace {

const ComponentRegistrar<Animation> registrar{std::string(Animation::tag)};

}  // namespace

Animation::Animation(std::string name) : base_(ComponentBase::create(std::move(name), "Animation", "\u23F5")) {}

void Animation::play() {
    if (running) return;
    running = true;
    time = from;
}

void Animation::stop() { running = false; }

}  // namespace tavik
