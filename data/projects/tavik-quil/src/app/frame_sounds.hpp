#pragma once
// The sound steps of the frame: which car is heard as the player's own, the
// car sounds and the sounds of the levels' moving props.

namespace tavik_quil::app {

class App;
struct FrameContext;

// The first player's car of a race on one screen is heard in stereo; none in
// a split-screen race or without a race.
void own_car_step(App& app, FrameContext& frame);
void car_sounds_step(App& app, FrameContext& frame);
void object_sounds_step(App& app, FrameContext& frame);

}  // namespace tavik_quil::app
