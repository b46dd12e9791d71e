#include "weapons/race_weapons.hpp"

namespace tavik_quil::weapons {

void drop_weapons(std::optional<Weapons>& weapons, std::optional<Shots>& shots, tavik::Engine& engine,
                  const std::vector<Racer>& racers) {
    if (weapons) {
        weapons->restore_nodes();
        weapons.reset();
    }
    if (shots) {
        shots->teardown(engine, racers);
        shots.reset();
    }
}

void RaceWeapons::scene_unloaded(std::uint32_t scene_id) {
    if (weapons_ && weapons_->scene_id == scene_id) weapons_.reset();
    if (shots_ && shots_->scene_id == scene_id) shots_.reset();
}

void RaceWeapons::stop(tavik::Engine& engine) {
    drop_weapons(weapons_, shots_, engine, race_ ? race_->racers : std::vector<Racer>{});
}

}  // namespace tavik_quil::weapons
