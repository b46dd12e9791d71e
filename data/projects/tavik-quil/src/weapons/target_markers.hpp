#pragma once
// The lock-on markers of the HUD: where each player's firework target shows
// in that player's own view.

#include <cstdint>
#include <vector>

#include "race/session.hpp"
#include "state/scene/scene.hpp"
#include "weapons/shots.hpp"

namespace tavik_quil::weapons {

struct TargetMarker {
    float x = 0.0f;  // shares of the window, from the left
    float y = 0.0f;  // shares of the window, from the top
    std::uint8_t kind = 0;  // 0: a firework's lock-on
    bool operator==(const TargetMarker&) const = default;
};

// For every player's car with a lock-on target: the target car's position
// raised 0.2, seen through that player's camera, while it lies in its viewport.
std::vector<TargetMarker> target_markers(const Shots& shots, const tavik::Scene& scene, const RaceSession& race);

}  // namespace tavik_quil::weapons
