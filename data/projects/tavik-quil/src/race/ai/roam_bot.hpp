#pragma once
// The playground's roaming bot: drives in long random arcs, backs out when it
// stands still and asks to go back to its start slot after lying on its roof.

#include <cstdint>
#include <optional>
#include <utility>

#include "race/ai/driver.hpp"
#include "race/car_pose.hpp"
#include "race/session.hpp"

namespace tavik_quil {

namespace bot {

inline constexpr float roam_roof_seconds = 2.0f;
inline constexpr float roam_slow_speed = 0.5f;
inline constexpr float roam_slow_seconds = 1.5f;
inline constexpr float roam_reverse_seconds = 1.5f;

// One frame of a roaming bot. The arcs are drawn from `rng` (the session's)
// even without a pose; without one the bot asks nothing. `home` is where it
// goes back to after two seconds on its roof (none: it asks nothing then).
std::optional<BotCommand> roam(RoamState& state, std::uint32_t& rng, const std::optional<CarPose>& pose,
                               const std::optional<CarReset>& home, float dt);

}  // namespace bot

// A roaming bot over its state, the session's random draws and its start slot.
class RoamBot final : public Driver {
public:
    RoamBot(RoamState& state, std::uint32_t& rng, std::optional<CarReset> home)
        : state_(&state), rng_(&rng), home_(std::move(home)) {}
    std::optional<BotCommand> drive(const CarPose& pose, float dt) override {
        return bot::roam(*state_, *rng_, pose, home_, dt);
    }

private:
    RoamState* state_;
    std::uint32_t* rng_;
    std::optional<CarReset> home_;
};

}  // namespace tavik_quil
