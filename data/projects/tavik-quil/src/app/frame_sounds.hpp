#pragma once
// The sound steps of the frame: which car is heard as the player's own, the
// car sounds and the sounds of the levels' moving props.

#include <optional>

#include "cars/car_sounds.hpp"
#include "objects/object_sounds.hpp"
#include "race/session.hpp"
#include "state/scene/node.hpp"

namespace tavik_quil::app {

struct FrameContext;

// The first player's car of a race on one screen is heard in stereo; none in
// a split-screen race or without a race.
void own_car_step(tavik::NodeItem& own_car, const std::optional<RaceSession>& race);
void car_sounds_step(cars::CarSounds& car_sounds, const tavik::NodeItem& own_car, FrameContext& frame);
void object_sounds_step(objects::ObjectSounds& object_sounds, FrameContext& frame);

}  // namespace tavik_quil::app
