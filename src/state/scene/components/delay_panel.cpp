/*
 * Draws the inspector rows of a Delay and converts between its start timestamp and the elapsed
 * seconds shown on the progress slider. The panel edits the component in place: target, state and
 * repeat first, then the transport, then the duration. Widget results are not gathered on the way;
 * a snapshot taken at the top is compared with the fields at the end to answer whether anything
 * changed.
 */
#include "state/scene/components/delay_panel.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "state/scene/components/panel_lists.hpp"

namespace tavik::inspector {

float delay_elapsed(const Delay& delay) {
    // A start later than the last clock must be caught here, because the unsigned subtraction
    // below would wrap to a huge time.
    if (!delay.timer || *delay.timer == Delay::armed || delay.last_clock == 0 || delay.last_clock < *delay.timer)
        return 0.0f;
    // Subtracting as integers first keeps microsecond precision at large clocks. A timer of
    // 2,000,000 and a clock of 3,500,000 give 1.5 s.
    return static_cast<float>(static_cast<double>(delay.last_clock - *delay.timer) / 1'000'000.0);
}

std::uint64_t delay_start_for_elapsed(std::uint64_t now, float seconds) {
    // Zero is the armed marker, so 1 is the earliest start that counts as running.
    if (now <= 1) return 1;
    const double micros = std::isfinite(seconds) ? std::max(0.0, static_cast<double>(seconds) * 1'000'000.0) : 0.0;
    // Going back at most now - 1 keeps the result at 1 or more. At clock 5,000,000, 2 s gives
    // 3,000,000, while 10 s is cut to 4,999,999 back and gives 1.
    const auto back = static_cast<std::uint64_t>(std::min(micros, static_cast<double>(now - 1)));
    return now - back;
}

bool delay_can_run(const Delay& delay) {
    // A NaN duration does not count as below the limit.
    return delay.has_target() && !(std::fabs(delay.delay) < 0.000001f);
}

void delay_buttons(bool stop_selected, bool play_selected, float glyph_size, Delay& delay, InspectorUi& ui) {
    (void)glyph_size;  // the GUI draws its one font size; the size is the layout's
    if (ui.selectable("\u23F9", stop_selected)) delay.stop();
    ui.tooltip("stop animation");
    ui.same_line();
    if (ui.selectable("\u23F5", play_selected)) delay.arm();
    ui.tooltip("play animation");
}

void delay_progress_line(bool enabled, Delay& delay, InspectorUi& ui) {
    DisabledScope scope(ui, !enabled);
    ui.label("Progress: ");
    ui.same_line();
    // The slider edits this copy; a change reaches the component only as a new start time, and
    // only while a timer exists.
    float elapsed = delay_elapsed(delay);
    if (ui.slider_float("progress", elapsed, 0.0f, delay.delay, SliderFormat{.decimals = 2, .suffix = "s"}) &&
        delay.timer)
        delay.timer = delay_start_for_elapsed(delay.last_clock, elapsed);
}

void delay_transport(bool enabled, bool stop_selected, float glyph_size, Delay& delay, bool play_selected,
                     InspectorUi& ui) {
    DisabledScope scope(ui, !enabled);
    delay_buttons(stop_selected, play_selected, glyph_size, delay, ui);
    // The timer is read after the buttons have run, so pressing play or stop takes effect on the
    // progress line in the same frame.
    delay_progress_line(delay.timer.has_value(), delay, ui);
}

bool delay_panel(Component& component, const PanelContext& context, InspectorUi& ui) {
    auto& delay = static_cast<Delay&>(component);
    const auto before_target = delay.target.resolved();
    const bool before_itself = delay.targets_itself;
    const float before_delay = delay.delay;
    const bool before_state = delay.state, before_repeat = delay.repeat;
    const auto before_timer = delay.timer;

    const ComponentItem& target = before_target;
    const auto entries = panel_lists::node_components(context, delay);
    // The Delay's own entry is judged by the flag, since its target handle stays none when it
    // targets itself.
    const auto is_target = [&](const panel_lists::Entry& entry) {
        return entry.item.holds(delay) ? before_itself : target && entry.item.same(target);
    };
    std::string current;
    for (const auto& entry : entries)
        if (is_target(entry)) current = entry.name;

    ui.label("Target: ");
    ui.same_line();
    if (ui.begin_combo("target_id", current)) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // The index serves as the id scope, so components with equal names do not collide in
            // the popup.
            IdScope entry(ui, std::to_string(i));
            if (!ui.selectable(entries[i].name, is_target(entries[i]))) continue;
            delay.targets_itself = entries[i].item.holds(delay);
            delay.target = delay.targets_itself ? RefOrValue<ComponentItem>::none()
                                                : RefOrValue<ComponentItem>::value(entries[i].item);
        }
        ui.end_combo();
    }

    ui.label("State:");
    ui.same_line();
    if (ui.selectable("Enable", delay.state)) delay.state = true;
    ui.same_line();
    if (ui.selectable("Disable", !delay.state)) delay.state = false;

    ui.checkbox("Repeat", delay.repeat);

    const bool stop_selected = !delay.timer.has_value();
    const bool play_selected = delay.timer.has_value();
    delay_transport(delay_can_run(delay), stop_selected, 20.0f, delay, play_selected, ui);

    ui.label("Delay: ");
    ui.same_line();
    ui.drag_float("delay", delay.delay, 0.01f, 0.0f, 1000.0f, SliderFormat{.decimals = 2, .suffix = "s"});

    const auto after_target = delay.target.resolved();
    return !(after_target == before_target) || delay.targets_itself != before_itself || delay.delay != before_delay || delay.state != before_state ||
           delay.repeat != before_repeat || delay.timer != before_timer;
}

}  // namespace tavik::inspector
