#pragma once
// The race's weapons and shots, and what their steps hand each other within a
// frame: their frame steps make them on the race's scene; they go with that
// scene, or when the race is left (the game's stop leaves it too), and then
// the pickups are put back and every node and car sound of the shots goes.

#include <cstdint>
#include <optional>
#include <vector>

#include "race/racer.hpp"
#include "race/session.hpp"
#include "weapons/shots.hpp"
#include "weapons/target_markers.hpp"
#include "weapons/weapons.hpp"

namespace tavik_quil::weapons {

struct RaceWeapons {
    // The weapon slots and pickups (a race with pickups only) and the shots of the race scene.
    std::optional<Weapons> weapons;
    std::optional<Shots> shots;
    // The shots the weapons asked for this frame, and the players' lock-on markers for the HUD.
    std::vector<FireRequest> fire_requests;
    std::vector<TargetMarker> target_markers;

    // Their nodes and the pickups went with the scene.
    void scene_unloaded(std::uint32_t scene_id);

    // All of it out: the pickups back as the level had them, every node and
    // sound of the shots gone, the effects taken off the racers' cars.
    void drop(tavik::Engine& engine, const std::vector<Racer>& racers);
};

}  // namespace tavik_quil::weapons
