/*
 * Keeps one record per scene of live particles, loose trails and their drawing nodes, and runs
 * them through each frame. emit() and add_trail() fill the records, and update() loads the texture
 * if needed, then has update_scene step, expire and redraw each scene. Loose trails are reached by
 * scene and id, because their place in the list shifts as others are erased.
 */
#include "objects/particles/particles.hpp"

#include <algorithm>
#include <string>

#include "helper/console_log.hpp"
#include "interface/engine.hpp"
#include "level/node_extras.hpp"
#include "objects/particles/particle_nodes.hpp"
#include "objects/particles/particle_step.hpp"
#include "race/random.hpp"
#include "state/scene/scene.hpp"

namespace tavik_quil::particles {

namespace {

constexpr std::string_view log_target = "tavik_quil::particles";
// Inside the converted assets, beside the other models' pictures.
constexpr std::string_view texture_path = "models/sparks.png";
constexpr float min_life = 0.02f;
constexpr float full_turn = 6.2831855f;
constexpr float loose_trail_time = 0.5f;  // seconds before a loose trail lays no more points

}  // namespace

std::size_t SceneParticles::live_count() const {
    std::size_t count = 0;
    for (const auto& list : lists) count += list.size();
    return count;
}

// Kinds that already have a node do not count, since a node takes its texture only when it is
// made.
bool SceneParticles::needs_texture() const {
    if (!trails.empty()) return true;
    for (std::size_t kind = 0; kind < kind_count; ++kind) {
        if (!lists[kind].empty() && !nodes[kind]) return true;
    }
    return false;
}

std::size_t Particles::live_count() const {
    std::size_t count = 0;
    for (const SceneParticles& system : systems) count += system.live_count();
    return count;
}

// The reference holds only until another record is created or erased, as the records live in a
// vector that may move them.
SceneParticles& Particles::system_for(std::uint32_t scene_id) {
    const auto found = std::find_if(systems.begin(), systems.end(),
                                    [scene_id](const SceneParticles& system) { return system.scene_id == scene_id; });
    if (found != systems.end()) return *found;
    SceneParticles& created = systems.emplace_back();
    created.scene_id = scene_id;
    return created;
}

void Particles::emit(std::uint32_t scene_id, ParticleKind kind, glm::vec3 position, glm::vec3 velocity,
                     float spread) {
    const std::size_t index = index_of(kind);
    if (index >= kind_count) {
        if (!warned_bad_kind_) {
            tavik::log_warning(log_target, "particles: kind {} is no particle kind, nothing spawned", index);
            warned_bad_kind_ = true;
        }
        return;
    }
    if (live_count() >= max_live) return;
    // All eight draws are taken whatever the kind, so each spawn advances the random state
    // equally; a refused spawn leaves it untouched.
    std::array<float, 8> draws{};
    for (float& draw : draws) draw = random::next_unit(rng);
    system_for(scene_id).lists[index].push_back(spawn_particle(kind, params(index), position, velocity, spread, draws));
}

Particle spawn_particle(ParticleKind kind, const ParticleParams& row, glm::vec3 position, glm::vec3 velocity,
                        float spread, const std::array<float, 8>& draws) {
    Particle particle;
    particle.position = position;
    // Maps each draw from [0, 1) to [-1, 1): with spread 2, a draw of 0.75 adds 1 and a draw of
    // 0.5 adds nothing.
    particle.velocity =
        velocity + spread * glm::vec3(2.0f * draws[0] - 1.0f, 2.0f * draws[1] - 1.0f, 2.0f * draws[2] - 1.0f);
    // The row's life is the longest possible and the draw shortens it: life 1 with range 0.4 and
    // draw 0.5 gives 0.8.
    particle.life = std::max(row.life - draws[3] * row.life_range, min_life);
    particle.angle = draws[4] * full_turn;
    // Centred on zero, so particles spin either way by up to half the row's value.
    particle.spin = (draws[5] - 0.5f) * row.spin;
    particle.size = draws[6] * row.size_range;
    particle.grow = row.grow_base + draws[7] * row.grow_range;
    // The timer starts at 0, so the first step that the particle survives lays a point.
    if (kind == ParticleKind::Red) particle.trail = Trail{{}, position, 0.0f, 0, false};
    return particle;
}

void update_scene(SceneParticles& system, tavik::Scene& scene, float dt) {
    // Written as a negation so that a NaN dt is refused too.
    if (!(dt > 0.0f)) return;
    StepWorld world;
    if (scene.physics_world) {
        world.gravity = scene.physics_world->settings().gravity;
        world.physics = scene.physics_world.get();
    }
    for (std::size_t kind = 0; kind < kind_count; ++kind) {
        const ParticleParams& row = params(kind);
        // Stepping and expiry share one pass, which relies on the predicate running exactly once
        // per particle.
        std::erase_if(system.lists[kind],
                      [&](Particle& particle) { return step_particle(particle, row, world, dt); });
    }
    for (LooseTrail& loose : system.trails) {
        loose.elapsed += dt;
        if (loose.elapsed > loose_trail_time) loose.trail.stopped = true;
        step_trail(loose.trail, dt);
    }
    // A stopped trail stays until its last point has aged out; a new one without points survives
    // because it is not stopped.
    std::erase_if(system.trails, [](const LooseTrail& loose) { return loose.trail.stopped && loose.trail.points.empty(); });
    // Drawn after all erasing, so the instance counts match what is left.
    draw_particles(system, scene);
}

namespace {

// Answers null when the scene or id is unknown. The pointer is for immediate use, as any change to
// the lists can invalidate it.
LooseTrail* find_trail(std::vector<SceneParticles>& systems, std::uint32_t scene_id, std::uint32_t id) {
    for (SceneParticles& system : systems) {
        if (system.scene_id != scene_id) continue;
        for (LooseTrail& loose : system.trails)
            if (loose.id == id) return &loose;
    }
    return nullptr;
}

}  // namespace

std::uint32_t Particles::add_trail(std::uint32_t scene_id, std::uint8_t style, glm::vec3 head) {
    const std::uint32_t id = next_trail_id++;
    // Skips 0 when the counter wraps past its largest value.
    if (next_trail_id == 0) next_trail_id = 1;
    // A style beyond the table falls back to the last row: 7 becomes 1.
    const auto row = static_cast<std::uint8_t>(std::min<std::size_t>(style, trail_style_count - 1));
    system_for(scene_id).trails.push_back({Trail{{}, head, 0.0f, row, false}, 0.0f, id});
    return id;
}

void Particles::move_trail(std::uint32_t scene_id, std::uint32_t id, glm::vec3 head) {
    if (LooseTrail* loose = find_trail(systems, scene_id, id)) {
        loose->trail.head = head;
        // Restarts the idle countdown, but does not revive a trail that has already stopped.
        loose->elapsed = 0.0f;
    }
}

void Particles::finish_trail(std::uint32_t scene_id, std::uint32_t id) {
    if (LooseTrail* loose = find_trail(systems, scene_id, id)) loose->trail.stopped = true;
}

void Particles::update(tavik::Engine& engine, float dt) {
    for (SceneParticles& system : systems) {
        if (!system.texture_tried && system.needs_texture() && engine.scene(system.scene_id)) {
            // Set before loading, so a failed load is not repeated every frame. The load comes
            // before update_scene, which may make the nodes that take the texture.
            system.texture_tried = true;
            const std::string path = app::assets_folder(engine) + "/" + std::string(texture_path);
            auto texture = engine.load_texture_file(path, std::string("png"));
            if (texture) {
                system.texture = *texture;
            } else {
                tavik::log_warning(log_target, "particles: {}: {} - plain quads", path, texture.error().to_string());
            }
        }
        auto scene = engine.scene(system.scene_id);
        // A record whose scene cannot be found is left as it is, neither stepped nor erased.
        if (!scene) continue;
        update_scene(system, **scene, dt);
    }
}

void Particles::stop(tavik::Engine& engine) {
    for (SceneParticles& system : systems) {
        // Must come before the clear, which would drop the node handles needed to find them in the
        // scene.
        if (auto scene = engine.scene(system.scene_id)) remove_particle_nodes(system, **scene);
    }
    systems.clear();
}

void Particles::scene_unloaded(std::uint32_t scene_id) {
    std::erase_if(systems, [scene_id](const SceneParticles& system) { return system.scene_id == scene_id; });
}

}  // namespace tavik_quil::particles
