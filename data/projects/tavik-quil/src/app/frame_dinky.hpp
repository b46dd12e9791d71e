#pragma once
// The front end's clockwork toy car: spawned on the first menu frame, then
// driven every frame the menus are shown.

namespace tavik_quil::app {

class App;
struct FrameContext;

void clockwork_car_step(App& app, FrameContext& frame);

}  // namespace tavik_quil::app
