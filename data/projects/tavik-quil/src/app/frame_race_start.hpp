#pragma once
// The race start: the loading screen gives way to the race once the race
// scene is loaded and the first player's car stands in the physics world;
// entering the race spawns the opponents on the front of the grid, and sets
// out the pickups or the practice stars.

namespace tavik {
class Engine;
}

namespace tavik_quil::app {

struct Flow;
struct FrameContext;

void race_start_step(Flow flow, FrameContext& frame);
// The race screen's enter: the field in, the race running.
void start_race_field(Flow flow, tavik::Engine& engine);

}  // namespace tavik_quil::app
