#pragma once
// The operations the weapons' launches and flights share: aiming, the
// level's rays, pushing cars, blasts, and the shots' nodes and sounds.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "state/scene/physics/physics_queries.hpp"
#include "weapons/shots.hpp"

namespace tavik_quil::weapons::shots {

// The closest car ahead (between 1 and 50 away, more than 60 degrees off
// the shooter's nose excluded) by distance × (2 − dot); the lower index on a tie.
std::optional<std::size_t> choose_target(const std::vector<CarPose>& poses, std::size_t shooter);
// The wanted direction when within `max_angle`, else the current one turned by it.
glm::vec3 turn_towards(const glm::vec3& current, const glm::vec3& wanted, float max_angle);
// Turns +y onto the direction; identity for none.
glm::quat look_rotation(const glm::vec3& direction);

// A ray against the level's fixed geometry.
std::optional<tavik::RayHit> ray(tavik::Engine& engine, std::uint32_t scene_id, const glm::vec3& origin,
                                 const glm::vec3& direction, float length);
// The ground 2 m below the point, if any.
std::optional<glm::vec3> ground_probe(tavik::Engine& engine, std::uint32_t scene_id, const glm::vec3& point);
// The gravity's length in the scene, at least 0.1.
float gravity_of(tavik::Engine& engine, std::uint32_t scene_id);

// The car's dynamic body: none for a missing or non-dynamic one.
std::optional<tavik::BodyState> car_body(ShotContext& context, std::size_t car);
void push_car(ShotContext& context, std::size_t car, const glm::vec3& velocity_change, const glm::vec3& at);

// Every car closer than `radius` to the point is thrown away from it and up.
struct BlastShape {
    float radius = 5.0f;
    glm::vec2 out{8.0f, 11.0f};  // a / distance, at most b
    glm::vec2 up{2.4f, 3.5f};
    float spread = 0.75f;  // the least distance counted
    float offset = 0.5f;   // how far from the centre of mass the push lands
};
void blast(ShotContext& context, const glm::vec3& point, const BlastShape& shape);
// The car's bomb goes off: the car jumps, the cars about it are thrown away.
void bomb_blast(ShotContext& context, std::size_t car);
// The explosion's particles at the point.
void burst(ShotContext& context, const glm::vec3& point);
void add_particles(ShotContext& context, std::uint32_t count, const glm::vec3& point, const glm::vec3& velocity,
                   particles::ParticleKind kind, float parameter);
// The whole part of rate × dt, plus one when the fraction beats a draw.
std::uint32_t particle_count(ShotContext& context, float rate);

// assets/models/<model>.glb into the level under the node name, with an
// optional looping sound; none when the model cannot be loaded.
std::optional<ShotNode> spawn_model(ShotContext& context, const std::string& model, const std::string& node_name,
                                    const std::optional<std::string>& loop_sound);
// A looping spatial sound on the node, playing; an empty handle when the sound is missing.
tavik::ComponentItem attach_loop(ShotContext& context, const tavik::NodeItem& node, const std::string& sound);
void detach_loop(const tavik::NodeItem& node, tavik::ComponentItem& sound);
void play_at(ShotContext& context, const std::string& sound, const glm::vec3& point, float volume);
void set_transform(const tavik::NodeItem& node, const glm::vec3& position, const glm::quat& rotation,
                   const glm::vec3& scale);
// The node leaves the level, its sound stopped first.
void despawn(tavik::Engine& engine, std::uint32_t scene_id, ShotNode& shot);
// Depth first, each child before its own children.
tavik::NodeItem find_child(const tavik::NodeItem& node, const std::string& name);

}  // namespace tavik_quil::weapons::shots
