#include "state/scene/scene_controller/vehicle/vehicle_body_contacts.hpp"

#include <algorithm>
#include <cmath>
#include <variant>

#include <glm/geometric.hpp>

namespace tavik {
namespace {

constexpr glm::vec3 world_up{0.0f, 1.0f, 0.0f};
// A contact normal this close to level is a wall (within 60 degrees).
constexpr float wall_normal_limit = 0.5f;
// The heading turns toward the wall at this rate per radian it is off, up to the limit.
constexpr float wall_turn_rate = 4.0f;      // 1/s
constexpr float wall_turn_limit = 3.0f;     // rad/s

bool touching(const ContactInfo& contact) { return contact.kind != ContactKind::Ended; }

bool is_finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

glm::vec3 flat(const glm::vec3& v) { return v - glm::dot(v, world_up) * world_up; }

float slide_speed(const ContactInfo& contact) {
    const glm::vec3 along = contact.relative_velocity - glm::dot(contact.relative_velocity, contact.normal) * contact.normal;
    return glm::length(along);
}

// Roll and pitch go by the share; the yaw turns the nose along the wall and
// the velocity into the wall goes by the share.
BodyMotion slide_along(const BodyMotion& motion, const glm::vec3& into_wall, const glm::vec3& forward, float share) {
    BodyMotion out = motion;
    const float yaw = glm::dot(motion.angular, world_up);
    out.angular = motion.angular - share * (motion.angular - yaw * world_up);

    const glm::vec3 nose = flat(forward);
    const glm::vec3 along = nose - glm::dot(nose, into_wall) * into_wall;
    if (glm::length(nose) > 0.1f && glm::length(along) > 0.1f) {
        const glm::vec3 n = glm::normalize(nose);
        const glm::vec3 t = glm::normalize(along);
        const float off = std::atan2(glm::dot(glm::cross(n, t), world_up), glm::dot(n, t));
        const float wanted = std::clamp(off * wall_turn_rate, -wall_turn_limit, wall_turn_limit);
        out.angular += share * (wanted - yaw) * world_up;
    }
    const float closing = glm::dot(motion.linear, into_wall);
    if (closing > 0.0f) {
        out.linear -= share * closing * into_wall;
    }
    return out;
}

}  // namespace

BodyContacts body_contacts(const BodyContactsInput& input) {
    BodyContacts result;
    glm::vec3 walls(0.0f);
    const ContactInfo* vehicle_hit = nullptr;
    for (const ContactInfo& contact : input.contacts) {
        if (!touching(contact) || std::holds_alternative<ContactCharacter>(contact.body_b) ||
            !is_finite(contact.normal) || !is_finite(contact.relative_velocity)) {
            continue;
        }
        result.scrape = std::max(result.scrape, std::min(slide_speed(contact) / full_scrape_speed, 1.0f));
        if (std::holds_alternative<ContactNode>(contact.body_b) &&
            std::abs(glm::dot(contact.normal, world_up)) < wall_normal_limit) {
            walls += flat(contact.normal);
        }
        if (contact.kind == ContactKind::Started && std::holds_alternative<ContactVehicle>(contact.body_b) &&
            glm::length(contact.normal) > 0.5f) {
            vehicle_hit = &contact;
        }
    }
    if (!is_finite(input.after.linear) || !is_finite(input.after.angular)) {
        return result;
    }

    BodyMotion motion = input.after;
    bool changed = false;
    if (input.center_hits && vehicle_hit != nullptr && is_finite(input.before.linear) &&
        is_finite(input.before.angular)) {
        // The hit pushes through the centre of mass: it spins nothing and
        // changes the velocity only along the contact normal.
        const glm::vec3 n = glm::normalize(vehicle_hit->normal);
        motion.linear = input.before.linear + glm::dot(input.after.linear - input.before.linear, n) * n;
        motion.angular = input.before.angular;
        changed = true;
    }
    const float share = std::isfinite(input.wall_slide) ? std::clamp(input.wall_slide, 0.0f, 1.0f) : 0.0f;
    if (share > 0.0f && glm::length(walls) > 1e-3f) {
        motion = slide_along(motion, glm::normalize(walls), input.forward, share);
        changed = true;
    }
    if (changed) {
        result.motion = motion;
    }
    return result;
}

}  // namespace tavik
