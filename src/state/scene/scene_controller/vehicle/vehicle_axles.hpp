#pragma once
// Wheels grouped into axles along the vehicle's forward axis, and the roles
// (steering share, driven, handbrake) each axle takes from the drive and type.

#include "state/scene/scene_controller/vehicle/vehicle_record.hpp"

namespace tavik::vehicle_axles {

// Does nothing before the vehicle has a frame.
void find_axles(VehicleControllerRecord& record);

}  // namespace tavik::vehicle_axles
