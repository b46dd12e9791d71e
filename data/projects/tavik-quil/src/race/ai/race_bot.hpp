#pragma once
// The race bot: follows the AI node graph along the racing line, shifted by
// its lane and its wander, steers by pure pursuit, plans its speed from the
// curvature ahead, backs up when it is stuck and asks to be put back after
// two seconds of trouble.

#include <span>

#include "race/ai/bot_driver.hpp"
#include "race/ai/lookahead.hpp"
#include "race/ai/driver.hpp"
#include "race/track_data.hpp"

namespace tavik_quil {

namespace bot {

// One frame of the race bot. A track without AI nodes gives all-zero controls.
BotCommand drive(BotDriver& driver, const TrackData& track, const CarPose& pose, float dt);

// The highest speed the curvature of the points ahead allows (m/s), from a
// base of the car's top speed times its pace, times 1.1.
float speed_limit(const BotDriver& driver, const CarPose& pose, std::span<const PathPoint> points);

}  // namespace bot

// Reads the track it is given for as long as it lives.
class RaceBot final : public Driver {
public:
    RaceBot(const TrackData& track, BotDriver driver) : track_(&track), driver_(std::move(driver)) {}
    std::optional<BotCommand> drive(const CarPose& pose, float dt) override {
        return bot::drive(driver_, *track_, pose, dt);
    }
    BotDriver& state() { return driver_; }
    const BotDriver& state() const { return driver_; }

private:
    const TrackData* track_;
    BotDriver driver_;
};

}  // namespace tavik_quil
