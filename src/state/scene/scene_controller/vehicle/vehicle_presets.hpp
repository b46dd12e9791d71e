#pragma once
// Plausible settings by vehicle type, and the same scaled to a measured size.
// A preset replaces mass, engine, suspension, tires, steering, brakes, drift
// and balance; wheels, sound, camera and the other records stay.

#include <optional>

#include "helper/bounding_sphere.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_record.hpp"

namespace tavik::vehicle_presets {

// The length, m, at which a type's preset holds unscaled.
float reference_length(VehicleType type);

// Rewrites the settings for the record's type and regroups its wheels into axles.
void apply(VehicleControllerRecord& record);

struct SizedPreset {
    bool applied = false;
    float scale = 0.0f;
};
// Applies the preset scaled to the length of `chassis_box` along the frame's
// forward axis; nothing happens without a frame, a box or a usable length.
SizedPreset apply_for_size(VehicleControllerRecord& record, const std::optional<BoundingBox>& chassis_box);

}  // namespace tavik::vehicle_presets
