#pragma once
// The frame of a level run from the menus: the showroom's hint time and its
// menu, the star hunt's pause menu, and putting the run's car back on its start.

namespace tavik {
class Engine;
}

namespace tavik_quil::app {

struct Flow;
struct FrameContext;
struct LevelRun;

// One level-run frame of `dt` seconds; nothing on any other screen.
void level_run_frame(Flow flow, tavik::Engine& engine, float dt);
void level_run_step(Flow flow, FrameContext& frame);

// The run's car back on its level's first start slot; nothing without a car or a slot.
void restart_level_run(const LevelRun& run, tavik::Engine& engine);

}  // namespace tavik_quil::app
