#pragma once
// The weapon a pickup hands over: weights by kind, from the driver and the
// car's place in the field, and one draw over them.

#include <array>
#include <cstddef>
#include <cstdint>

#include "weapons/weapon_kind.hpp"

namespace tavik_quil::weapons {

using ChoiceWeights = std::array<float, weapon_kind_count>;

// A bot's weights are fixed. A local player's run from the leader's to the
// last car's over the whole field in both halves of it, so they jump where
// the halves meet; a lone racer keeps the leader's.
ChoiceWeights choice_weights(bool local_player, std::size_t racers, std::uint32_t place);
// `draw` in [0, 1) picks by weight among kinds 0 to 9; Global Pulse when none took it.
WeaponKind choose_weapon(const ChoiceWeights& weights, float draw);

}  // namespace tavik_quil::weapons
