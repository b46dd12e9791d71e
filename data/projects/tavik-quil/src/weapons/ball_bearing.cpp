// Ball Bearing: a heavy steel ball dropped behind the car. It rolls in the
// physics world on its own, its rolling sound following its speed, and
// leaves the world after 25 s.
#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "cars/env_maps.hpp"
#include "interface/engine.hpp"
#include "level/node_extras.hpp"
#include "state/scene/components/sound.hpp"
#include "weapons/registry.hpp"
#include "weapons/shot_ops.hpp"
#include "weapons/shots.hpp"

namespace tavik_quil::weapons {

namespace {

constexpr float lifetime = 25.0f;
constexpr float ball_reflectivity = 1.0f;  // polished steel

tavik::PhysicsSettings ball_physics(const glm::vec3& velocity) {
    tavik::PhysicsSettings physics;
    physics.body_type = tavik::BodyType::Dynamic;
    physics.shape = tavik::ColliderShape::Sphere;
    physics.density = 85.9437f;
    physics.friction = 0.4f;
    physics.restitution = 0.25f;
    physics.linear_damping = 0.02f;
    physics.angular_damping = 0.2f;
    physics.linear_velocity = velocity;
    physics.angular_velocity = glm::vec3(0.0f);
    return physics;
}

void launch(ShotContext& context, std::size_t car) {
    const CarPose& pose = context.poses[car];
    const glm::vec3 start = pose.position - pose.forward * (pose.radius + 0.65f) + glm::vec3(0.0f, 0.3f, 0.0f);
    auto ball = shots::spawn_model(context, "ball_bearing", "ball_bearing", std::string("ball"));
    if (!ball) return;
    shots::set_transform(ball->node, start, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), glm::vec3(0.5f));
    // A steel ball: the picture is what it reflects. The model has no texture
    // coordinates, so as a base texture it would take one corner texel's colour.
    if (const auto& texture = context.shots.env_texture(context.engine))
        app::walk_nodes({ball->node},
                        [&](const tavik::NodeItem& node) { cars::give_env_map(node, *texture, ball_reflectivity); });
    // The shots' models come without collisions: the ball is the one that rolls.
    app::walk_nodes({ball->node}, [](const tavik::NodeItem& node) { node.write()->settings.collision = true; });
    ball->node.write()->settings.physics = ball_physics(pose.velocity - 5.0f * pose.forward);
    if (auto access = context.engine.scene(context.shots.scene_id))
        if ((*access)->physics_world) (*access)->physics_world->add_node_body(ball->node);
    context.shots.ball_bearings.push_back({std::nullopt, *ball, 0.0f});
    context.sounds.push_back({"balldrop", start, 1.0f});
}

// True when the ball left the world this frame.
bool roll_one(ShotContext& context, BallBearing& ball) {
    const float dt = context.dt;
    ball.age += dt;
    const glm::vec3 position = glm::vec3(ball.ball.node.read()->world_transform()[3]);
    if (ball.previous_position && ball.ball.sound) {
        const float volume = std::min(glm::length(position - *ball.previous_position) / dt * 0.125f, 1.0f);
        auto locked = ball.ball.sound.write();
        if (auto* sound = tavik::component::as<tavik::Sound>(*locked)) {
            sound->volume_factor = volume;
            sound->speed_factor = 0.8f + 0.4f * volume;
            sound->factors_changed = true;
        }
    }
    ball.previous_position = position;
    if (ball.age < lifetime) return false;
    const std::uint32_t id = ball.ball.node.read()->id;
    if (auto access = context.engine.scene(context.shots.scene_id))
        if ((*access)->physics_world) (*access)->physics_world->remove_collider_node(id);
    shots::despawn(context.engine, context.shots.scene_id, ball.ball);
    return true;
}

void fly(ShotContext& context) {
    auto& balls = context.shots.ball_bearings;
    for (std::size_t i = 0; i < balls.size();) {
        if (roll_one(context, balls[i]))
            balls.erase(balls.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

[[maybe_unused]] const bool registered =
    register_weapon({WeaponKind::BallBearing, {"Ball Bearing", 1, 0.0f, 192.0f}, launch, fly});

}  // namespace

}  // namespace tavik_quil::weapons
