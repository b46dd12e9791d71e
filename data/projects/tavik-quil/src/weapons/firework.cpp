// Firework and Firework Pack: a rocket that homes on the car ahead (the
// lock-on the HUD showed) and explodes on what it hits, near a car, or at 1.6 s.
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "race/random.hpp"
#include "weapons/registry.hpp"
#include "weapons/shot_ops.hpp"
#include "weapons/shots.hpp"

namespace tavik_quil::weapons {

namespace {

constexpr float lifetime = 1.6f;
constexpr float rocket_scale = 0.45f;
constexpr float top_speed = 55.0f;

void launch(ShotContext& context, std::size_t car) {
    Shots& shots = context.shots;
    const CarPose& pose = context.poses[car];
    // The HUD's choice wins so that the rocket goes where the player was shown; the size check
    // covers a car that has no lock-on entry.
    std::optional<std::size_t> target =
        car < shots.lock_on.size() && shots.lock_on[car] ? shots.lock_on[car] : shots::choose_target(context.poses, car);

    glm::vec3 aim_offset{0.0f};
    float turn_rate = 9.0f;
    // About 28 % of the rockets fly badly: they aim 1 to 2.4 to one side of the target and 0.3 to
    // 0.9 above it, and turn at 3.5 instead of 9. The three extra draws are taken only here, so a
    // launch uses up one or four numbers of the shared generator.
    if (random::next_unit(shots.rng) >= 0.72f) {
        const float a = random::next_unit(shots.rng);
        const float b = random::next_unit(shots.rng);
        const float c = random::next_unit(shots.rng);
        const glm::vec3 right = glm::normalize(glm::cross(pose.forward, glm::vec3(0.0f, 1.0f, 0.0f)));
        aim_offset = right * ((b >= 0.5f ? 1.0f : -1.0f) * (1.0f + 1.4f * a)) + glm::vec3(0.0f, 0.3f + 0.6f * c, 0.0f);
        turn_rate = 3.5f;
    }
    glm::vec3 direction = pose.forward + glm::vec3(0.0f, 0.3f, 0.0f);
    if (target) {
        const glm::vec3 offset = context.poses[*target].position - pose.position;
        const glm::vec3 flat{offset.x, 0.0f, offset.z};
        const float distance = glm::length(offset);
        // The farther the target, the steeper the start: at a distance of 20 the upward part is
        // 0.3 + 0.24 = 0.54 against a level part of 1. A target straight above or below has no
        // level direction to normalize, so the car's forward stays.
        if (glm::length(flat) > 0.0f)
            direction = glm::normalize(flat) + glm::vec3(0.0f, 0.3f + 0.012f * distance, 0.0f);
    }
    direction = glm::normalize(direction);

    auto rocket = shots::spawn_model(context, "firework", "firework", std::string("firefire"));
    if (!rocket) return;
    Firework firework;
    firework.target = target;
    firework.rocket = *rocket;
    firework.owner = car;
    firework.position = pose.position + pose.up * 0.3f + pose.forward * 0.1f;
    firework.velocity = pose.velocity + 15.0f * direction;
    firework.aim_offset = aim_offset;
    firework.turn_rate = turn_rate;
    shots::set_transform(firework.rocket.node, firework.position, shots::look_rotation(direction),
                         glm::vec3(rocket_scale));
    shots.fireworks.push_back(firework);
}

// The trail is handed on to the finished trails instead of going with the rocket. The entry itself
// stays in the list until fly erases it.
void explode(ShotContext& context, Firework& firework) {
    shots::despawn(context.engine, context.shots.scene_id, firework.rocket);
    if (firework.trail) context.shots.finished_trails.push_back(*firework.trail);
    shots::blast(context, firework.position, {5.0f, {8.0f, 11.0f}, {2.4f, 3.5f}, 0.75f, 0.5f});
    context.sounds.push_back({"firebang", firework.position, 1.0f});
    shots::burst(context, firework.position);
}

// True when the rocket exploded this frame.
bool fly_one(ShotContext& context, Firework& firework) {
    const float dt = context.dt;
    firework.age += dt;
    // The speed climbs from 15 by 90 per second and reaches 55 after about 0.44 s. A rocket that
    // got more than that from its car keeps its present speed, up to the same cap, until the climb
    // catches up.
    const float speed =
        std::max(std::min(firework.age * 90.0f + 15.0f, top_speed), std::min(glm::length(firework.velocity), top_speed));
    const float current_length = glm::length(firework.velocity);
    glm::vec3 direction = current_length > 0.0f ? firework.velocity / current_length : glm::vec3(0.0f, 0.0f, 1.0f);
    if (firework.target && *firework.target < context.poses.size()) {
        const CarPose& target = context.poses[*firework.target];
        const float distance = glm::length(target.position - firework.position);
        // Aims where the target will be on arrival: 22 away at speed 55 leads by 0.4 s. The cap of
        // 0.6 s keeps a far target's guess from running too far ahead.
        const float lead = std::min(distance / speed, 0.6f);
        const glm::vec3 aim = target.position + target.velocity * lead + firework.aim_offset;
        direction = shots::turn_towards(direction, aim - firework.position, firework.turn_rate * dt);
    } else {
        const glm::vec3 level{direction.x, 0.0f, direction.z};
        // Without a target the rocket slowly levels out; one flying straight up or down has no
        // level heading to turn to and keeps its course.
        if (glm::length(level) > 0.0f) direction = shots::turn_towards(direction, level, 1.5f * dt);
    }
    direction = glm::normalize(direction);
    firework.velocity = direction * speed;

    const float step = speed * dt;
    // The ray covers this frame's whole step, as a rocket at 55 moves about 0.9 in a sixtieth of a
    // second and could otherwise skip a thin wall. On a hit it stops at the hit point, and the
    // blast starts there.
    const auto hit = shots::ray(context.engine, context.shots.scene_id, firework.position, direction, step);
    firework.position += direction * (hit ? hit->distance : step);
    bool explodes = hit.has_value() || firework.age >= lifetime;
    for (std::size_t car = 0; car < context.poses.size() && !explodes; ++car)
        if (car != firework.owner && glm::length(context.poses[car].position - firework.position) < 0.8f)
            explodes = true;
    shots::set_transform(firework.rocket.node, firework.position, shots::look_rotation(firework.velocity),
                         glm::vec3(rocket_scale));
    if (!explodes) return false;
    explode(context, firework);
    return true;
}

// Moves the rockets of both weapons, since both launch into this one list; a fly step for the pack
// as well would move each rocket twice a frame. After an erase the index stays, because the next
// rocket has slid into its place.
void fly(ShotContext& context) {
    auto& rockets = context.shots.fireworks;
    for (std::size_t i = 0; i < rockets.size();) {
        if (fly_one(context, rockets[i]))
            rockets.erase(rockets.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

[[maybe_unused]] const bool registered =
    register_weapon({WeaponKind::Firework, {"Firework", 1, 64.0f, 225.0f}, launch, fly});
// The pack's rockets are the single firework's, three to a pickup.
[[maybe_unused]] const bool pack_registered =
    register_weapon({WeaponKind::FireworkPack, {"Firework Pack", 3, 96.0f, 224.0f}, launch, {}});

}  // namespace

}  // namespace tavik_quil::weapons
