#pragma once
// Delay: switches another component of its node on or off once a number of
// seconds has passed, once or repeatedly. Idle (no timer), armed (timer 0)
// and running (timer holds the start); the first tick after arming starts it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "helper/option_or_id.hpp"
#include "state/scene/components/component.hpp"

namespace tavik {

class Delay final : public Component {
public:
    static constexpr std::string_view tag = "Delay";
    static constexpr std::uint64_t armed = 0;  // the timer value of an armed delay

    explicit Delay(std::string name);

    const ComponentBase& base() const override { return base_; }
    ComponentBase& base_mut() override { return base_; }
    std::string_view tag_name() const override { return tag; }

    // Resolves a target given by uuid among the components read so far.
    void setup(LoadContext& context) override;
    // Both tick at the frame's clock.
    void update(const NodeItem& node, UpdateContext& context) override;
    void update_instance(const NodeItem& node, const InstanceItem& instance, UpdateContext& context) override;
    ComponentItem duplicate() const override;
    bool can_duplicate() const override { return true; }

    // One step at the frame clock `now` (microseconds). Needs a resolved target
    // or itself as the target.
    void tick(std::uint64_t now);
    bool has_target() const { return targets_itself || target.is_value(); }
    void arm() {
        if (!timer) timer = armed;
    }
    void stop() { timer.reset(); }

    RefOrValue<ComponentItem> target;  // a component of the same node, or its uuid from a file
    // The Delay switches itself: `target` stays none, as a handle of its own
    // cell would keep it alive for ever, and the pass that ticks it holds its lock.
    bool targets_itself = false;
    float delay = 0.0f;                // seconds
    bool state = true;                 // the enabled state the target gets when the time is up
    bool repeat = false;

    // Runtime, never stored.
    std::optional<std::uint64_t> timer;
    std::uint64_t last_clock = 0;

private:
    Delay(const Delay& source, ComponentBase base);

    ComponentBase base_;
};

}  // namespace tavik
