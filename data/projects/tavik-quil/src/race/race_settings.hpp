#pragma once
// The options of one race, as the menus build them and a race start carries them.

#include <cstdint>

#include "save/choice_names.hpp"

namespace tavik_quil::race {

// The defaults are those of a race started without the menus.
struct RaceSettings {
    std::uint32_t laps = 3;   // 1 to 20
    std::uint64_t cars = 8;   // 2 to 12
    Difficulty difficulty = Difficulty::Hard;
    bool pickups = true;
    bool practice = false;  // a practice run (the star hunt)
    bool trial = false;     // a time trial
    bool kmh = true;        // speeds in km/h, else mph
    PhysicsMode mode = PhysicsMode::Arcade;
    bool battle = false;
    std::uint64_t battle_bots = 3;  // 0 to 11
    bool one_star = true;  // battle tag: one random star out, else all of them
    bool contact = true;   // battle tag: ramming the holder takes the star, else coming close
    bool playground = false;
    bool clockwork = false;  // the wind-up car battle

    bool operator==(const RaceSettings&) const = default;
};

}  // namespace tavik_quil::race
