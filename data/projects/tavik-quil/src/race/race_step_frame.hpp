#pragma once
// The race step's frame steps: every device's controls early in the frame,
// and the race frame itself (each player's controls from that player's
// device, the race step and its countdown sounds).

namespace tavik_quil::app {
class App;
struct FrameContext;
}

namespace tavik_quil::race {

void read_controls_step(app::App& app, app::FrameContext& frame);
void race_step(app::App& app, app::FrameContext& frame);

}  // namespace tavik_quil::race
