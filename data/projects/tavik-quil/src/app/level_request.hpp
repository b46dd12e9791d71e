#pragma once
// A level the menus asked for: its scene loads on the loading screen, whose
// visit the set-up fills in once it is loaded; a failed load or the player's
// way out goes back to the menus.

#include <cstdint>

#include "app/level_setup.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::app {

struct Flow;

// Leaves the screen for the loading screen and sets the request up at once
// when its scene is loaded; else asks the engine to load it and keeps it as
// the front end's pending request. An unknown scene is logged and dropped,
// and the screen stays.
void start_request(Flow flow, tavik::Engine& engine, RaceRequest request);
// The scene-loaded half of a request: when `scene_id` is the pending request's, it is set up.
void request_scene_loaded(Flow flow, tavik::Engine& engine, std::uint32_t scene_id);
// The loading screen's frame: `leave` (the player's way out) or a failed load
// of the pending request's scene ends the request and shows the menu, after a
// failure with a notice; a championship ends with it. True when it did.
bool loading_frame(Flow flow, tavik::Engine& engine, bool leave);

}  // namespace tavik_quil::app
