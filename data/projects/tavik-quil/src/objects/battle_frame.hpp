#pragma once
// The battle's part of the game's frame: its sounds, its notice for the HUD
// and the sparks where the arc strikes.

#include <cstdint>
#include <optional>

#include "hud/hud.hpp"
#include "race/session.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::particles {
class Particles;
}

namespace tavik_quil::battle {

// Sparks emitted in a frame of dt at 50 a second: trunc(50 dt), and one more
// when the fraction left exceeds the next draw of `rng`.
std::uint32_t spark_count(float dt, std::uint32_t& rng);

// The frame's part, after the race step has run the battle: the sparks go to
// the level's particles, the notice to the race's HUD.
void battle_frame_step(std::optional<RaceSession>& race, std::optional<hud::Hud>& hud,
                       particles::Particles& particles, tavik::Engine& engine, float dt);

}  // namespace tavik_quil::battle
