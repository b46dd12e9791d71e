#include "app/frame_sounds.hpp"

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

}  // namespace

void own_car_step(App& app, FrameContext&) {
    tavik::NodeItem chosen = chosen_own_car(app);
    if (chosen == app.own_car) return;
    if (app.own_car) cars::set_sounds_stereo(app.own_car, false);
    if (chosen) cars::set_sounds_stereo(chosen, true);
    app.own_car = std::move(chosen);
}

void car_sounds_step(App& app, FrameContext& frame) {
    app.car_sounds.update(frame.engine, assets_folder(frame.engine), app.own_car, frame.dt);
}

void object_sounds_step(App& app, FrameContext& frame) { app.object_sounds.update(frame.engine); }

}  // namespace tavik_quil::app
