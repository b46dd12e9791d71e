#pragma once
// The seven speed lights along an arc at the bottom right, and the speed under them.

#include <array>
#include <string>
#include <vector>

#include "hud/overlay2d.hpp"
#include "hud/standings.hpp"

namespace tavik_quil::hud {

// The shown level 0..1 of each light.
using SpeedLightLevels = std::array<float, 7>;

// One entry per racer (new ones dark). Light k aims at 1 below the racer's
// gauge, at its fraction where the gauge ends and at 0 above; a level rises
// by at most 4 per second and falls by at most 1 per second.
void update_speed_lights(std::vector<SpeedLightLevels>& levels, const std::vector<RacerStanding>& racers, float dt);

// The speed as shown: mph, or km/h, truncated and padded to four characters.
std::string speed_read_out(float speed, bool kmh);

// The lights at `levels` (all dark without), then the speed and its unit.
void draw_speed_lights(Overlay2d& overlay, const SpeedLightLevels* levels, float speed, bool kmh);

}  // namespace tavik_quil::hud
