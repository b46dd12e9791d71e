#pragma once
// The enumerated choices the save keeps, each stored by its name: the stored
// text is the contract, so a renamed variant must keep its old name here.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "helper/json/codec.hpp"
#include "save/race_modes.hpp"

namespace tavik_quil {

// Difficulty and PhysicsMode are the race's (save/race_modes.hpp); a physics
// mode is stored by its display name: JuniorRc is "Junior RC".
enum class ShadowQuality : std::uint8_t { Off, Low, Medium, High };

std::string_view difficulty_name(Difficulty difficulty);
// Exact, case-sensitive match of one of the four names.
std::optional<Difficulty> difficulty_from_name(std::string_view name);

std::string_view physics_mode_name(PhysicsMode mode);
// Exact match of a display name ("Junior RC", not "JuniorRc").
std::optional<PhysicsMode> physics_mode_from_name(std::string_view name);

}  // namespace tavik_quil

// A shadow quality reads as its name, or as an object holding the name as its only key with null.
template <>
struct tavik::json::EnumNames<tavik_quil::ShadowQuality> {
    static constexpr std::string_view type = "ShadowQuality";
    static constexpr std::array<std::string_view, 4> names{"Off", "Low", "Medium", "High"};
};
