#pragma once
// The battle's part of the game's frame: its sounds, its notice for the HUD
// and the sparks where the arc strikes.

#include <cstdint>

namespace tavik_quil::app {
class App;
struct FrameContext;
}

namespace tavik_quil::battle {

// Sparks emitted in a frame of dt at 50 a second: trunc(50 dt), and one more
// when the fraction left exceeds the next draw of `rng`.
std::uint32_t spark_count(float dt, std::uint32_t& rng);

// The frame's part, after the race step has run the battle.
void battle_frame_step(app::App& app, app::FrameContext& frame);

}  // namespace tavik_quil::battle
