#pragma once
// Shots: everything the weapons put into a level scene. The shots in flight,
// the oil slicks on the ground, the short-lived sprites and, per car, what
// the weapons do to it (bomb, zap, turbo, oil on the wheels). Built when a
// race scene starts, fed by the frame's fire requests, advanced once a frame
// and torn down with the scene. Each weapon's launch and flight live in its
// own file and reach this record through a ShotContext.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "interface/model_spawn.hpp"
#include "objects/particles/particle_kinds.hpp"
#include "race/lightning.hpp"
#include "race/racer.hpp"
#include "state/resources/texture.hpp"
#include "state/scene/node.hpp"
#include "weapons/weapon_kind.hpp"

namespace tavik {
class Engine;
}
namespace tavik_quil::particles {
class Particles;
}

namespace tavik_quil::weapons {

// A car as the shots see it this frame.
struct CarPose {
    std::uint32_t node_id = 0;
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};  // horizontal, unit
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    glm::vec3 velocity{0.0f};
    glm::vec3 box_min{0.0f};
    glm::vec3 box_max{0.0f};
    float radius = 0.2f;
    bool active = true;  // not finished
};

struct CarShotState {
    bool bomb = false;
    float fuse = 0.0f;
    tavik::ComponentItem fuse_sound;
    float bomb_progress = 0.0f;
    float bomb_progress_shown = 0.0f;
    float bomb_glow_phase = 0.0f;
    float bomb_heat = 0.0f;
    float bomb_cooldown = 0.0f;
    float zap = 0.0f;
    float zap_immunity = 0.0f;
    float electro = 0.0f;
    tavik::ComponentItem electro_sound;
    float turbo = 0.0f;
    tavik::ComponentItem turbo_sound;
    float oil_drop = 0.0f;
    std::uint64_t oil_drops = 0;
    std::optional<glm::vec3> last_drop;
    std::vector<float> wheel_oil;
    struct Aerial {
        tavik::NodeItem node;
        glm::vec3 initial_scale{1.0f};
    };
    std::optional<Aerial> aerial;
    bool aerial_searched = false;
    tavik::NodeItem aerial_top;
    float particle_timer = 0.0f;
    // The glowing shells, slot 0 for zap and electro, slot 1 for bomb and
    // turbo: the car's model loaded again, made once when first needed.
    struct EffectShell {
        tavik::NodeItem node;    // the shell's "model" node, beside the car's own
        tavik::SpawnHandle spawn;  // the car model being loaded again
        std::shared_ptr<tavik::NodeItem> made;  // the shell once the load is done
        bool requested = false;
    };
    std::array<EffectShell, 2> shells;
    std::array<float, 2> shell_phase{};
};

// A shot's node with the looping sound it carries (an empty handle: silent).
struct ShotNode {
    tavik::NodeItem node;
    tavik::ComponentItem sound;
};

struct Shockwave {
    std::array<ShotNode, 2> sprites;
    std::size_t owner = 0;
    float particle_accumulator = 0.0f;
    glm::vec3 position{0.0f};
    glm::vec3 direction{1.0f, 0.0f, 0.0f};
    float age = 0.0f;
};

struct Firework {
    std::optional<std::size_t> target;
    ShotNode rocket;
    std::size_t owner = 0;
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    glm::vec3 aim_offset{0.0f};
    float turn_rate = 9.0f;  // rad/s
    float age = 0.0f;
    std::optional<std::uint32_t> trail;  // the smoke trail's id in the level's particles, from its first frame
};

struct WaterBalloon {
    ShotNode balloon;
    std::size_t thrower = 0;
    glm::vec3 spin_axis{0.0f, 0.0f, 1.0f};
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float bounce_budget = 0.0f;
    float age = 0.0f;
};

struct BallBearing {
    std::optional<glm::vec3> previous_position;
    ShotNode ball;
    float age = 0.0f;
};

struct ClonePickup {
    tavik::NodeItem node;
    std::size_t owner = 0;
    glm::vec3 position{0.0f};
    float age = 0.0f;
};

struct ExpandingSprite {
    tavik::NodeItem node;
    float age = 0.0f;
    float duration = 0.3f;
    float start_scale = 1.0f;
    float end_scale = 1.0f;
};

struct OilSlick {
    std::size_t dropper = 0;
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float size = 1.0f;
    float spin = 0.0f;
    float age = 0.0f;

    // Grows from 0.3 towards its size.
    float radius() const;
};
inline constexpr std::size_t max_oil_slicks = 48;

// Served at the end of an update: one-shot spatial sounds and particle bursts.
struct FrameSound {
    std::string name;
    glm::vec3 point{0.0f};
    float volume = 1.0f;
};
struct FrameParticles {
    std::uint32_t count = 1;
    glm::vec3 point{0.0f};
    glm::vec3 velocity{0.0f};
    particles::ParticleKind kind = particles::ParticleKind::Spark;
    float parameter = 0.0f;
};

class Shots;

// What a launch or a flight works with: the record, the engine, the race's
// cars and their poses, and the frame's sound and particle lists.
struct ShotContext {
    Shots& shots;
    tavik::Engine& engine;
    const std::vector<Racer>& racers;
    std::vector<CarPose> poses;
    std::vector<bool> can_collect;
    float dt = 0.0f;
    float gravity = 9.81f;
    std::vector<FrameSound> sounds;
    std::vector<FrameParticles> particles;
};

class Shots {
public:
    Shots(std::uint32_t scene_id, std::string assets_folder, std::size_t car_count);
    // Finds the level's pickup model for the clones.
    static Shots create(tavik::Engine& engine, std::uint32_t scene_id, std::string assets_folder,
                        std::size_t car_count);

    // Every node this record made goes, the ball bearings leave the world,
    // the sounds it put on cars stop and go, the aerials get their scale back.
    void teardown(tavik::Engine& engine, const std::vector<Racer>& racers);
    // One shot of the kind from the car; nothing for a car past the race's cars.
    void fire(tavik::Engine& engine, const std::vector<Racer>& racers, std::size_t car, WeaponKind kind);
    // Flies the shots, applies their effects and serves the frame's sounds and particles.
    void update(tavik::Engine& engine, const std::vector<Racer>& racers, const std::vector<bool>& can_collect,
                const std::vector<std::optional<WeaponKind>>& held, particles::Particles& particles, float dt);

    // assets/gfx/envroll.png, loaded on first use (logged once when it cannot be).
    const std::optional<tavik::TextureItem>& env_texture(tavik::Engine& engine);

    std::string assets_folder;
    std::set<std::string> missing_sounds;  // looked for once in a race
    std::optional<tavik::TextureItem> env_texture_item;
    bool env_texture_tried = false;
    std::vector<CarShotState> cars;
    std::vector<Shockwave> shockwaves;
    std::vector<Firework> fireworks;
    std::vector<WaterBalloon> balloons;
    std::vector<BallBearing> ball_bearings;
    std::vector<ClonePickup> clones;
    std::vector<ExpandingSprite> sprites;
    std::vector<OilSlick> oil_slicks;
    std::vector<lightning::ArcSegment> arcs;
    std::vector<std::optional<std::size_t>> lock_on;
    std::optional<std::string> pickup_model;
    tavik::NodeItem oil_node;  // made by the first Oil Slick
    std::vector<tavik::InstanceItem> oil_instances;
    std::optional<lightning::Lightning> electro_arcs;  // in "models/lightning_blue.glb", made by the first Electro Pulse
    bool electro_arcs_tried = false;
    std::uint32_t scene_id = 0;
    std::uint32_t rng = 0;  // 0: seeded on the first draw
    float global_flash = 0.0f;
    // The trails of the rockets that exploded this frame, finished at its end.
    std::vector<std::uint32_t> finished_trails;

private:
    ShotContext context(tavik::Engine& engine, const std::vector<Racer>& racers, float dt);
    // Each rocket's trail follows it (made on its first frame); those that exploded are finished.
    void update_trails(particles::Particles& particles);
};

// The car poses of this frame, one per racer.
std::vector<CarPose> car_poses(tavik::Engine& engine, std::uint32_t scene_id, const std::vector<Racer>& racers);

}  // namespace tavik_quil::weapons
