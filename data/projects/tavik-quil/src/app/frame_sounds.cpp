#include "app/frame_sounds.hpp"

#include "app/frame.hpp"
#include "cars/sounds_stereo.hpp"
#include "interface/engine.hpp"
#include "level/node_extras.hpp"

namespace tavik_quil::app {

namespace {

// The first player's car of a race on one screen; none in a split-screen race
// or without a race.
tavik::NodeItem chosen_own_car(const std::optional<RaceSession>& race) {
    if (!race || !race->screen_cells.empty()) return {};
    for (const Racer& racer : race->racers)
        if (racer.is_player()) return racer.node;
    return {};
}

}  // namespace

void own_car_step(tavik::NodeItem& own_car, const std::optional<RaceSession>& race) {
    tavik::NodeItem chosen = chosen_own_car(race);
    if (chosen == own_car) return;
    if (own_car) cars::set_sounds_stereo(own_car, false);
    if (chosen) cars::set_sounds_stereo(chosen, true);
    own_car = std::move(chosen);
}

void car_sounds_step(cars::CarSounds& car_sounds, const tavik::NodeItem& own_car, FrameContext& frame) {
    car_sounds.update(frame.engine, assets_folder(frame.engine), own_car, frame.dt);
}

void object_sounds_step(objects::ObjectSounds& object_sounds, FrameContext& frame) {
    object_sounds.update(frame.engine);
}

}  // namespace tavik_quil::app
