#pragma once
// The menus' split-screen set-up: the game mode, the number of players and
// opponents, and one slot per possible player.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "race/control_device.hpp"
#include "save/choice_names.hpp"

namespace tavik_quil::menu {

inline constexpr std::size_t split_screen_slots = 8;

struct PlayerSlot {
    std::optional<pad::ControlDevice> device;
    std::string name;
    std::uint64_t car = 0;  // index into the car list
    PhysicsMode mode = PhysicsMode::Arcade;

    bool operator==(const PlayerSlot&) const = default;
};

struct SplitScreen {
    std::uint64_t players = 2;    // 2 to 8; the first this many slots take part
    std::uint64_t opponents = 4;  // 0 to 12 minus players
    Difficulty difficulty = Difficulty::Medium;
    bool trial = false;   // a time trial
    bool battle = false;  // a battle tag; never together with trial
    std::array<PlayerSlot, split_screen_slots> slots{};

    bool operator==(const SplitScreen&) const = default;
};

}  // namespace tavik_quil::menu
