#pragma once
// What the frame's wheel contacts show: where the tyres slide, lock or spin,
// for the tyre marks and the squeal. The forms the settings leave open live
// here, in one place:
//
// - Slide (across the wheel): the chassis's speed at the contact across the
//   steered wheel, from 1 m/s (creep that leaves no mark) to full at 5 m/s;
//   a tyre past its grip slides by its lost grip's share across as well.
// - Lock (along the wheel: locked by the brake or spun by the engine): the
//   grip lost (1 - skid), doubled so half the grip lost marks fully, times the
//   share of the tyre force along the wheel.
// - Squeal: the largest slide or lock of the wheels on the ground.

#include <span>
#include <vector>

#include "state/scene/physics/vehicle_body.hpp"
#include "state/scene/scene_controller/vehicle/tire_marks.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_record.hpp"

namespace tavik {

struct ChassisMotion {
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // of the node frame in the world
    glm::vec3 center_of_mass{0.0f};              // world space
    glm::vec3 linear_velocity{0.0f};             // of the centre of mass
    glm::vec3 angular_velocity{0.0f};
};

// One entry per wheel of `record`, in wheel order; a wheel without a state
// (or off the ground) lays nothing. `steering` holds each wheel's angle.
std::vector<TireMarkWheel> tire_mark_wheels(const VehicleControllerRecord& record, const VehicleFrame& frame,
                                            std::span<const WheelState> states, std::span<const float> steering,
                                            const ChassisMotion& chassis);

float squeal_amount(std::span<const TireMarkWheel> wheels);

}  // namespace tavik
