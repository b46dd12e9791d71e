#pragma once
// The tow vehicle's side of a trailer hitch: the coupling request the world
// builds its joint from, the trailer's brake from its coupling, and the names
// that mark a trailer's hitch point.

#include <optional>
#include <string_view>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "state/scene/components/component.hpp"
#include "state/scene/physics/vehicle_body.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_record.hpp"

namespace tavik {

std::string_view coupling_state_name(CouplingState state);

namespace vehicle_hitch {

// A limit in degrees as the joint takes it: 180 or more is free (pi), else
// max(value, 0) in radians.
float limit_radians(float degrees);

// Hitch point (chassis space; a broken one is the origin); yaw, pitch and roll
// limits and the tear-off roll (radians); the tear-off force (N). Zero
// tear-off values mean never.
CouplingParameters coupling_request(const VehicleHitchSettings& hitch);

// A trailer's brake: what its tow vehicle passes on while coupled; full while
// it waits for no one or after a tear-off.
float trailer_brake(const std::optional<CouplingStatus>& coupling);
// What a vehicle passes on to its trailers.
float passed_brake(const VehicleHitchSettings& hitch, float own_brake);

// The chassis masses the springs carry (WheelInput::load_scale): the weight
// (N) with what the vehicle's trailer rests on its hitch and without what its
// own tow vehicle takes off it; 1 without a known weight, at most 10.
float load_scale(std::optional<float> weight, float carried, float taken);

// Node names that mark a trailer's hitch point (any that contains one of the words).
bool names_hitch_point(std::string_view name);

// Where the trailer hangs on the ball, in the tow vehicle's chassis space
// (`to_chassis` maps world points there): the centre of the first node of its
// tree named like a hitch (its origin when it has no mesh), else the middle of
// its front tip along `forward`; none when the trailer shows no finite geometry.
std::optional<glm::vec3> measure_hitch_point(const NodeItem& trailer, const glm::mat4& to_chassis,
                                             const glm::vec3& forward);

}  // namespace vehicle_hitch
}  // namespace tavik
