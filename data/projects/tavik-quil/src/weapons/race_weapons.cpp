#include "weapons/race_weapons.hpp"

namespace tavik_quil::weapons {

void RaceWeapons::drop(tavik::Engine& engine, const std::vector<Racer>& racers) {
    if (weapons) {
        weapons->restore_nodes();
        weapons.reset();
    }
    if (shots) {
        shots->teardown(engine, racers);
        shots.reset();
    }
    fire_requests.clear();
    target_markers.clear();
}

void RaceWeapons::scene_unloaded(std::uint32_t scene_id) {
    if (weapons && weapons->scene_id == scene_id) weapons.reset();
    if (shots && shots->scene_id == scene_id) shots.reset();
}

}  // namespace tavik_quil::weapons
