#pragma once
// The Delay's panel: its target among the node's components, its state,
// repeat and duration, and the transport (stop, play and the running timer's
// progress), usable only while the delay can run.

#include <cstdint>

#include "state/scene/components/delay.hpp"
#include "state/scene/components/inspector_ui.hpp"

namespace tavik::inspector {

// Seconds since the delay's timer started: 0 while idle or only armed.
float delay_elapsed(const Delay& delay);
// The timer value at which `seconds` have passed at the clock `now`; never
// the armed marker, never past `now`.
std::uint64_t delay_start_for_elapsed(std::uint64_t now, float seconds);
// Whether the transport responds: a live target and a duration of at least 1e-6 s.
bool delay_can_run(const Delay& delay);

void delay_buttons(bool stop_selected, bool play_selected, float glyph_size, Delay& delay, InspectorUi& ui);
void delay_progress_line(bool enabled, Delay& delay, InspectorUi& ui);
void delay_transport(bool enabled, bool stop_selected, float glyph_size, Delay& delay, bool play_selected,
                     InspectorUi& ui);

bool delay_panel(Component& component, const PanelContext& context, InspectorUi& ui);

}  // namespace tavik::inspector
