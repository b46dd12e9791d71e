// Shockwave: a ring that runs along the ground, turns off walls, and lifts
// and spins the cars it passes; it ends on the first car it touches or at 2 s.
#include <cmath>
#include <numbers>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "interface/engine.hpp"
#include "race/lightning.hpp"
#include "race/random.hpp"
#include "weapons/registry.hpp"
#include "weapons/shot_ops.hpp"
#include "weapons/shots.hpp"

namespace tavik_quil::weapons {

namespace {

using particles::ParticleKind;

constexpr float speed = 50.0f;
constexpr float lifetime = 2.0f;
constexpr float sprite_scale = 0.8f;
constexpr float push_reach = 9.0f;

void launch(ShotContext& context, std::size_t car) {
    const CarPose& pose = context.poses[car];
    glm::vec3 heading{pose.forward.x, 0.0f, pose.forward.z};
    heading = glm::length(heading) <= 1e-4f ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::normalize(heading);
    const glm::vec3 start = pose.position + heading * (pose.radius + 0.35f) + pose.up * 0.15f;
    auto first = shots::spawn_model(context, "shock_sprite", "shockwave", std::string("shock"));
    if (!first) return;
    auto second = shots::spawn_model(context, "shock_sprite", "shockwave", std::nullopt);
    if (!second) {
        shots::despawn(context.engine, context.shots.scene_id, *first);
        return;
    }
    const glm::quat still(1.0f, 0.0f, 0.0f, 0.0f);
    shots::set_transform(first->node, start, still, glm::vec3(sprite_scale));
    shots::set_transform(second->node, start, still, glm::vec3(sprite_scale));
    Shockwave wave;
    wave.sprites = {*first, *second};
    wave.owner = car;
    wave.position = start;
    wave.direction = heading;
    context.shots.shockwaves.push_back(wave);
    context.sounds.push_back({"shockfire", start, 1.0f});
}

void push_cars(ShotContext& context, Shockwave& wave, bool& touching) {
    const float dt = context.dt;
    for (std::size_t car = 0; car < context.poses.size(); ++car) {
        if (car == wave.owner) continue;
        const glm::vec3 offset = context.poses[car].position - wave.position;
        const float d = glm::length(glm::vec2(offset.x, offset.z));
        const float h = std::abs(offset.y);
        if (d < 0.6f && h < 0.6f) touching = true;
        if (!(d < push_reach && h < 1.2f)) continue;
        const auto body = shots::car_body(context, car);
        if (!body) continue;
        const float f = 1.0f - (d / push_reach) * (d / push_reach);
        const glm::vec2 across = d <= 0.05f ? glm::vec2(wave.direction.x, wave.direction.z)
                                            : glm::vec2(offset.x, offset.z) / d;
        glm::vec3 linear = body->linear_velocity;
        linear.y += f * 2.8f * context.gravity * dt;
        const glm::vec3 angular = body->angular_velocity + glm::vec3(across.y, 0.0f, -across.x) * f * 70.0f * dt;
        auto access = context.engine.scene(context.shots.scene_id);
        (*access)->physics_world->set_body_velocities(context.poses[car].node_id, linear, angular);
    }
}

void end(ShotContext& context, Shockwave& wave) {
    ExpandingSprite sprite;
    sprite.node = wave.sprites[0].node;
    sprite.duration = 0.3f;
    sprite.start_scale = sprite_scale;
    sprite.end_scale = 2.4f;
    shots::detach_loop(wave.sprites[0].node, wave.sprites[0].sound);
    shots::despawn(context.engine, context.shots.scene_id, wave.sprites[1]);
    context.shots.sprites.push_back(sprite);
    context.sounds.push_back({"shock", wave.position, 0.7f});
    for (int k = 0; k < 128; ++k) {
        const float cos_polar = 2.0f * random::next_unit(context.shots.rng) - 1.0f;
        const float azimuth = 2.0f * std::numbers::pi_v<float> * random::next_unit(context.shots.rng);
        const float sin_polar = std::sqrt(std::max(0.0f, 1.0f - cos_polar * cos_polar));
        const glm::vec3 direction{sin_polar * std::cos(azimuth), cos_polar, sin_polar * std::sin(azimuth)};
        const float speed_of = 5.0f + 5.0f * random::next_unit(context.shots.rng);
        shots::add_particles(context, 1, wave.position, direction * speed_of, ParticleKind::BlueSmall, 0.0f);
    }
}

// The unit direction from the point to the nearest visible camera holder of
// the level, or to 5 above and 5 along z without one.
glm::vec3 toward_viewer(ShotContext& context, const glm::vec3& point) {
    std::vector<tavik::NodeItem> holders;
    if (auto access = context.engine.scene(context.shots.scene_id))
        for (const tavik::Camera& camera : (*access)->cameras)
            if (tavik::NodeItem node = camera.node.resolved()) holders.push_back(node);
    const glm::vec3 viewer = lightning::nearest_node_point(point, holders).value_or(point + glm::vec3(0.0f, 5.0f, 5.0f));
    const glm::vec3 offset = viewer - point;
    return glm::length(offset) > 1e-6f ? glm::normalize(offset) : glm::vec3(0.0f, 1.0f, 0.0f);
}

// True when the shockwave ended this frame.
bool fly_one(ShotContext& context, Shockwave& wave) {
    const float dt = context.dt;
    wave.age += dt;
    if (const auto hit = shots::ray(context.engine, context.shots.scene_id, wave.position, wave.direction,
                                    0.35f + speed * dt);
        hit && hit->normal.y < 0.6f) {
        const glm::vec3 flat_normal{hit->normal.x, 0.0f, hit->normal.z};
        if (glm::length(flat_normal) > 0.0f) {
            const glm::vec3 n = glm::normalize(flat_normal);
            glm::vec3 turned = wave.direction - 2.0f * glm::dot(wave.direction, n) * n;
            turned.y = 0.0f;
            if (glm::length(turned) > 0.0f) wave.direction = glm::normalize(turned);
        }
    }
    wave.position += wave.direction * speed * dt;
    if (const auto ground = shots::ray(context.engine, context.shots.scene_id, wave.position, {0.0f, -1.0f, 0.0f}, 1.7f))
        wave.position.y += (0.8f - ground->distance) * (1.0f - std::exp(-20.0f * dt));
    else
        wave.position.y -= 0.5f * context.gravity * dt;

    wave.particle_accumulator += 90.0f * dt;
    const float whole = std::floor(wave.particle_accumulator);
    wave.particle_accumulator -= whole;
    shots::add_particles(context, static_cast<std::uint32_t>(whole), wave.position, wave.direction * 5.0f,
                         ParticleKind::BlueBig, 0.5f);

    bool touching = false;
    push_cars(context, wave, touching);

    const glm::vec3 view_axis = toward_viewer(context, wave.position);
    const glm::quat facing = shots::look_rotation(view_axis);
    shots::set_transform(wave.sprites[0].node, wave.position, glm::angleAxis(wave.age * 3.0f, view_axis) * facing,
                         glm::vec3(sprite_scale));
    shots::set_transform(wave.sprites[1].node, wave.position,
                         glm::angleAxis(wave.age * 3.0f * -1.3f, view_axis) * facing, glm::vec3(sprite_scale));
    if (!touching && wave.age < lifetime) return false;
    end(context, wave);
    return true;
}

void fly(ShotContext& context) {
    auto& waves = context.shots.shockwaves;
    for (std::size_t i = 0; i < waves.size();) {
        if (fly_one(context, waves[i]))
            waves.erase(waves.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

[[maybe_unused]] const bool registered =
    register_weapon({WeaponKind::Shockwave, {"Shockwave", 1, 0.0f, 224.0f}, launch, fly});

}  // namespace

}  // namespace tavik_quil::weapons
