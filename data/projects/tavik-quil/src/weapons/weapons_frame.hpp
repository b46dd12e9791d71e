#pragma once
// The weapons' frame steps: the weapons step moves the pickups, rolls and
// fires the slots and plays its sounds; the shots step launches what the
// weapons step fired this frame and advances the race scene's shots, their
// smoke and sparks going to the level's particles.

#include <optional>

#include "race/pad.hpp"
#include "race/session.hpp"
#include "weapons/race_weapons.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::particles {
class Particles;
}

namespace tavik_quil::weapons {

// `field_in`: the race's cars are on the track (its start has spawned them).
void weapons_step(RaceWeapons& arms, const std::optional<RaceSession>& race, bool field_in, const pad::Pads& pads,
                  tavik::Engine& engine, float dt);
void shots_step(RaceWeapons& arms, const std::optional<RaceSession>& race, bool field_in,
                particles::Particles& particles, tavik::Engine& engine, float dt);

}  // namespace tavik_quil::weapons
