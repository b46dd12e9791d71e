#pragma once
// The race options the track queries and the drivers depend on. The race
// settings of the game's menus and save hold these values.

#include <cstdint>

namespace tavik_quil {

// The handling a car was built with.
enum class PhysicsMode : std::uint8_t { Simulation, Arcade, Console, JuniorRc };

// The opponents' pace.
enum class Difficulty : std::uint8_t { Easy, Medium, Hard, Extreme };

}  // namespace tavik_quil
