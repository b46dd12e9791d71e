#pragma once
// The steering help of the JuniorRc handling: a pull back toward the track's
// direction for a car that faces the wrong way, and toward the racing line for
// one that nears an edge of the track.

#include <optional>

#include "race/car_pose.hpp"
#include "race/track_data.hpp"

namespace tavik_quil {

struct SteerHelp {
    float steering = 0.0f;  // -1..1, positive to the left
    float strength = 0.0f;  // 0..1, the share of the car's steering it takes over
};

namespace track {

// None without a location, below 1 m/s, without AI nodes, when reversing the
// right way, and when the car is well inside the track.
std::optional<SteerHelp> steer_assist(const TrackData& track, const std::optional<AiLocation>& location,
                                      const CarPose& pose);

}  // namespace track

}  // namespace tavik_quil
