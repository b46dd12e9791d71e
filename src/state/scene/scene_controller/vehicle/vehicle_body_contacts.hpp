#pragma once
// What the chassis meets this frame, read from the world's contacts of the
// vehicle node after the physics step: how hard the body scrapes along a
// wall, the ground or another vehicle, and the wall-slide and centre-hit
// corrections of its motion. The handling forms are described with the
// others in vehicle_handling.hpp.

#include <optional>
#include <span>

#include <glm/vec3.hpp>

#include "state/scene/physics/contacts.hpp"

namespace tavik {

// Sliding this fast along what the body touches scrapes at full level.
inline constexpr float full_scrape_speed = 8.0f;  // m/s

struct BodyMotion {
    glm::vec3 linear{0.0f};
    glm::vec3 angular{0.0f};
};

struct BodyContactsInput {
    // This frame's contacts of the vehicle node, `body_a` naming it.
    std::span<const ContactInfo> contacts;
    float wall_slide = 0.0f;  // clamped to [0, 1]
    bool center_hits = false;
    glm::vec3 forward{0.0f, 0.0f, 1.0f};  // the chassis nose, world space
    BodyMotion before;                    // the body's motion before the step
    BodyMotion after;                     // and after it
};

struct BodyContacts {
    float scrape = 0.0f;  // 0..1
    // The motion to give the body; none when it keeps what the step made.
    std::optional<BodyMotion> motion;
};

BodyContacts body_contacts(const BodyContactsInput& input);

}  // namespace tavik
