#pragma once
// The clockwork toy car of the front end: the clockwork car spawned once on
// the front-end scene at its content point, with the clockwork engine sound,
// wandering the room under a roaming driver while the menus are shown.

#include <cstdint>
#include <optional>
#include <string>

#include "race/ai/driver.hpp"
#include "race/racer.hpp"
#include "race/session.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::objects {

struct Dinky {
    std::uint32_t scene_id = 0;
    // The car as a bot of no race: its node, its own top speed and its kept
    // controller; none once removed.
    std::optional<Racer> car;
    RoamState roam;
    std::uint32_t rng = 0;
    CarReset home;  // where it goes back to after lying on its roof

    // The car "{assets}/cars/clockwork/clockwork.glb" on the scene; none, with
    // one info line, when it cannot be spawned (a conversion without it).
    static std::optional<Dinky> setup(tavik::Engine& engine, std::uint32_t scene_id, const std::string& assets_folder);
    // One frame of its driver while its scene is active; nothing with dt <= 0.
    void update(tavik::Engine& engine, float dt);
    // Takes the car and its controller out of the scene.
    void remove(tavik::Engine& engine);
};

}  // namespace tavik_quil::objects
