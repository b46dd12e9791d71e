/*
 * Counts each car's effects down frame by frame and turns what is left of them into arcs,
 * particles, sounds, slicks and vehicle modifiers. The state lives in context.shots.cars, indexed
 * like context.poses and context.racers. update_cars works in passes over the cars: zaps and
 * timers first, then electro, then bombs, then aerials and oil, so cars that act on each other
 * meet timers already counted for this frame. modifiers_for and write_modifiers read that state
 * without changing it, so they show a frame's changes when called after update_cars. Slicks and
 * sprites age in functions of their own.
 */
#include "weapons/car_effects.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

#include "interface/engine.hpp"
#include "level/material_edits.hpp"
#include "level/node_extras.hpp"
#include "race/car_bounds.hpp"
#include "race/random.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/transformation.hpp"
#include "weapons/shot_ops.hpp"

namespace tavik_quil::weapons::effects {

namespace {

using particles::ParticleKind;

constexpr float electro_reach = 3.6f;
constexpr float oil_drop_gap = 0.62f;
constexpr std::uint64_t oil_drops_per_shot = 3;
// Indexed by the number of drops already made, so the first slick of a shot is the largest; it
// needs one entry per drop.
constexpr float slick_sizes[oil_drops_per_shot] = {1.25f, 1.1f, 0.95f};

// Stops at exactly 0, which the == 0.0f tests on zap, turbo and electro rely on to notice the end
// of an effect.
float count_down(float value, float dt) { return std::max(value - dt, 0.0f); }

// Immunity starts in the same step in which the zap ends, so update_electro, which runs later in
// the frame, finds no gap to zap the car again. It counts down only while no zap runs: after a
// hit, the car can be hit again 3 + 2.5 = 5.5 s later at the earliest.
void update_zap(ShotContext& context, std::size_t car) {
    CarShotState& state = context.shots.cars[car];
    const float dt = context.dt;
    if (state.zap > 0.0f) {
        state.zap = count_down(state.zap, dt);
        if (state.zap == 0.0f) state.zap_immunity = zap_immunity_seconds;
    } else {
        state.zap_immunity = count_down(state.zap_immunity, dt);
    }
    if (state.zap <= 0.0f) return;
    const auto body = shots::car_body(context, car);
    if (!body) return;
    // Exponential decay, so the braking does not depend on the frame rate: after one second about
    // 22 % of the horizontal speed is left. The vertical speed is kept, so a zapped car still
    // falls normally.
    const float keep = std::exp(-1.5f * dt);
    const glm::vec3 velocity{body->linear_velocity.x * keep, body->linear_velocity.y, body->linear_velocity.z * keep};
    auto access = context.engine.scene(context.shots.scene_id);
    (*access)->physics_world->set_body_velocities(context.poses[car].node_id, velocity, body->angular_velocity);
}

void update_timers(ShotContext& context, std::size_t car) {
    CarShotState& state = context.shots.cars[car];
    state.bomb_cooldown = count_down(state.bomb_cooldown, context.dt);
    for (float& oil : state.wheel_oil) oil = count_down(oil, context.dt);
    if (state.turbo > 0.0f) {
        state.turbo = count_down(state.turbo, context.dt);
        // Reached only in the frame in which turbo runs out, since the outer test skips cars whose
        // turbo is already 0.
        if (state.turbo == 0.0f) shots::detach_loop(context.racers[car].node, state.turbo_sound);
    }
}

// True when the ray meets nothing on the way. Two equal points count as clear, which also avoids
// dividing by a zero length.
bool clear_between(ShotContext& context, const glm::vec3& from, const glm::vec3& to) {
    const glm::vec3 offset = to - from;
    const float length = glm::length(offset);
    if (length <= 0.0f) return true;
    return !shots::ray(context.engine, context.shots.scene_id, from, offset / length, length);
}

// Each car within reach and in plain view gets an arc and sparks every frame, but a new zap only
// when it is neither zapped nor immune. The carrier itself is skipped.
void update_electro(ShotContext& context, std::size_t car) {
    CarShotState& state = context.shots.cars[car];
    if (state.electro <= 0.0f) return;
    state.electro = count_down(state.electro, context.dt);
    const glm::vec3 lift{0.0f, 0.2f, 0.0f};
    const glm::vec3 from = context.poses[car].position + lift;
    for (std::size_t other = 0; other < context.poses.size(); ++other) {
        if (other == car) continue;
        const glm::vec3 to = context.poses[other].position + lift;
        if (!(glm::length(to - from) < electro_reach) || !clear_between(context, from, to)) continue;
        const glm::vec3 offset = to - from;
        const float length = glm::length(offset);
        // Cars at the same point have no direction between them, so the x axis stands in and the
        // arc's ends stay finite.
        const glm::vec3 along = length > 0.0f ? offset / length : glm::vec3(1.0f, 0.0f, 0.0f);
        const glm::vec3 raise{0.0f, 0.1f, 0.0f};
        // Both ends are pulled 0.2 towards each other and sit 0.3 above the cars' positions: 0.2
        // from lift and 0.1 from raise.
        context.shots.arcs.push_back({from + along * 0.2f + raise, to - along * 0.2f + raise, 1.0f});
        for (const glm::vec3& point : {context.poses[car].position, context.poses[other].position})
            shots::add_particles(context, shots::particle_count(context, 50.0f), point, glm::vec3(0.0f),
                                 ParticleKind::Electric, 2.0f);
        CarShotState& hit = context.shots.cars[other];
        if (hit.zap == 0.0f && hit.zap_immunity == 0.0f) {
            hit.zap = zap_seconds;
            context.sounds.push_back({"electrozap", context.poses[other].position, 1.0f});
        }
    }
    if (state.electro == 0.0f) shots::detach_loop(context.racers[car].node, state.electro_sound);
}

// The search runs once per car, and the flag is set before it, so a car without an aerial is not
// searched again each frame. The scale is kept as found because set_aerial_height multiplies this
// initial scale and not the current one.
void find_aerials(ShotContext& context, std::size_t car) {
    CarShotState& state = context.shots.cars[car];
    if (state.aerial_searched) return;
    state.aerial_searched = true;
    const tavik::NodeItem& node = context.racers[car].node;
    if (tavik::NodeItem aerial = shots::find_child(node, "aerial")) {
        const tavik::ComponentItem item = tavik::component::find_transformation(aerial.read()->components);
        if (item) {
            auto locked = item.read();
            state.aerial = CarShotState::Aerial{aerial, tavik::component::as<tavik::Transformation>(*locked)->data().scale};
        }
    }
    state.aerial_top = shots::find_child(node, "aerial_top");
}

// Runs the fuse of a carried bomb, then its blast or its smoke and its passing on. Without a bomb,
// progress sinks by 1 per second and heat by 2 per second, so the aerial grows back smoothly after
// the bomb has gone to another car.
void update_bomb(ShotContext& context, std::size_t car) {
    CarShotState& state = context.shots.cars[car];
    const float dt = context.dt;
    if (!state.bomb) {
        state.bomb_progress = count_down(state.bomb_progress, dt);
        state.bomb_heat = count_down(state.bomb_heat, 2.0f * dt);
        return;
    }
    state.bomb_heat = std::min(state.bomb_heat + 4.0f * dt, 1.0f);
    state.fuse = count_down(state.fuse, dt);
    // The share of the fuse already burnt: with 2.5 s of 10 left it is 0.75, and update_aerial
    // then shows the aerial at a quarter of its height.
    state.bomb_progress = std::clamp(1.0f - state.fuse / fuse_seconds, 0.0f, 1.0f);
    if (state.fuse <= 0.0f) {
        shots::bomb_blast(context, car);
        // A car whose fuse has run out leaves here, so it can not pass the bomb on in the frame of
        // the blast.
        return;
    }
    const CarPose& pose = context.poses[car];
    glm::vec3 spark_point = pose.position + pose.up * 0.3f;
    if (state.aerial_top) spark_point = glm::vec3(state.aerial_top.read()->world_transform()[3]);
    shots::add_particles(context, shots::particle_count(context, 120.0f), spark_point, pose.velocity,
                         ParticleKind::Spark2, 0.5f);
    state.particle_timer -= dt;
    if (state.particle_timer <= 0.0f) {
        // Adding the interval instead of setting it keeps the overshoot, so the smoke averages ten
        // rounds a second whatever the frame time, as long as frames are shorter than 0.1 s.
        state.particle_timer += 0.1f;
        const float xs[3] = {pose.box_min.x, 0.5f * (pose.box_min.x + pose.box_max.x), pose.box_max.x};
        const float zs[3] = {pose.box_min.z, 0.5f * (pose.box_min.z + pose.box_max.z), pose.box_max.z};
        // A 3 by 3 grid over the top of the car's box. A box without width or depth makes points
        // coincide, and the search below keeps each of them once.
        std::vector<glm::vec3> points;
        for (float x : xs)
            for (float z : zs) {
                const glm::vec3 point{x, pose.box_max.y, z};
                if (std::find(points.begin(), points.end(), point) == points.end()) points.push_back(point);
            }
        for (const glm::vec3& point : points)
            shots::add_particles(context, 1, point, {0.0f, 0.8f, 0.0f}, ParticleKind::Smoke3, 0.16f);
    }
    const glm::vec3 grow{0.05f};
    for (std::size_t other = 0; other < context.poses.size() && other < context.shots.cars.size(); ++other) {
        if (other == car) continue;
        CarShotState& receiver = context.shots.cars[other];
        // A car that already carries a bomb, or has just given one away, can not receive. The
        // giver's cooldown, set below, keeps two touching cars from handing the bomb back and
        // forth each frame.
        if (receiver.bomb || receiver.bomb_cooldown > 0.0f) continue;
        if (!boxes_overlap(pose.box_min - grow, pose.box_max + grow, context.poses[other].box_min,
                           context.poses[other].box_max))
            continue;
        receiver.bomb = true;
        // The receiver inherits the time left, so passing the bomb on does not prolong the fuse.
        // Its sound does not move along: the giver's loop is detached here, and attach_fuse_sounds
        // starts one for the receiver.
        receiver.fuse = state.fuse;
        state.bomb = false;
        state.fuse = 0.0f;
        shots::detach_loop(context.racers[car].node, state.fuse_sound);
        state.bomb_cooldown = bomb_pass_cooldown;
        break;
    }
}

void update_aerial(ShotContext& context, std::size_t car) {
    CarShotState& state = context.shots.cars[car];
    // Compares with the progress last written, not with last frame's, so small steps add up until
    // they pass 0.005 and the aerial is then updated.
    if (!state.aerial || std::abs(state.bomb_progress - state.bomb_progress_shown) <= 0.005f) return;
    state.bomb_progress_shown = state.bomb_progress;
    // At least 2 % of the height stays, so the scale does not reach zero.
    set_aerial_height(*state.aerial, std::max(1.0f - state.bomb_progress, 0.02f));
}

// Leaves up to three slicks per shot behind the car while oil_drop runs, each at least 0.62 from
// the last. The early return on the count also keeps the index into slick_sizes in range.
void update_oil_dropping(ShotContext& context, std::size_t car) {
    CarShotState& state = context.shots.cars[car];
    if (state.oil_drop <= 0.0f || state.oil_drops >= oil_drops_per_shot) return;
    state.oil_drop = count_down(state.oil_drop, context.dt);
    const CarPose& pose = context.poses[car];
    const glm::vec3 point = pose.position - pose.forward * 0.8f * pose.radius;
    if (state.last_drop && glm::length(point - *state.last_drop) < oil_drop_gap) return;
    // Starts 0.5 above the point and reaches 1.5 down, so it finds ground as far as 1.0 below.
    // Without a hit, last_drop and the count stay as they are and the next frame tries again.
    const auto hit = shots::ray(context.engine, context.shots.scene_id, point + glm::vec3(0.0f, 0.5f, 0.0f),
                                {0.0f, -1.0f, 0.0f}, 1.5f);
    if (!hit) return;
    OilSlick slick;
    slick.dropper = car;
    slick.position = hit->point;
    slick.normal = hit->normal;
    slick.size = slick_sizes[state.oil_drops];
    slick.spin = 2.0f * std::numbers::pi_v<float> * random::next_unit(context.shots.rng);
    add_oil_slick(context.shots, slick);
    state.last_drop = point;
    ++state.oil_drops;
}

// Refills a wheel's oil to its full time while its contact point lies on a slick, so the 2.2 s
// start to run out once the wheel has left it.
void update_oil_contact(ShotContext& context, std::size_t car) {
    CarShotState& state = context.shots.cars[car];
    std::vector<glm::vec3> contacts;
    std::size_t wheel_count = 0;
    {
        // The contact points are copied out inside this block, so the scene access is released
        // before the slicks are searched.
        auto access = context.engine.scene(context.shots.scene_id);
        if (!access) return;
        const tavik::VehicleController* controller =
            race::find_car_controller((*access)->controllers, context.racers[car]);
        if (controller == nullptr) return;
        wheel_count = controller->status().wheels.size();
        for (const tavik::WheelState& wheel : controller->status().wheels) contacts.push_back(wheel.contact_point);
    }
    // Wheels that were already counted keep their oil; added ones start dry.
    state.wheel_oil.resize(wheel_count, 0.0f);
    for (std::size_t wheel = 0; wheel < contacts.size(); ++wheel) {
        for (const OilSlick& slick : context.shots.oil_slicks) {
            // The dropper's own slick does not affect it for the first 1.5 s, as it is laid right
            // behind its wheels.
            if (slick.dropper == car && slick.age <= 1.5f) continue;
            const glm::vec3 offset = contacts[wheel] - slick.position;
            // Distance is measured flat on x and z, with 0.08 of margin; the height test keeps a
            // slick from reaching cars on a road above or below it.
            if (glm::length(glm::vec2(offset.x, offset.z)) < slick.radius() + 0.08f && std::abs(offset.y) < 0.4f) {
                state.wheel_oil[wheel] = wheel_oil_seconds;
                break;
            }
        }
    }
}

}  // namespace

void set_aerial_height(const CarShotState::Aerial& aerial, float share) {
    const tavik::ComponentItem item = tavik::component::find_transformation(aerial.node.read()->components);
    if (!item) return;
    auto locked = item.write();
    auto* transformation = tavik::component::as<tavik::Transformation>(*locked);
    transformation->data_mut().scale = {aerial.initial_scale.x, aerial.initial_scale.y * share, aerial.initial_scale.z};
    transformation->update_matrix();
}

void add_oil_slick(Shots& shots, OilSlick slick) {
    // Slicks are appended at the back, so the first one is the oldest.
    if (shots.oil_slicks.size() >= max_oil_slicks) shots.oil_slicks.erase(shots.oil_slicks.begin());
    shots.oil_slicks.push_back(slick);
}

// Arcs last one frame: they are cleared here and update_electro adds them anew. A zap given in the
// electro pass is first counted down in the next frame.
void update_cars(ShotContext& context) {
    context.shots.arcs.clear();
    for (std::size_t car = 0; car < context.poses.size(); ++car) {
        find_aerials(context, car);
        update_zap(context, car);
        update_timers(context, car);
    }
    for (std::size_t car = 0; car < context.poses.size(); ++car) update_electro(context, car);
    for (std::size_t car = 0; car < context.poses.size(); ++car) update_bomb(context, car);
    for (std::size_t car = 0; car < context.poses.size(); ++car) {
        update_aerial(context, car);
        update_oil_dropping(context, car);
        update_oil_contact(context, car);
    }
}

void update_oil_slicks(ShotContext& context) {
    for (OilSlick& slick : context.shots.oil_slicks) slick.age += context.dt;
    std::erase_if(context.shots.oil_slicks, [](const OilSlick& slick) { return slick.age >= slick_lifetime; });
}

void update_sprites(ShotContext& context) {
    auto& sprites = context.shots.sprites;
    for (std::size_t i = 0; i < sprites.size();) {
        ExpandingSprite& sprite = sprites[i];
        sprite.age += context.dt;
        const float t = std::min(sprite.age / sprite.duration, 1.0f);
        // The square root makes the sprite grow fast and then slow down: after a quarter of its
        // duration it has covered half of the way to end_scale.
        const float scale = std::max(sprite.start_scale + (sprite.end_scale - sprite.start_scale) * std::sqrt(t), 0.01f);
        const tavik::ComponentItem item =
            sprite.node ? tavik::component::find_transformation(sprite.node.read()->components) : tavik::ComponentItem{};
        glm::vec3 position{0.0f};
        if (item) {
            // The position is read first because set_transform below sets position, rotation and
            // scale together. The lock ends with this block, before that write.
            auto locked = item.read();
            position = tavik::component::as<tavik::Transformation>(*locked)->data().position;
        }
        shots::set_transform(sprite.node, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), glm::vec3(scale));
        if (sprite.node)
            app::walk_nodes({sprite.node},
                            [&](const tavik::NodeItem& node) { app::edit_material_alpha_blended(node, 1.0f - t); });
        if (t < 1.0f) {
            // The index moves on only for a sprite that stays; after an erase, the next one has
            // taken its place.
            ++i;
            continue;
        }
        ShotNode node{sprite.node, {}};
        shots::despawn(context.engine, context.shots.scene_id, node);
        sprites.erase(sprites.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Builds the modifiers from scratch, so effects do not pile up from frame to frame. A zap takes
// all power, even under turbo.
tavik::VehicleModifiers modifiers_for(const CarShotState& state) {
    const bool zapped = state.zap > 0.0f;
    const bool turbo = state.turbo > 0.0f;
    tavik::VehicleModifiers modifiers;
    // The turbo bonus fades with the time left: 1.9 times the power at 8 s, 1.45 at 4 s.
    modifiers.power = (zapped ? 0.0f : 1.0f) * (1.0f + 0.9f * state.turbo / turbo_seconds);
    modifiers.top_speed = (zapped ? 0.33f : 1.0f) * (turbo ? 1.2f : 1.0f);
    for (const float oil : state.wheel_oil) {
        // Grip is 0.06 on fresh oil, 0.305 after half the time and nears 0.55 at the end, then
        // jumps to 1. Slide stays at 1 until 0.4 s are left and then fades to 0. Both lists get
        // one entry per wheel, in the order of wheel_oil.
        modifiers.wheel_grip.push_back(oil > 0.0f ? (1.0f - oil / wheel_oil_seconds) * 0.49f + 0.06f : 1.0f);
        modifiers.wheel_slide.push_back(std::min(oil / 0.4f, 1.0f));
    }
    return modifiers;
}

void write_modifiers(ShotContext& context) {
    auto access = context.engine.scene(context.shots.scene_id);
    if (!access) return;
    for (std::size_t car = 0; car < context.racers.size() && car < context.shots.cars.size(); ++car)
        if (auto* vehicle = race::find_car_controller((*access)->controllers, context.racers[car]))
            vehicle->set_modifiers(modifiers_for(context.shots.cars[car]));
}

void attach_fuse_sounds(ShotContext& context) {
    for (std::size_t car = 0; car < context.shots.cars.size() && car < context.racers.size(); ++car) {
        CarShotState& state = context.shots.cars[car];
        // Testing the sound as well as the bomb starts one loop per carried bomb, and tries again
        // at the next call when none could be attached.
        if (state.bomb && !state.fuse_sound)
            state.fuse_sound = shots::attach_loop(context, context.racers[car].node, "fuse");
    }
}

}  // namespace tavik_quil::weapons::effects
