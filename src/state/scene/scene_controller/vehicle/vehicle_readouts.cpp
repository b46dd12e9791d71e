/*
 * Reduces one physics step's wheel states, commands and contacts to a few numbers and lists for
 * telemetry. The three functions share no state and need no order among themselves. Each builds
 * its result from scratch, so with no wheels and no contacts there is no skid, no wheelspin, no
 * touched side and no hit.
 */
#include "state/scene/scene_controller/vehicle/vehicle_readouts.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "state/scene/scene_controller/vehicle/vehicle_balance.hpp"

namespace tavik {
namespace {

// Slower than this, the direction of travel says nothing of a drift.
constexpr float creep_speed = 1.0f;  // m/s

// std::clamp lets NaN through, so non-finite values are turned into 0 first, infinity included.
float share(float value) { return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f; }

}  // namespace

VehicleSliding sliding_of(const VehicleFrame& frame, const ChassisMotion& chassis, std::span<const WheelState> wheels,
                          std::span<const WheelInput> commands) {
    VehicleSliding sliding;
    const glm::vec3 forward = chassis.rotation * frame.forward;
    const glm::vec3 up = chassis.rotation * frame.up;
    const float speed = glm::length(chassis.linear_velocity);
    if (speed > creep_speed) {
        sliding.drift = share(std::abs(glm::dot(chassis.linear_velocity, glm::cross(forward, up))) / speed);
    }
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        const WheelState& wheel = wheels[i];
        if (!wheel.in_contact) {
            continue;
        }
        const float lacking = share(1.0f - wheel.skid);
        sliding.skid = std::max(sliding.skid, lacking);
        // A wheel past the end of commands counts as not driven.
        if (i < commands.size() && commands[i].engine_force != 0.0f) {
            const float along = glm::length(wheel.forward_impulse);
            const float total = along + glm::length(wheel.side_impulse);
            const float along_share = total > 0.0f ? share(along / total) : 0.0f;
            // Skid 0.4 with impulses of 3 along and 1 across gives 0.6 * 0.75 = 0.45.
            sliding.wheelspin = std::max(sliding.wheelspin, lacking * along_share);
        }
    }
    // Without a usable roll the lean stays 0.
    if (const std::optional<float> roll = chassis_roll(forward, up); roll && std::isfinite(*roll)) {
        sliding.lean = glm::degrees(*roll);
    }
    return sliding;
}

std::vector<ContactBody> touched_sides(std::span<const ContactInfo> contacts, std::span<const WheelState> wheels) {
    std::vector<ContactBody> sides;
    sides.reserve(contacts.size() + wheels.size());
    for (const ContactInfo& contact : contacts) {
        if (contact.kind != ContactKind::Ended) {
            sides.push_back(contact.body_b);
        }
    }
    for (const WheelState& wheel : wheels) {
        if (wheel.in_contact && wheel.ground) {
            sides.push_back(*wheel.ground);
        }
    }
    // std::unique drops only equal neighbours, so duplicates have to be sorted together first.
    std::sort(sides.begin(), sides.end());
    sides.erase(std::unique(sides.begin(), sides.end()), sides.end());
    return sides;
}

std::optional<VehicleHit> hardest_hit(std::span<const ContactInfo> contacts) {
    std::optional<VehicleHit> hit;
    for (const ContactInfo& contact : contacts) {
        const float speed = std::isfinite(contact.impact_speed) ? std::max(contact.impact_speed, 0.0f) : 0.0f;
        // The first started contact is taken even at speed 0; after that only a strictly harder
        // one replaces it, so ties keep the earlier.
        if (contact.kind == ContactKind::Started && (!hit || speed > hit->impact_speed)) {
            hit = VehicleHit{contact.body_b, speed};
        }
    }
    return hit;
}

}  // namespace tavik
