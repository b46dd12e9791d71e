#pragma once
// The race step's frame step: each player's controls from that player's
// device, the race step and its countdown sounds.

#include <optional>

#include "race/pad.hpp"
#include "race/session.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::race {

void race_step(std::optional<RaceSession>& race, const pad::Pads& pads, tavik::Engine& engine, float dt);

}  // namespace tavik_quil::race
