#pragma once
// The race start: the loading screen gives way to the race once the race
// scene is loaded and the first player's car stands in the physics world;
// entering the race (the visit's start_race_field, app/level_visit.hpp)
// spawns the opponents on the front of the grid, and sets out the pickups or
// the practice stars.

namespace tavik_quil::app {

struct Flow;
struct FrameContext;

void race_start_step(Flow flow, FrameContext& frame);

}  // namespace tavik_quil::app
