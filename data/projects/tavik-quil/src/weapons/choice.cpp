/*
 * Blends a weight table for the driver and walks it with a single draw; each table sums to 100, so
 * a blend of two does as well.
 */
#include "weapons/choice.hpp"

#include <numeric>

namespace tavik_quil::weapons {

namespace {

constexpr ChoiceWeights bot_weights{10, 10, 5, 10, 10, 5, 15, 15, 10, 10, 0};
constexpr ChoiceWeights leader_weights{5, 18, 5, 10, 5, 18, 18, 4, 8, 9, 0};
constexpr ChoiceWeights middle_weights{10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 0};
constexpr ChoiceWeights last_weights{20, 3, 15, 2, 15, 2, 2, 21, 13, 2, 5};

ChoiceWeights blend(const ChoiceWeights& from, const ChoiceWeights& to, float share) {
    ChoiceWeights out{};
    for (std::size_t k = 0; k < out.size(); ++k) out[k] = from[k] + (to[k] - from[k]) * share;
    return out;
}

}  // namespace

ChoiceWeights choice_weights(bool local_player, std::size_t racers, std::uint32_t place) {
    if (!local_player) return bot_weights;
    if (racers < 2) return leader_weights;
    const std::size_t behind = place > 0 ? place - 1 : 0;
    // With 6 racers, place 3 gives share 0.4 and kind 0 a weight of 7, while place 4 gives 0.6 and
    // 16. The check above keeps the divisor from being zero.
    const float share = static_cast<float>(behind) / static_cast<float>(racers - 1);
    if (behind < racers / 2) return blend(leader_weights, middle_weights, share);
    return blend(middle_weights, last_weights, share);
}

WeaponKind choose_weapon(const ChoiceWeights& weights, float draw) {
    // With the bot weights a draw of 0.25 leaves 25, then 15, 5 and 0, so kind 3 takes it.
    float rest = draw * std::accumulate(weights.begin(), weights.end(), 0.0f);
    for (std::size_t k = 0; k + 1 < weights.size(); ++k) {
        if (weights[k] > 0.0f && rest < weights[k]) return static_cast<WeaponKind>(k);
        rest -= weights[k];
    }
    return WeaponKind::GlobalPulse;
}

}  // namespace tavik_quil::weapons
