// Water Balloons: thrown ahead and up, they bounce off the level until their
// bounce budget runs out, and burst on a car, on the last bounce or at 8 s.
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "race/random.hpp"
#include "weapons/registry.hpp"
#include "weapons/shot_ops.hpp"
#include "weapons/shots.hpp"

namespace tavik_quil::weapons {

namespace {

constexpr float skin = 0.12f;  // how far from a surface the balloon stops
constexpr float lifetime = 8.0f;

void launch(ShotContext& context, std::size_t car) {
    const CarPose& pose = context.poses[car];
    // The start lies 0.1 beyond the car's radius along its nose and 0.2 along its own up axis, so
    // it tilts with the car.
    const glm::vec3 start = pose.position + pose.forward * (pose.radius + 0.1f) + pose.up * 0.2f;
    auto node = shots::spawn_model(context, "water_balloon", "water_balloon", std::string("wbomb"));
    if (!node) return;
    WaterBalloon balloon;
    balloon.balloon = *node;
    balloon.thrower = car;
    balloon.position = start;
    // The car's own velocity is added, so a balloon thrown at speed still pulls ahead by 24. The
    // lift of 4.5 is along world y, whatever the car's tilt.
    balloon.velocity = 24.0f * pose.forward + pose.velocity + glm::vec3(0.0f, 4.5f, 0.0f);
    const glm::vec3 axis = glm::cross(pose.forward, pose.up);
    // Parallel axes give a cross product near zero, which can't be normalised; the z axis stands
    // in then.
    balloon.spin_axis = glm::length(axis) > 1e-6f ? glm::normalize(axis) : glm::vec3(0.0f, 0.0f, 1.0f);
    balloon.bounce_budget = 4.0f + 8.0f * random::next_unit(context.shots.rng);
    shots::set_transform(balloon.balloon.node, start, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), glm::vec3(1.0f));
    context.shots.balloons.push_back(balloon);
    context.sounds.push_back({"wbombfire", start, 1.0f});
}

void burst(ShotContext& context, WaterBalloon& balloon) {
    shots::despawn(context.engine, context.shots.scene_id, balloon.balloon);
    shots::blast(context, balloon.position, {6.0f, {5.0f, 7.5f}, {0.55f, 2.4f}, 0.5f, 0.25f});
    context.sounds.push_back({"wbombhit", balloon.position, 1.0f});
    shots::add_particles(context, 34, balloon.position, {0.0f, 2.0f, 0.0f}, particles::ParticleKind::Water, 3.0f);
}

bool inside_a_car(const ShotContext& context, const WaterBalloon& balloon) {
    const glm::vec3 grow{0.15f};
    for (std::size_t car = 0; car < context.poses.size(); ++car) {
        // For its first 0.4 s the balloon passes through its thrower, beside whom it starts; other
        // cars count from the first frame.
        if (car == balloon.thrower && balloon.age <= 0.4f) continue;
        const CarPose& pose = context.poses[car];
        const glm::vec3 low = pose.box_min - grow;
        const glm::vec3 high = pose.box_max + grow;
        const glm::vec3& p = balloon.position;
        if (p.x >= low.x && p.x <= high.x && p.y >= low.y && p.y <= high.y && p.z >= low.z && p.z <= high.z)
            return true;
    }
    return false;
}

// True when the balloon burst this frame.
bool fly_one(ShotContext& context, WaterBalloon& balloon) {
    const float dt = context.dt;
    balloon.age += dt;
    // Gravity changes the velocity before the step is taken, so the ray below tests the very path
    // the balloon will move along.
    balloon.velocity.y -= context.gravity * dt;
    const glm::vec3 step = balloon.velocity * dt;
    const float step_length = glm::length(step);
    bool bursts = false;
    // The ray reaches one skin past the step, so a surface is met before the balloon comes closer
    // than that. A zero step has no direction to divide out and counts as no hit.
    const auto hit = step_length > 0.0f ? shots::ray(context.engine, context.shots.scene_id, balloon.position,
                                                     step / step_length, step_length + skin)
                                        : std::nullopt;
    if (!hit) {
        balloon.position += step;
    } else {
        balloon.position += (step / step_length) * std::max(hit->distance - skin, 0.0f);
        const float vn = glm::dot(balloon.velocity, hit->normal);
        // Only speed into the surface costs budget. Falling at (10, -6, 0) onto a floor gives vn =
        // -6: a budget of 8 drops to 2, and the balloon leaves at (8.5, 3, 0) with a bounce sound
        // at volume 0.75.
        balloon.bounce_budget -= std::max(-vn, 0.0f);
        if (balloon.bounce_budget < 0.0f) {
            bursts = true;
        } else {
            balloon.velocity = 0.85f * (balloon.velocity - vn * hit->normal) + 0.5f * (-vn * hit->normal);
            if (vn < -1.0f) context.sounds.push_back({"wbombbounce", balloon.position, std::min(-0.125f * vn, 1.0f)});
        }
    }
    if (inside_a_car(context, balloon) || balloon.age >= lifetime) bursts = true;
    const float s = 1.0f + 0.1f * std::sin(9.0f * balloon.age);
    // The node is placed before any burst, because burst despawns it. As the sides swell to 1.1
    // the height shrinks to 0.9, and the other way round.
    shots::set_transform(balloon.balloon.node, balloon.position, glm::angleAxis(balloon.age * -15.0f, balloon.spin_axis),
                         {s, 2.0f - s, s});
    if (!bursts) return false;
    burst(context, balloon);
    return true;
}

void fly(ShotContext& context) {
    auto& balloons = context.shots.balloons;
    for (std::size_t i = 0; i < balloons.size();) {
        // Erasing moves the next balloon into slot i, so the index advances only past a balloon
        // that is kept.
        if (fly_one(context, balloons[i]))
            balloons.erase(balloons.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

[[maybe_unused]] const bool registered =
    register_weapon({WeaponKind::WaterBalloons, {"Water Balloons", 3, 128.0f, 224.0f}, launch, fly});

}  // namespace

}  // namespace tavik_quil::weapons
