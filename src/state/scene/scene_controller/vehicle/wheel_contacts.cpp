/*
 * Turns wheel contact states and the chassis's motion into a slide and a lock amount per wheel,
 * both from 0 to 1, then reduces them to one squeal level. Slide takes the larger of two causes,
 * sideways speed at the contact and lost grip, while lock comes from lost grip alone. Non-finite
 * speeds, angles and skids are replaced before use, so they do not spread into the marks.
 */
#include "state/scene/scene_controller/vehicle/wheel_contacts.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tavik {
namespace {

constexpr float creep_speed = 1.0f;       // m/s across the wheel that leaves no mark
constexpr float full_slide_speed = 5.0f;  // m/s across the wheel for a full mark

float finite_or(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

bool finite_point(const glm::vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

}  // namespace

std::vector<TireMarkWheel> tire_mark_wheels(const VehicleControllerRecord& record, const VehicleFrame& frame,
                                            std::span<const WheelState> states, std::span<const float> steering,
                                            const ChassisMotion& chassis) {
    std::vector<TireMarkWheel> wheels(record.wheels.size());
    const glm::vec3 up = chassis.rotation * frame.up;
    // Built from the unsteered forward axis; each wheel's steering angle turns it about `up`
    // below.
    const glm::vec3 side = chassis.rotation * glm::cross(frame.forward, frame.up);
    for (std::size_t i = 0; i < wheels.size() && i < states.size(); ++i) {
        const WheelState& state = states[i];
        TireMarkWheel& wheel = wheels[i];
        if (!state.in_contact || !finite_point(state.contact_point)) {
            continue;
        }
        wheel.on_ground = true;
        wheel.point = state.contact_point;
        wheel.normal = state.contact_normal;
        wheel.width = tire_mark_width(record.tire_marks, record.wheels[i]);

        const float angle = i < steering.size() ? finite_or(steering[i], 0.0f) : 0.0f;
        const glm::vec3 across = glm::angleAxis(angle, up) * side;
        const glm::vec3 at = state.contact_point - chassis.center_of_mass;
        // Adding the turning part lets a chassis spinning on the spot slide its wheels although
        // its centre stands still.
        const glm::vec3 velocity = chassis.linear_velocity + glm::cross(chassis.angular_velocity, at);
        const float slip = std::abs(finite_or(glm::dot(velocity, across), 0.0f));
        // A slip of 3 m/s gives (3 - 1) / (5 - 1) = 0.5.
        const float speed_slide = std::clamp((slip - creep_speed) / (full_slide_speed - creep_speed), 0.0f, 1.0f);

        const float lost = std::clamp(2.0f * (1.0f - finite_or(state.skid, 1.0f)), 0.0f, 1.0f);
        const float along = glm::length(state.forward_impulse);
        const float sideways = glm::length(state.side_impulse);
        const float total = along + sideways;
        // Impulses of 30 along and 10 across give 0.75, so a `lost` of 0.5 becomes a lock of 0.375
        // and 0.125 of slide. Without a usable total the share is 0 and the lost grip counts
        // wholly as slide.
        const float along_share = total > 0.0f && std::isfinite(total) ? along / total : 0.0f;
        wheel.lock = lost * along_share;
        wheel.slide = std::max(speed_slide, lost * (1.0f - along_share));
    }
    return wheels;
}

// Takes the maximum, not a sum, so more sliding wheels do not raise the level; with no wheel on
// the ground it is 0.
float squeal_amount(std::span<const TireMarkWheel> wheels) {
    float amount = 0.0f;
    for (const TireMarkWheel& wheel : wheels) {
        if (wheel.on_ground) {
            amount = std::max({amount, wheel.slide, wheel.lock});
        }
    }
    return amount;
}

}  // namespace tavik
