/*
 * A component that enables or disables another component, or itself, after a wait. `setup` turns
 * the stored target uuid into a handle; both update calls pass the clock in microseconds to
 * `tick`, which starts an armed timer, waits out the delay, sets the state and then clears or
 * re-arms the timer.
 */
#include "state/scene/components/delay.hpp"

#include "helper/checked.hpp"
#include "helper/console_log.hpp"
#include "state/scene/components/component_registry.hpp"
#include "state/scene/components/delay_json.hpp"
#include "state/scene/components/delay_panel.hpp"

namespace tavik {
namespace {

constexpr std::string_view log_target = "tavik::state::scene::components::delay";

constexpr ComponentKind kind{
    .tag_name = Delay::tag,
    .label = "Delay",
    .icon = "\u23F0",
    .type = &typeid(Delay),
    .make = [](std::string name) { return ComponentItem::make_as<Delay>(std::move(name)); },
    .menu = MenuSlot{.label = "Delay", .position = 80, .flag = true},
    .read = &component_json::read_delay,
    .write = &write_as<Component, Delay, &component_json::write_delay>,
    .panel = &inspector::delay_panel,
};
const ComponentKindRegistrar registrar{kind};

// Stops at UINT64_MAX instead of wrapping, so a huge delay never falls due, where a wrapped sum
// could fall due at once.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    return b > UINT64_MAX - a ? UINT64_MAX : a + b;
}

}  // namespace

Delay::Delay(std::string name) : base_(ComponentBase::create(std::move(name), kind)) {}

// Copies the settings but not the timer or last clock, so a duplicate does not take over a wait in
// progress.
Delay::Delay(const Delay& source, ComponentBase base)
    : target(source.target), targets_itself(source.targets_itself), delay(source.delay), state(source.state), repeat(source.repeat),
      base_(std::move(base)) {}

ComponentItem Delay::duplicate() const {
    return ComponentItem(std::unique_ptr<Component>(new Delay(*this, base_.duplicate())));
}

void Delay::setup(LoadContext& context) {
    const std::string* uuid = target.id_text();
    // No text means the target is already resolved or empty.
    if (uuid == nullptr) return;
    for (const ComponentItem& item : context.components) {
        if (item.read()->base().uuid == *uuid) {
            target = RefOrValue<ComponentItem>::value(item);
            return;
        }
    }
    target = RefOrValue<ComponentItem>::none();
    log_error(log_target, "Delay: no target found");
}

void Delay::update(const NodeItem&, UpdateContext& context) { tick(context.time_us); }

void Delay::update_instance(const NodeItem&, const InstanceItem&, UpdateContext& context) { tick(context.time_us); }

void Delay::tick(std::uint64_t now) {
    last_clock = now;
    if (!has_target() || !timer) return;
    if (*timer == armed) {
        timer = now;  // a clock of 0 keeps it armed: 0 is the armed marker
        return;
    }
    // A negative or NaN delay counts as none.
    const auto length = checked::saturating_cast<std::uint64_t>(static_cast<double>(delay) * 1'000'000.0);
    const std::uint64_t deadline = saturating_add(*timer, length);
    // Fires strictly after the deadline: started at 2,000,000 with a delay of 1.5, it is due at
    // 3,500,000 and fires from 3,500,001 on.
    if (!(deadline < now)) return;
    if (targets_itself) set_enabled(state);
    else target.unwrap().write()->set_enabled(state);
    timer.reset();
    // The next tick starts the new wait from its own time, so lateness adds up over repeats.
    if (repeat) timer = armed;
}

}  // namespace tavik
