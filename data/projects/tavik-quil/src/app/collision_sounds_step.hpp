#pragma once
// The collision sounds' frame step: first of every frame, whatever screen is shown.

#include <cstdint>
#include <optional>

#include "app/collision_sounds.hpp"
#include "race/session.hpp"

namespace tavik_quil::app {

struct FrameContext;

// `frame_count` counts the update calls, this one included; a race in split
// screen sounds every car's hit on the car.
void collision_sounds_step(CollisionSounds& sounds, std::uint64_t frame_count, const std::optional<RaceSession>& race,
                           FrameContext& frame);

}  // namespace tavik_quil::app
