#pragma once
// What the vehicle's telemetry reads of each frame after the physics step:
// how it slides, what it touches and what it hit last. The forms the
// settings leave open live here, in one place:
//
// - Drift: the share of the chassis's speed that goes sideways (the sine of
//   its slip angle), 0..1; 0 below 1 m/s, where creeping tells nothing.
// - Skid: the largest share of grip a tyre on the ground lacks for what is
//   asked of it (1 - the wheel's skid), 0..1.
// - Wheelspin: that lack on the wheels that drive, for the share of their
//   tyre force along the wheel: spun by the engine, 0..1.
// - Lean: the chassis's roll about its nose from upright, degrees, positive
//   leaning to the right.
// - Touching: each side the chassis touches this frame and each ground
//   under a wheel, once.
// - Last hit: of the contacts that started this frame, the one of the
//   highest impact speed.

#include <optional>
#include <span>
#include <vector>

#include "state/scene/physics/contacts.hpp"
#include "state/scene/physics/vehicle_body.hpp"
#include "state/scene/scene_controller/vehicle/wheel_contacts.hpp"

namespace tavik {

struct VehicleSliding {
    float drift = 0.0f;      // 0..1
    float wheelspin = 0.0f;  // 0..1
    float skid = 0.0f;       // 0..1
    float lean = 0.0f;       // degrees
};

struct VehicleHit {
    ContactBody what;
    float impact_speed = 0.0f;  // m/s
};

// `wheels` and `commands` in wheel order, from this frame's step.
VehicleSliding sliding_of(const VehicleFrame& frame, const ChassisMotion& chassis, std::span<const WheelState> wheels,
                          std::span<const WheelInput> commands);

// `contacts`: this frame's contacts of the vehicle node, `body_a` naming it.
// Sorted as the sides sort, the ground last.
std::vector<ContactBody> touched_sides(std::span<const ContactInfo> contacts, std::span<const WheelState> wheels);

std::optional<VehicleHit> hardest_hit(std::span<const ContactInfo> contacts);

}  // namespace tavik
