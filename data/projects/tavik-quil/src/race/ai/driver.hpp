#pragma once
// What drives a car: every race frame a driver turns its car's pose into the
// controls for the car's vehicle controller, or into a request to put the car
// back on the track. A car never knows who drives it.

#include <optional>
#include <string>
#include <variant>

#include <glm/vec3.hpp>

#include "race/car_pose.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_controller.hpp"

namespace tavik_quil {

// Put the car at `position`, facing `direction` (horizontal, unit); the race
// step logs the reason.
struct CarReset {
    std::string reason;
    glm::vec3 position{0.0f};
    glm::vec3 direction{0.0f, 0.0f, -1.0f};
};

// The controls take the vehicle's own convention: `steer` positive to the
// left; a held brake at a standstill reverses; `recover` asks the car to right
// itself where it stands.
using BotCommand = std::variant<tavik::VehicleDriveInput, CarReset>;

class Driver {
public:
    virtual ~Driver() = default;
    // None: this driver asks nothing of the car in this frame.
    virtual std::optional<BotCommand> drive(const CarPose& pose, float dt) = 0;
};

}  // namespace tavik_quil
