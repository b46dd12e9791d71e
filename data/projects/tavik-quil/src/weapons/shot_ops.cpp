#include "weapons/shot_ops.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>
#include <glm/gtx/quaternion.hpp>

#include "cars/sound_loader.hpp"
#include "interface/engine.hpp"
#include "race/field.hpp"
#include "race/random.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/sound.hpp"
#include "state/scene/components/transformation.hpp"

namespace tavik_quil::weapons::shots {

namespace {

constexpr float loop_distance = 8.0f;

}  // namespace

std::optional<std::size_t> choose_target(const std::vector<CarPose>& poses, std::size_t shooter) {
    if (shooter >= poses.size()) return std::nullopt;
    const CarPose& from = poses[shooter];
    std::optional<std::size_t> best;
    float best_score = 0.0f;
    for (std::size_t car = 0; car < poses.size(); ++car) {
        if (car == shooter || !poses[car].active) continue;
        const glm::vec3 offset = poses[car].position - from.position;
        const float distance = glm::length(offset);
        if (!(distance > 1.0f && distance < 50.0f)) continue;
        const float dot = glm::dot(from.forward, offset / std::max(distance, 1e-4f));
        if (!(dot > 0.5f)) continue;
        const float score = distance * (2.0f - dot);
        if (!best || score < best_score) {
            best = car;
            best_score = score;
        }
    }
    return best;
}

glm::vec3 turn_towards(const glm::vec3& current, const glm::vec3& wanted, float max_angle) {
    const float current_length = glm::length(current);
    const float wanted_length = glm::length(wanted);
    if (current_length <= 0.0f || wanted_length <= 0.0f) return wanted;
    const glm::vec3 a = current / current_length;
    const glm::vec3 b = wanted / wanted_length;
    const float angle = std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f));
    if (angle <= max_angle || angle < 1e-4f) return wanted;
    const glm::vec3 axis = glm::cross(a, b);
    if (glm::length(axis) <= 1e-6f) return current;
    return glm::angleAxis(max_angle, glm::normalize(axis)) * current;
}

glm::quat look_rotation(const glm::vec3& direction) {
    const float length = glm::length(direction);
    if (length <= 0.0f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec3 to = direction / length;
    const glm::vec3 from{0.0f, 1.0f, 0.0f};
    const glm::vec3 axis = glm::cross(from, to);
    if (glm::length(axis) <= 1e-6f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return glm::rotation(from, to);
}

std::optional<tavik::RayHit> ray(tavik::Engine& engine, std::uint32_t scene_id, const glm::vec3& origin,
                                 const glm::vec3& direction, float length) {
    auto access = engine.scene(scene_id);
    if (!access || !(*access)->physics_world) return std::nullopt;
    return (*access)->physics_world->cast_ray({origin, direction, length, tavik::RayFilter::FixedOnly});
}

std::optional<glm::vec3> ground_probe(tavik::Engine& engine, std::uint32_t scene_id, const glm::vec3& point) {
    const auto hit = ray(engine, scene_id, point, {0.0f, -1.0f, 0.0f}, 2.0f);
    if (!hit) return std::nullopt;
    return hit->point;
}

float gravity_of(tavik::Engine& engine, std::uint32_t scene_id) {
    auto access = engine.scene(scene_id);
    if (!access || !(*access)->physics_world) return 9.81f;
    return std::max(glm::length((*access)->physics_world->settings().gravity), 0.1f);
}

std::optional<tavik::BodyState> car_body(ShotContext& context, std::size_t car) {
    if (car >= context.poses.size()) return std::nullopt;
    auto access = context.engine.scene(context.shots.scene_id);
    if (!access || !(*access)->physics_world) return std::nullopt;
    auto state = (*access)->physics_world->body_state(context.poses[car].node_id);
    if (!state || state->kind != tavik::BodyType::Dynamic || state->inverse_mass <= 0.0f) return std::nullopt;
    return state;
}

void push_car(ShotContext& context, std::size_t car, const glm::vec3& velocity_change, const glm::vec3& at) {
    const auto body = car_body(context, car);
    if (!body) return;
    auto access = context.engine.scene(context.shots.scene_id);
    (*access)->physics_world->apply_impulse(context.poses[car].node_id, velocity_change / body->inverse_mass, at);
}

void blast(ShotContext& context, const glm::vec3& point, const BlastShape& shape) {
    for (std::size_t car = 0; car < context.poses.size(); ++car) {
        const glm::vec3 offset = context.poses[car].position - point;
        const float distance = glm::length(offset);
        if (!(distance < shape.radius)) continue;
        const float m = std::max(distance, shape.spread);
        glm::vec3 away{offset.x, 0.0f, offset.z};
        away = glm::length(away) < 1e-4f ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::normalize(away);
        const glm::vec3 change = away * std::min(shape.out.x / m, shape.out.y) +
                                 glm::vec3(0.0f, std::min(shape.up.x / m, shape.up.y), 0.0f);
        glm::vec3 shift;
        for (int axis = 0; axis < 3; ++axis)
            shift[axis] = (2.0f * random::next_unit(context.shots.rng) - 1.0f) * shape.offset;
        const auto body = car_body(context, car);
        if (!body) continue;
        push_car(context, car, change, body->centre_of_mass + shift);
    }
}

void bomb_blast(ShotContext& context, std::size_t car) {
    if (car >= context.shots.cars.size() || car >= context.poses.size()) return;
    CarShotState& state = context.shots.cars[car];
    const tavik::NodeItem car_node = context.racers[car].node;
    state.bomb = false;
    state.fuse = 0.0f;
    detach_loop(car_node, state.fuse_sound);
    const CarPose& pose = context.poses[car];
    if (const auto body = car_body(context, car)) {
        const float reach = 0.3f + 0.6f * random::next_unit(context.shots.rng);
        const float angle = 2.0f * std::numbers::pi_v<float> * random::next_unit(context.shots.rng);
        push_car(context, car, {0.0f, 7.5f, 0.0f},
                 body->centre_of_mass + glm::vec3(std::cos(angle), 0.0f, std::sin(angle)) * reach);
    }
    for (std::size_t other = 0; other < context.poses.size(); ++other) {
        if (other == car) continue;
        const glm::vec3 offset = context.poses[other].position - pose.position;
        const float distance = glm::length(offset);
        if (!(distance < 5.0f)) continue;
        glm::vec3 away{offset.x, 0.0f, offset.z};
        away = glm::length(away) < 1e-4f ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::normalize(away);
        if (const auto body = car_body(context, other))
            push_car(context, other, away * std::min(4.0f / std::max(distance, 0.5f), 6.0f), body->centre_of_mass);
    }
    context.sounds.push_back({"puttbang", pose.position, 1.0f});
    burst(context, pose.position);
}

void burst(ShotContext& context, const glm::vec3& point) {
    using particles::ParticleKind;
    add_particles(context, 1, point, glm::vec3(0.0f), ParticleKind::Explosion1, 0.0f);
    add_particles(context, 3, point, glm::vec3(0.0f), ParticleKind::Smoke2, 0.6f);
    add_particles(context, 30, point, glm::vec3(0.0f), ParticleKind::OrangeSmall, 12.0f);
    add_particles(context, 30, point, glm::vec3(0.0f), ParticleKind::Red, 14.0f);
}

void add_particles(ShotContext& context, std::uint32_t count, const glm::vec3& point, const glm::vec3& velocity,
                   particles::ParticleKind kind, float parameter) {
    if (count == 0) return;
    context.particles.push_back({count, point, velocity, kind, parameter});
}

std::uint32_t particle_count(ShotContext& context, float rate) {
    const float amount = rate * context.dt;
    const float whole = std::floor(amount);
    std::uint32_t count = static_cast<std::uint32_t>(std::max(whole, 0.0f));
    if (amount - whole > random::next_unit(context.shots.rng)) ++count;
    return count;
}

std::optional<ShotNode> spawn_model(ShotContext& context, const std::string& model, const std::string& node_name,
                                    const std::optional<std::string>& loop_sound) {
    const std::string path = context.shots.assets_folder + "/models/" + model + ".glb";
    auto spawned = field::spawn_model(context.engine, context.shots.scene_id, path, node_name);
    if (!spawned) return std::nullopt;
    ShotNode shot{*spawned, {}};
    if (loop_sound) shot.sound = attach_loop(context, shot.node, *loop_sound);
    return shot;
}

tavik::ComponentItem attach_loop(ShotContext& context, const tavik::NodeItem& node, const std::string& sound) {
    if (!node) return {};
    const tavik::SoundSourceItem source =
        sounds::load_sound(context.engine, context.shots.assets_folder, sound, context.shots.missing_sounds);
    if (!source) return {};
    auto item = tavik::ComponentItem::make_as<tavik::Sound>(sound, source, tavik::SoundType::Spatial, true);
    {
        auto locked = item.write();
        auto* component = tavik::component::as<tavik::Sound>(*locked);
        component->data.spatial_distance_scale = loop_distance;
        component->settings_changed = true;
        component->play();
    }
    node.write()->add_component(item);
    return item;
}

void detach_loop(const tavik::NodeItem& node, tavik::ComponentItem& sound) {
    if (!sound) return;
    std::uint32_t id = 0;
    {
        auto locked = sound.write();
        if (auto* component = tavik::component::as<tavik::Sound>(*locked)) component->stop();
        id = locked->id();
    }
    if (node) node.write()->remove_component(id);
    sound = {};
}

void play_at(ShotContext& context, const std::string& sound, const glm::vec3& point, float volume) {
    const tavik::SoundSourceItem source =
        sounds::load_sound(context.engine, context.shots.assets_folder, sound, context.shots.missing_sounds);
    if (!source) return;
    context.engine.play_sound_at(source, point, {volume, 1.0f}, loop_distance);
}

void set_transform(const tavik::NodeItem& node, const glm::vec3& position, const glm::quat& rotation,
                   const glm::vec3& scale) {
    if (!node) return;
    const tavik::ComponentItem item = tavik::component::find_transformation(node.read()->components);
    if (!item) return;
    auto locked = item.write();
    auto* transformation = tavik::component::as<tavik::Transformation>(*locked);
    auto& data = transformation->data_mut();
    data.position = position;
    data.rotation = glm::vec3(0.0f);
    data.rotation_quat = rotation;
    data.scale = scale;
    data.changed = true;
    transformation->update_matrix();
}

void despawn(tavik::Engine& engine, std::uint32_t scene_id, ShotNode& shot) {
    detach_loop(shot.node, shot.sound);
    if (!shot.node) return;
    const std::uint32_t id = shot.node.read()->id;
    if (auto access = engine.scene(scene_id)) (*access)->delete_node(id, false, false, false, false);
    shot.node = {};
}

tavik::NodeItem find_child(const tavik::NodeItem& node, const std::string& name) {
    if (!node) return {};
    std::vector<tavik::NodeItem> children = node.read()->children;
    for (const tavik::NodeItem& child : children) {
        if (child.read()->name == name) return child;
        if (tavik::NodeItem found = find_child(child, name)) return found;
    }
    return {};
}

}  // namespace tavik_quil::weapons::shots
