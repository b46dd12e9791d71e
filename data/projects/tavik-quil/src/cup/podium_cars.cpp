/*
 * Spawns the podium's cars and moves them through the physics world. A car is a racer without a
 * driver whose controls are held, so its jumps come from impulses: hop_cars draws which cars try,
 * hop refuses those already rising, and kick turns a wanted speed into an impulse. The bomb
 * follows the player's car until its fuse ends; blow_up then replaces it with particles, a kick
 * and an effect that update_effects carries on.
 */
#include "cup/podium_cars.hpp"

#include <cmath>

#include <fmt/format.h>

#include "cup/podium_effects.hpp"
#include "helper/console_log.hpp"
#include "interface/engine.hpp"
#include "level/start_slots.hpp"
#include "objects/particles/particles.hpp"
#include "race/field.hpp"
#include "race/racer.hpp"
#include "race/random.hpp"
#include "state/scene/physics/physics_world.hpp"

namespace tavik_quil::podium {

namespace {

constexpr std::string_view log_target = "tavik_quil::podium";

// The slots in legacy units (x, z).
constexpr float slot_points[4][2] = {{-1628.0f, 1763.0f}, {-1801.0f, 1588.0f}, {-1448.0f, 1950.0f}, {-1515.0f, 1665.0f}};
constexpr float drop_height = 10.0f;

constexpr float hop_speed = 5.0f;
constexpr float hop_chance = 0.3f;
constexpr float hop_rising_limit = 0.1f;

constexpr glm::vec3 putty_burst_colour{1.0f, 0.6f, 0.2f};
constexpr float putty_burst_scale = 2.5f;

glm::vec3 world_position(const tavik::NodeItem& node) { return glm::vec3(node.read()->world_transform()[3]); }

// The id is copied out and the read lock ends with the statement, so callers can lock the scene
// without holding the node.
std::optional<std::uint32_t> node_id(const tavik::NodeItem& node) {
    if (!node) return std::nullopt;
    return node.read()->id;
}

void blow_up(EffectsContext& context, const PuttyBomb& bomb, std::vector<PodiumEffect>& effects) {
    remove_node(context.engine, context.scene_id, bomb.bomb);
    play_sound(context.engine, context.assets, "puttbang", 1.0f);
    const glm::vec3 at = world_position(bomb.car);
    struct Puff {
        particles::ParticleKind kind;
        int count;
        float spread;
    };
    for (const Puff puff : {Puff{particles::ParticleKind::Explosion1, 1, 0.0f},
                            Puff{particles::ParticleKind::Smoke2, 3, 0.6f},
                            Puff{particles::ParticleKind::OrangeSmall, 30, 12.0f},
                            Puff{particles::ParticleKind::Red, 30, 14.0f}}) {
        for (int i = 0; i < puff.count; ++i)
            context.particles.emit(context.scene_id, puff.kind, at, glm::vec3(0.0f), puff.spread);
    }
    if (const auto id = node_id(bomb.car)) {
        if (auto scene = context.engine.scene(context.scene_id); scene && (*scene)->physics_world)
            kick(*(*scene)->physics_world, *id, {0.0f, 6.0f, 0.0f}, {0.6f, 0.0f, 0.3f});
    }
    // Already in its burst phase: the burst swells where the car is.
    PodiumEffect effect;
    // update_effects draws a burst at start plus burst_height, so that height is taken off to land
    // on the car. With the clock at rise_time the swell counts from zero; rocket and trail stay
    // empty and are skipped.
    effect.start = at - glm::vec3(0.0f, burst_height, 0.0f);
    effect.clock = rise_time;
    effect.burst_started = true;
    effect.burst = spawn_burst(context.engine, context.scene_id, context.assets, at, putty_burst_colour);
    place_model(effect.burst, at, putty_burst_scale);
    effects.push_back(effect);
}

}  // namespace

glm::vec3 slot_drop_point(std::size_t slot) {
    // Slots past the table take its last entry. Legacy units become metres by 0.01 and z changes
    // sign: slot 0 gives (-16.28, 10, -17.63).
    const auto& point = slot_points[slot < 4 ? slot : 3];
    return {0.01f * point[0], drop_height, -0.01f * point[1]};
}

tavik::NodeItem spawn_podium_car(tavik::Engine& engine, std::uint32_t scene_id, const std::string& assets,
                                 const std::string& folder, std::size_t slot) {
    const StartSlot drop{slot_drop_point(slot), {0.0f, 0.0f, 1.0f}};
    auto car = field::spawn_racer(engine, scene_id, assets, folder, fmt::format("podium_{}", slot), drop,
                                  std::nullopt, std::nullopt);
    if (!car) {
        tavik::log_warning(log_target, "podium: {}", car.error().to_string());
        return {};
    }
    // No driver: without this the car would follow its own key bindings.
    const std::uint32_t id = car->node.read()->id;
    if (auto scene = engine.scene(scene_id)) race::set_car_controls((*scene)->controllers, id, race::hold_value);
    return car->node;
}

bool kick(tavik::PhysicsWorld& world, std::uint32_t node_id, glm::vec3 linear, glm::vec3 angular_per_mass) {
    const auto body = world.body_state(node_id);
    if (!body || body->kind != tavik::BodyType::Dynamic || !(body->inverse_mass > 0.0f)) return false;
    // An impulse is mass times change of speed, so heavy and light cars jump alike: inverse mass
    // 0.01 means mass 100, and 5 m/s needs 500. Pushing at the centre of mass adds no spin. The
    // angular part is scaled by mass only, so the turn still depends on the body's inertia.
    const float mass = 1.0f / body->inverse_mass;
    const bool pushed = world.apply_impulse(node_id, linear * mass, body->centre_of_mass);
    if (angular_per_mass != glm::vec3(0.0f)) world.apply_angular_impulse(node_id, angular_per_mass * mass);
    return pushed;
}

bool hop(tavik::PhysicsWorld& world, std::uint32_t node_id) {
    const auto body = world.body_state(node_id);
    // Only upward speed is tested, not ground contact: a car falling at 1 m/s passes and leaves at
    // 4 m/s, while one rising at 2 m/s is refused, so hops do not pile up.
    if (!body || body->linear_velocity.y > hop_rising_limit) return false;
    return kick(world, node_id, {0.0f, hop_speed, 0.0f});
}

void hop_cars(tavik::Engine& engine, std::uint32_t scene_id, const std::vector<tavik::NodeItem>& cars,
              std::uint32_t& rng) {
    for (const tavik::NodeItem& car : cars) {
        // Drawn before the checks, so an empty node uses up its number too and the later cars'
        // draws do not shift.
        const float r = random::next_unit(rng);
        const auto id = node_id(car);
        if (!id || r > hop_chance) continue;
        auto scene = engine.scene(scene_id);
        if (!scene || !(*scene)->physics_world) return;
        hop(*(*scene)->physics_world, *id);
    }
}

std::optional<PuttyBomb> place_bomb(EffectsContext& context, const tavik::NodeItem& car) {
    const std::string path = fmt::format("{}/models/putty_bomb.glb", context.assets);
    auto bomb = field::spawn_model(context.engine, context.scene_id, path, "putty_bomb");
    if (!bomb) {
        tavik::log_warning(log_target, "podium: {}", bomb.error().to_string());
        return std::nullopt;
    }
    place_model(*bomb, world_position(car), 1.0f);
    play_sound(context.engine, context.assets, "fuse", 0.8f);
    return PuttyBomb{*bomb, car, 0.0f};
}

bool update_bomb(EffectsContext& context, PuttyBomb& bomb, std::vector<PodiumEffect>& effects, float dt) {
    bomb.clock += dt;
    const float t = bomb.clock;
    // The phase is 2t squared plus 4t, so the pulse quickens from 4 rad/s at the start to 36 rad/s
    // at 8 s, while the scale stays between 0.92 and 1.08.
    place_model(bomb.bomb, world_position(bomb.car), 1.0f + 0.08f * std::sin((2.0f * t + 4.0f) * t));
    if (t < bomb_fuse_time) return false;
    blow_up(context, bomb, effects);
    return true;
}

}  // namespace tavik_quil::podium
