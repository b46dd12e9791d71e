#pragma once
// The engine's run entry: the window event loop on the calling thread, driving
// the MainInterface from its first resume until a close request or the state's
// exit ends the loop.

#include <optional>

#include "interface/game_hooks.hpp"
#include "interface/run_options.hpp"

namespace tavik {

// Registers the factory (the first registration wins) and runs the event loop;
// returns when the loop has ended and the engine with everything it owns is gone.
// A second event loop in one process ends the program.
void run(std::optional<AppFactory> factory, const RunOptions& options);

}  // namespace tavik
