// The sound steps of the frame: which car is heard as the player's own, the
// car sounds (standing still while the game is paused) and the sounds of the
// levels' moving props, which keep their own clocks through a pause.
#include "app/app.hpp"
#include "app/frame.hpp"
#include "level/node_extras.hpp"
#include "cars/sounds_stereo.hpp"

namespace tavik_quil::app {

namespace {

// The first player's car of a race on one screen; none in a split-screen race
// or without a race.
tavik::NodeItem chosen_own_car(const App& app) {
    if (!app.race || !app.race->screen_cells.empty()) return {};
    for (const Racer& racer : app.race->racers)
        if (racer.is_player()) return racer.node;
    return {};
}

void follow_own_car(FrameContext& frame) {
    App& app = frame.app;
    tavik::NodeItem chosen = chosen_own_car(app);
    if (chosen == app.own_car) return;
    if (app.own_car) cars::set_sounds_stereo(app.own_car, false);
    if (chosen) cars::set_sounds_stereo(chosen, true);
    app.own_car = std::move(chosen);
}

[[maybe_unused]] const bool own_car = register_frame_step({FrameSlot::OwnCar, PauseRule::Runs, "cars: own car", follow_own_car});

[[maybe_unused]] const bool car_sounds = register_frame_step(
    {FrameSlot::CarSounds, PauseRule::Frozen, "cars: sounds", [](FrameContext& frame) {
         frame.app.car_sounds.update(frame.engine, assets_folder(frame.engine), frame.app.own_car, frame.dt);
     }});

[[maybe_unused]] const bool object_sounds = register_frame_step(
    {FrameSlot::ObjectSounds, PauseRule::Runs, "objects: sounds",
     [](FrameContext& frame) { frame.app.object_sounds.update(frame.engine); }});

}  // namespace

}  // namespace tavik_quil::app
