#pragma once
// The point bot: heads straight for a point it is given (the battle's star or
// the car that holds it), slower the further the point lies off its nose.

#include <optional>

#include <glm/vec3.hpp>

#include "race/ai/bot_driver.hpp"
#include "race/ai/driver.hpp"

namespace tavik_quil {

namespace bot {

// Always controls; `recover` is set after two seconds upside down.
tavik::VehicleDriveInput drive_to_point(BotDriver& driver, const CarPose& pose, const glm::vec3& target, float dt);

}  // namespace bot

class PointBot final : public Driver {
public:
    explicit PointBot(BotDriver driver) : driver_(std::move(driver)) {}
    // The point of this frame; none when there is nothing to chase.
    void set_target(std::optional<glm::vec3> target) { target_ = target; }
    // Nothing without a target.
    std::optional<BotCommand> drive(const CarPose& pose, float dt) override {
        if (!target_) return std::nullopt;
        return bot::drive_to_point(driver_, pose, *target_, dt);
    }
    BotDriver& state() { return driver_; }
    const BotDriver& state() const { return driver_; }

private:
    BotDriver driver_;
    std::optional<glm::vec3> target_;
};

}  // namespace tavik_quil
