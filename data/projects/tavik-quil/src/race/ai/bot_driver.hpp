#pragma once
// An AI driver's own state, the same for every kind of bot: its fixed factors
// (lane, pace, branch choice), the slow random wander across the track, and
// the timers of its reversing and trouble rules.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "race/ai/driver.hpp"
#include "race/track_data.hpp"
#include "save/race_modes.hpp"

namespace tavik_quil {

struct BotDriver {
    std::optional<AiLocation> location;  // where the car was last found
    std::uint64_t branch_seed = 0;       // 0..999: picks the branch at forks
    std::uint32_t rng = 0;
    float lane_offset = 0.0f;  // -0.08..0.08 of the width, fixed for the race
    float wander = 0.0f;
    float wander_target = 0.0f;  // -0.18..0.18
    float wander_timer = 0.0f;   // seconds until new wander values are drawn
    float skill = 1.0f;
    float pace = 0.0f;  // -0.04..0.04, redrawn with the wander
    float stuck_timer = 0.0f;
    float reverse_timer = 0.0f;
    std::uint32_t reverse_count = 0;  // reversals since the car last drove off properly
    float trouble_timer = 0.0f;       // seconds upside down, off the track or outside every zone

    float pace_factor() const { return skill + pace; }
    // Moves the wander toward its target by at most 0.08 per second.
    void wander_step(float dt);
    void clear_timers();
};

namespace bot {

inline constexpr float reverse_seconds = 1.0f;
inline constexpr float stuck_seconds = 1.2f;
inline constexpr float stuck_speed = 0.6f;
// The single-precision value just above 1.8: a car at 1.8 m/s has not driven off yet.
inline constexpr float drive_off_speed = 1.8000001f;
inline constexpr float trouble_seconds = 2.0f;
inline constexpr float upright = 0.3f;  // the up axis's height below which a car is upside down

// Four draws of the session's state: the driver's own state, its lane, its
// skill within the difficulty's range and its branch seed.
BotDriver driver_factors(std::uint32_t& session_rng, Difficulty difficulty);
// The same from the four draws, each in [0, 1).
BotDriver driver_from_draws(const std::array<float, 4>& draws, Difficulty difficulty);

// On the node ahead of the location, facing the branch the seed picks.
CarReset reset_point(const TrackData& track, const AiLocation& location, std::uint64_t branch_seed,
                     std::string reason);

// For a bot that made no progress: up to `count` nodes further on. None
// without a location; the driver's location stays.
std::optional<CarReset> skip_ahead(BotDriver& driver, const TrackData& track, std::uint64_t count);

// The throttle and brake that bring the speed to `wanted`.
struct Pedals {
    float throttle = 0.0f;
    float brake = 0.0f;
};
Pedals pedals_for(float wanted, float speed);

// What the stuck watch did this frame.
enum class StuckStep : std::uint8_t { Reversing, StartedReversing, DroveOff, Watching };

// Backs a bot out of a wall: while it reverses (for reverse_seconds) the pedals
// brake and the steering turns over; a car that wants to go but stays below
// stuck_speed for stuck_seconds starts reversing; one faster than
// drive_off_speed clears the watch.
StuckStep reverse_when_stuck(BotDriver& driver, float speed, float dt, Pedals& pedals, float& steering);

}  // namespace bot

}  // namespace tavik_quil
