/*
 * Turns difficulties and physics modes into their stored names and back, using the enum's value as
 * the index into a table of four names, so each table must keep the order of its enumerators.
 */
#include "save/choice_names.hpp"

#include <cstddef>

namespace tavik_quil {
namespace {

constexpr std::array<std::string_view, 4> difficulty_names{"Easy", "Medium", "Hard", "Extreme"};
constexpr std::array<std::string_view, 4> physics_mode_names{"Simulation", "Arcade", "Console", "Junior RC"};

template <typename E>
std::optional<E> find_name(const std::array<std::string_view, 4>& names, std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The position becomes the enum value; an unknown name gives none, not a default.
        if (names[i] == name) return static_cast<E>(i);
    }
    return std::nullopt;
}

}  // namespace

std::string_view difficulty_name(Difficulty difficulty) {
    // at throws std::out_of_range for a value past 3 instead of reading beyond the table.
    return difficulty_names.at(static_cast<std::size_t>(difficulty));
}

std::optional<Difficulty> difficulty_from_name(std::string_view name) {
    return find_name<Difficulty>(difficulty_names, name);
}

std::string_view physics_mode_name(PhysicsMode mode) {
    return physics_mode_names.at(static_cast<std::size_t>(mode));
}

std::optional<PhysicsMode> physics_mode_from_name(std::string_view name) {
    return find_name<PhysicsMode>(physics_mode_names, name);
}

}  // namespace tavik_quil
