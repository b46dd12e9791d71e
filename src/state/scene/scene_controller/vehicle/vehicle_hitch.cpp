#include "state/scene/scene_controller/vehicle/vehicle_hitch.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <re2/re2.h>

namespace tavik {

std::string_view hitch_state_name(HitchState state) {
    switch (state) {
        case HitchState::Waiting: return "Waiting";
        case HitchState::Coupled: return "Coupled";
        case HitchState::Broken: return "Broken";
    }
    return "Waiting";
}

namespace vehicle_hitch {

float limit_radians(float degrees) {
    if (degrees >= 180.0f) {
        return std::numbers::pi_v<float>;
    }
    // max() also turns a NaN from a file into 0.
    return std::max(degrees, 0.0f) * std::numbers::pi_v<float> / 180.0f;
}

std::array<float, 8> coupling_request(const VehicleHitchSettings& hitch) {
    const float force = std::max(hitch.break_force, 0.0f) * 1000.0f;
    return {hitch.point.x,
            hitch.point.y,
            hitch.point.z,
            limit_radians(hitch.yaw_limit),
            limit_radians(hitch.pitch_limit),
            limit_radians(hitch.roll_limit),
            limit_radians(hitch.break_roll),
            std::isfinite(force) ? force : 0.0f};
}

float trailer_brake(const std::optional<CouplingBrake>& coupling) {
    if (!coupling || coupling->state == HitchState::Broken) {
        return 1.0f;
    }
    return coupling->brake;
}

float passed_brake(const VehicleHitchSettings& hitch, float own_brake) {
    return hitch.trailer_brakes ? own_brake : 0.0f;
}

bool names_hitch_point(std::string_view name) {
    static const re2::RE2 pattern(
        "(?i)(hitch|coupling|kingpin|king pin|kupplung|zugöse|zugoese|königszapfen|koenigszapfen)");
    return re2::RE2::PartialMatch(name, pattern);
}

}  // namespace vehicle_hitch
}  // namespace tavik
