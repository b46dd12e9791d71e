#pragma once
// The local player's driver: it asks nothing of the car, which follows its
// own bindings, except to be put back when the player presses the reset key.

#include <optional>
#include <utility>

#include "race/ai/driver.hpp"

namespace tavik_quil {

class PlayerCarDriver final : public Driver {
public:
    // `put_back`: where the reset key sends the car (none: nowhere to go).
    PlayerCarDriver(bool reset_pressed, std::optional<CarReset> put_back)
        : reset_pressed_(reset_pressed), put_back_(std::move(put_back)) {}
    std::optional<BotCommand> drive(const CarPose& /*pose*/, float /*dt*/) override {
        if (!reset_pressed_ || !put_back_) return std::nullopt;
        return *put_back_;
    }

private:
    bool reset_pressed_;
    std::optional<CarReset> put_back_;
};

}  // namespace tavik_quil
