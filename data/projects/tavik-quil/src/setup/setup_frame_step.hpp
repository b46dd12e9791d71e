#pragma once
// The setup's place in the game's frame: while it runs it takes the frame's
// keys and draws its screen, and it ends when it has handed over to the front end.
// It starts once, when the project's boot scene has loaded, or, when that scene
// can not load (its file is gone or broken), in the first frame that finds so:
// the boot scene holds nothing the setup needs, and without it the game would
// show nothing at all.

#include <cstdint>

namespace tavik {
class Engine;
}

namespace tavik_quil::app {
class App;
struct FrameContext;
}  // namespace tavik_quil::app

namespace tavik_quil::setup {

// Makes the setup of this run, once; `boot_scene` is the boot scene's id (0 without one).
void start_first_run_setup(app::App& app, tavik::Engine& engine, std::uint32_t boot_scene);

void first_run_setup_step(app::App& app, app::FrameContext& frame);

}  // namespace tavik_quil::setup
