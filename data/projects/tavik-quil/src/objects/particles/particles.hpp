#pragma once
// Particles: the game's short-lived sprite effects (sparks, smoke, dust,
// water, fire, snow) for every scene. Emitters, weapons and level objects
// spawn them through emit(); update() moves and expires them once a frame and
// draws each kind as camera-facing instances of one quad node per kind. All
// scenes together hold at most `max_live` particles.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "level/level_contents.hpp"
#include "objects/particles/particle_kinds.hpp"
#include "state/resources/texture.hpp"
#include "state/scene/node.hpp"

namespace tavik {
class Engine;
struct Scene;
}  // namespace tavik

namespace tavik_quil::particles {

// A ribbon of recent positions behind a particle.
struct TrailPoint {
    glm::vec3 position{0.0f};
    float age = 0.0f;
};

struct Trail {
    std::vector<TrailPoint> points;
    glm::vec3 head{0.0f};  // the latest position
    float timer = 0.0f;    // seconds until the next point
    std::uint8_t style = 0;
    bool stopped = false;  // no more points are laid
};

// A trail no particle drags: an emitter that another part of the game moves
// by its id (a firework's smoke). It lays points at its head until it is
// finished or has not been moved for 0.5 s, and goes once they have faded.
struct LooseTrail {
    Trail trail;
    float elapsed = 0.0f;  // seconds since it was last moved
    std::uint32_t id = 0;
};

struct Particle {
    std::optional<Trail> trail;  // kind Red only
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};  // units per second
    float age = 0.0f;
    float life = 0.0f;
    float angle = 0.0f;  // radians
    float spin = 0.0f;   // radians per second
    float size = 0.0f;   // added to the kind's base size
    float grow = 0.0f;   // added to size per second
};

// One kind's drawing node and the instances it shows, one per live particle.
struct KindNode {
    tavik::NodeItem node;
    std::vector<tavik::InstanceItem> instances;
};

struct SceneParticles {
    std::array<std::vector<Particle>, kind_count> lists;
    std::array<std::optional<KindNode>, kind_count> nodes;
    std::vector<LooseTrail> trails;
    std::array<std::optional<KindNode>, trail_style_count> trail_nodes;
    std::optional<tavik::TextureItem> texture;
    bool texture_tried = false;
    std::uint32_t scene_id = 0;

    std::size_t live_count() const;
    // Whether some kind has particles but no node yet, or there are loose trails.
    bool needs_texture() const;
};

class Particles final : public LevelContents {
public:
    static constexpr std::size_t max_live = 1024;

    // Spawns one particle of the kind in the scene, unless `max_live` are
    // alive over all scenes. The velocity gets a random share of `spread` on
    // each axis. A kind outside the table is refused (logged once).
    void emit(std::uint32_t scene_id, ParticleKind kind, glm::vec3 position, glm::vec3 velocity, float spread);
    // The scene's record, created when missing.
    SceneParticles& system_for(std::uint32_t scene_id);
    // A loose trail of the style (a row of the trail style table) starting at
    // `head` in the scene; answers its id, never 0.
    std::uint32_t add_trail(std::uint32_t scene_id, std::uint8_t style, glm::vec3 head);
    // The trail's head moves on; a trail that is gone is passed over.
    void move_trail(std::uint32_t scene_id, std::uint32_t id, glm::vec3 head);
    // The trail lays no more points.
    void finish_trail(std::uint32_t scene_id, std::uint32_t id);
    // Moves and expires the particles of every scene still there and refreshes
    // their nodes; the texture is loaded the first time a scene needs it.
    void update(tavik::Engine& engine, float dt);
    // A scene gets its record with its first particle.
    void scene_loaded(tavik::Engine& /*engine*/, std::uint32_t /*scene_id*/) override {}
    // The scene's record goes with the scene (its nodes went with it).
    void scene_unloaded(std::uint32_t scene_id) override;
    // Every record goes; the nodes of scenes still there are taken out of them.
    void stop(tavik::Engine& engine) override;

    std::size_t live_count() const;

    // The particles' own random state; the emitters draw from it too.
    std::uint32_t rng = 0;
    std::vector<SceneParticles> systems;
    std::uint32_t next_trail_id = 1;

private:
    bool warned_bad_kind_ = false;
};

// A new particle of the kind from its row and eight draws in [0, 1): the
// spread's share on each axis, its life (never below 0.02 s), angle, spin,
// starting size and growth. Kind Red drags an empty trail.
Particle spawn_particle(ParticleKind kind, const ParticleParams& row, glm::vec3 position, glm::vec3 velocity,
                        float spread, const std::array<float, 8>& draws);

// One scene's frame: steps its particles and loose trails, then redraws them.
// Nothing moves with dt <= 0.
void update_scene(SceneParticles& system, tavik::Scene& scene, float dt);

}  // namespace tavik_quil::particles
