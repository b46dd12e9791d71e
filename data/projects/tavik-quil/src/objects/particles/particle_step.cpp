/*
 * Advances one particle or trail by a frame's time. step_particle ages first, then changes the
 * velocity, moves, resolves a hit, and finally hands the resulting position to the trail, so
 * ribbons follow the corrected path. The caller owns the lists and must drop a particle when the
 * answer is true.
 */
#include "objects/particles/particle_step.hpp"

#include <algorithm>

#include <glm/geometric.hpp>

#include "state/scene/physics/physics_world.hpp"

namespace tavik_quil::particles {

namespace {

constexpr float min_ray_length = 1e-5f;
constexpr float min_normal_length = 0.5f;
constexpr float surface_lift = 0.005f;  // off the surface, so the next ray does not start inside it
constexpr float drag_per_frame_rate = 120.0f;

}  // namespace

bool step_particle(Particle& particle, const ParticleParams& row, const StepWorld& world, float dt) {
    particle.age += dt;
    if (particle.age >= particle.life) return true;
    if (row.flags & flag_gravity) particle.velocity += world.gravity * dt;
    // Drag 0.01 at dt 1/60 keeps 1 - 120 * 0.01 / 60 = 0.98 of the speed. The clamp stops a long
    // frame from reversing the motion.
    if (row.drag > 0.0f) particle.velocity *= std::max(1.0f - drag_per_frame_rate * row.drag * dt, 0.0f);

    const glm::vec3 old_position = particle.position;
    const glm::vec3 move = particle.velocity * dt;
    particle.position = old_position + move;
    const float distance = glm::length(move);
    if ((row.flags & flag_collides) && world.physics != nullptr && distance >= min_ray_length) {
        const glm::vec3 direction = move / distance;
        const auto hit = world.physics->cast_ray(tavik::RayQuery{old_position, direction, distance});
        if (hit && glm::length(hit->normal) > min_normal_length) {
            const glm::vec3 n = hit->normal;
            particle.position = old_position + direction * hit->distance + surface_lift * n;
            const float into = glm::dot(particle.velocity, n);
            if (into < 0.0f) {
                // Friction slows the part along the surface and bounce reverses the part into it:
                // (2, -4, 0) on a floor with friction 0.25 and bounce 0.5 becomes (1.5, 2, 0).
                particle.velocity = (particle.velocity - n * into) * (1.0f - row.friction) - n * into * row.bounce;
            }
        }
    }
    particle.angle += particle.spin * dt;
    particle.size += particle.grow * dt;
    if (particle.trail) {
        particle.trail->head = particle.position;
        step_trail(*particle.trail, dt);
    }
    return false;
}

void age_trail_points(Trail& trail, float dt) {
    const float max_age = trail_style(trail.style).max_age;
    for (TrailPoint& point : trail.points) point.age += dt;
    std::erase_if(trail.points, [max_age](const TrailPoint& point) { return !(point.age < max_age); });
}

void step_trail(Trail& trail, float dt) {
    age_trail_points(trail, dt);
    if (trail.stopped) return;
    trail.timer -= dt;
    if (trail.timer <= 0.0f) {
        // Adding keeps the overshoot, so spacing stays even: with interval 0.1, a timer of -0.02
        // becomes 0.08.
        trail.timer += trail_style(trail.style).max_age / points_per_life;
        trail.points.push_back({trail.head, 0.0f});
    }
}

}  // namespace tavik_quil::particles
