// The shots record: construction, tear-down, the launch of a fire request
// and the order of one frame's update.
#include "weapons/shots.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "helper/console_log.hpp"
#include "interface/engine.hpp"
#include "level/node_extras.hpp"
#include "objects/particles/particles.hpp"
#include "race/car_bounds.hpp"
#include "weapons/car_effects.hpp"
#include "weapons/car_shells.hpp"
#include "weapons/oil_node.hpp"
#include "weapons/registry.hpp"
#include "weapons/shot_ops.hpp"

namespace tavik_quil::weapons {

namespace {

// A rocket's smoke leaves 0.15 behind it, in the grey trail style.
constexpr float firework_trail_offset = 0.15f;

// The length has to exceed `least` before it divides, so a zero or nearly zero vector gives the
// fallback instead of infinities; the fallback is returned as it is, not normalised.
glm::vec3 unit_or(const glm::vec3& v, const glm::vec3& fallback, float least) {
    const float length = glm::length(v);
    return length > least ? v / length : fallback;
}

}  // namespace

// At age 0 the exponential is 1 and the radius is 0.3 whatever the size. A slick of size 1 reaches
// 1 − 0.368 × 0.7, about 0.74, after one second.
float OilSlick::radius() const { return size - std::exp(-age) * (size - 0.3f); }

Shots::Shots(std::uint32_t scene, std::string assets, std::size_t car_count)
    : assets_folder(std::move(assets)), cars(car_count), scene_id(scene) {}

Shots Shots::create(tavik::Engine& engine, std::uint32_t scene_id, std::string assets_folder,
                    std::size_t car_count) {
    Shots shots(scene_id, std::move(assets_folder), car_count);
    std::vector<tavik::NodeItem> roots;
    // The root handles are copied out, so the scene access ends with this statement and is not
    // held during the walk, which reads each node.
    if (auto access = engine.scene(scene_id)) roots = (*access)->nodes;
    app::walk_nodes(roots, [&](const tavik::NodeItem& node) {
        // The first match wins: the walk itself is not stopped, later nodes just return here. A
        // node marked as a pickup but without a model source is passed over, and with no match at
        // all `pickup_model` stays empty.
        if (shots.pickup_model) return;
        auto locked = node.read();
        if (locked->extras.find("pickup") != nullptr && locked->model_source)
            shots.pickup_model = locked->model_source->path;
    });
    return shots;
}

const std::optional<tavik::TextureItem>& Shots::env_texture(tavik::Engine& engine) {
    if (env_texture_tried) return env_texture_item;
    // Set before the load, so a failed load is neither repeated nor logged again; later calls
    // return the empty item.
    env_texture_tried = true;
    const std::string path = assets_folder + "/gfx/envroll.png";
    auto texture = engine.load_texture_file(path, std::string("png"));
    if (texture)
        env_texture_item = *texture;
    else
        tavik::log_warning("tavik_quil::shots", "shots: {}: {} - plain skins", path, texture.error().to_string());
    return env_texture_item;
}

std::vector<CarPose> car_poses(tavik::Engine& engine, std::uint32_t scene_id, const std::vector<Racer>& racers) {
    std::vector<CarPose> poses;
    poses.reserve(racers.size());
    auto access = engine.scene(scene_id);
    for (const Racer& racer : racers) {
        CarPose pose;
        pose.node_id = racer.node_id;
        pose.active = !racer.finish_time.has_value();
        // A racer without a node still gets an entry, with the default pose, because poses are
        // looked up by the racer's index. Skipping it would shift every car behind it.
        if (!access || !racer.node) {
            poses.push_back(pose);
            continue;
        }
        const CarBounds bounds = car_bounds(**access, racer);
        const glm::mat4 world = racer.node.read()->world_transform();
        pose.position = glm::vec3(world[3]);
        // The car's nose is its local −z. Its height is dropped before normalising, so a nose of
        // (0.6, 0.8, 0) gives the forward (1, 0, 0), and a car standing on its tail falls back to
        // +z.
        const glm::vec3 nose = -glm::vec3(world[2]);
        pose.forward = unit_or({nose.x, 0.0f, nose.z}, {0.0f, 0.0f, 1.0f}, 1e-6f);
        pose.up = unit_or(glm::vec3(world[1]), {0.0f, 1.0f, 0.0f}, 1e-6f);
        pose.box_min = bounds.min;
        pose.box_max = bounds.max;
        const glm::vec3 extent = bounds.max - bounds.min;
        // Half the larger of width and height; the car's length does not count. A box 1.2 wide and
        // 0.8 high gives 0.6.
        pose.radius = std::clamp(0.5f * std::max(extent.y, extent.x), 0.2f, 1.5f);
        const auto body = (*access)->physics_world ? (*access)->physics_world->body_state(racer.node_id)
                                                   : std::optional<tavik::BodyState>{};
        // Without a physics body the velocity is estimated from the racer's speed along the flat
        // forward, so it has no vertical part.
        pose.velocity = body ? body->linear_velocity : pose.forward * racer.speed;
        poses.push_back(pose);
    }
    return poses;
}

ShotContext Shots::context(tavik::Engine& engine, const std::vector<Racer>& racers, float dt) {
    // Gives each racer a state before any weapon indexes `cars`; states already there are kept.
    // The context refers to `racers` and this record, so it must not outlive the call it is built
    // for.
    cars.resize(racers.size());
    ShotContext context{*this, engine, racers, car_poses(engine, scene_id, racers), {}, dt,
                        shots::gravity_of(engine, scene_id), {}, {}};
    return context;
}

void Shots::fire(tavik::Engine& engine, const std::vector<Racer>& racers, std::size_t car, WeaponKind kind) {
    if (car >= racers.size() || index_of(kind) >= weapon_kind_count) return;
    // A launch takes no time, hence the zero step.
    ShotContext context = this->context(engine, racers, 0.0f);
    const WeaponEntry& entry = weapon_entry(kind);
    if (entry.launch) entry.launch(context, car);
    // The context is local to this call, so the launch's sounds have to be played before it goes.
    for (const FrameSound& sound : context.sounds) shots::play_at(context, sound.name, sound.point, sound.volume);
}

void Shots::update(tavik::Engine& engine, const std::vector<Racer>& racers, const std::vector<bool>& can_collect,
                   const std::vector<std::optional<WeaponKind>>& held, particles::Particles& particles, float dt) {
    ShotContext context = this->context(engine, racers, dt);
    context.can_collect = can_collect;
    global_flash = std::max(global_flash - dt, 0.0f);
    // Cleared each frame, so a car that no longer holds a firework loses its target at once. This
    // also runs for a zero step, which keeps the lock-on current while nothing flies.
    lock_on.assign(racers.size(), std::nullopt);
    for (std::size_t car = 0; car < racers.size() && car < held.size(); ++car)
        if (held[car] == WeaponKind::Firework || held[car] == WeaponKind::FireworkPack)
            lock_on[car] = shots::choose_target(context.poses, car);

    // A zero step moves nothing, but the drawing, modifiers, trails and shells below still run.
    // The flights come first, so the car effects work on what the shots did in this same frame.
    if (dt > 0.0f) {
        for (std::size_t index = 0; index < weapon_kind_count; ++index) {
            const WeaponEntry& entry = weapon_entry(*kind_from_index(index));
            if (entry.flight) entry.flight(context);
        }
        effects::update_cars(context);
        shells::update_shells(context);
        effects::update_oil_slicks(context);
        effects::update_sprites(context);
    }
    if (auto access = engine.scene(scene_id)) {
        if (electro_arcs) electro_arcs->update_arc(**access, arcs, dt);
        oil::draw_slicks(*this, **access);
    }
    effects::write_modifiers(context);

    // Sounds and particles are served after the flights and effects, so whatever those steps
    // queued is heard and seen in the same frame.
    for (const FrameSound& sound : context.sounds) shots::play_at(context, sound.name, sound.point, sound.volume);
    for (const FrameParticles& entry : context.particles)
        for (std::uint32_t k = 0; k < entry.count; ++k)
            particles.emit(scene_id, entry.kind, entry.point, entry.velocity, entry.parameter);
    update_trails(particles);
    effects::attach_fuse_sounds(context);
    shells::create_shells(context);
}

void Shots::update_trails(particles::Particles& particles) {
    // The ids are kept apart from the rockets so that a trail can be ended without its rocket;
    // clearing the list keeps an id from being finished twice.
    for (const std::uint32_t id : finished_trails) particles.finish_trail(scene_id, id);
    finished_trails.clear();
    for (Firework& firework : fireworks) {
        const float speed = glm::length(firework.velocity);
        // A rocket at rest has no direction, so its trail point is its own position. One at (0, 1,
        // 0) flying along −z puts the point at (0, 1, 0.15).
        const glm::vec3 back = speed > 0.0f ? firework.velocity / speed : glm::vec3(0.0f);
        const glm::vec3 point = firework.position - back * firework_trail_offset;
        if (firework.trail) {
            particles.move_trail(scene_id, *firework.trail, point);
        } else {
            // The returned id is stored in the rocket, so the next frame moves this trail instead
            // of adding another.
            firework.trail = particles.add_trail(scene_id, particles::smoke_trail_style, point);
        }
    }
}

// The nodes are despawned before the lists are cleared, since the lists hold the handles needed to
// find them. The same racers as in the race should be passed, because car states are matched to
// them by index.
void Shots::teardown(tavik::Engine& engine, const std::vector<Racer>& racers) {
    shells::remove_shells(*this, engine);
    for (Shockwave& wave : shockwaves)
        for (ShotNode& sprite : wave.sprites) shots::despawn(engine, scene_id, sprite);
    for (Firework& firework : fireworks) shots::despawn(engine, scene_id, firework.rocket);
    for (WaterBalloon& balloon : balloons) shots::despawn(engine, scene_id, balloon.balloon);
    for (BallBearing& ball : ball_bearings) {
        if (ball.ball.node) {
            // The collider is removed by node id, so the id is read and the physics world told
            // while the ball's node is still in the level.
            const std::uint32_t id = ball.ball.node.read()->id;
            if (auto access = engine.scene(scene_id))
                if ((*access)->physics_world) (*access)->physics_world->remove_collider_node(id);
        }
        shots::despawn(engine, scene_id, ball.ball);
    }
    for (ClonePickup& clone : clones) {
        // Clones carry no sound; the wrapper with an empty sound handle only gives `despawn` the
        // type it takes.
        ShotNode node{clone.node, {}};
        shots::despawn(engine, scene_id, node);
    }
    for (ExpandingSprite& sprite : sprites) {
        ShotNode node{sprite.node, {}};
        shots::despawn(engine, scene_id, node);
    }
    shockwaves.clear();
    fireworks.clear();
    balloons.clear();
    ball_bearings.clear();
    clones.clear();
    sprites.clear();
    oil_slicks.clear();
    if (oil_node) {
        ShotNode node{oil_node, {}};
        shots::despawn(engine, scene_id, node);
        oil_node = {};
        oil_instances.clear();
    }
    if (electro_arcs) {
        ShotNode node{electro_arcs->node, {}};
        shots::despawn(engine, scene_id, node);
        electro_arcs.reset();
    }
    // The car nodes belong to the racers and stay; only what the weapons hung on them is undone.
    // The two lists can differ in length, so both bound the loop.
    for (std::size_t car = 0; car < cars.size() && car < racers.size(); ++car) {
        CarShotState& state = cars[car];
        const tavik::NodeItem& node = racers[car].node;
        shots::detach_loop(node, state.fuse_sound);
        shots::detach_loop(node, state.electro_sound);
        shots::detach_loop(node, state.turbo_sound);
        if (state.aerial) effects::set_aerial_height(*state.aerial, 1.0f);
    }
}

}  // namespace tavik_quil::weapons
