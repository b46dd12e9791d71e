#pragma once
// The stored split-screen set-up: the game mode, the players and their slots.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "helper/json/record.hpp"

namespace tavik_quil::save {

struct MultiSlot {
    std::string name;
    std::string device;  // a control device's key word, empty for none
    std::uint64_t car = 0;
    std::string mode;  // a PhysicsMode display name

    bool operator==(const MultiSlot&) const = default;
};
const tavik::json::RecordForm<MultiSlot>& record_form(const MultiSlot*);

struct Multi {
    bool trial = false;
    bool battle = false;
    std::uint64_t players = 0;
    bool bots = false;  // read only while opponents is none
    std::optional<std::uint64_t> opponents;
    std::string difficulty;  // a Difficulty name
    std::vector<MultiSlot> slots;

    bool operator==(const Multi&) const = default;
};
const tavik::json::RecordForm<Multi>& record_form(const Multi*);

}  // namespace tavik_quil::save
