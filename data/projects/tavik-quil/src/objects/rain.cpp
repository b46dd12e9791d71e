/*
 * Keeps a fixed number of drops falling in a box about the first enabled camera and draws each as
 * an upright streak. Each drop learns its ground height from one ray when it starts, then falls
 * until it reaches that height or leaves the box, and starts again at the top. The drops last from
 * one update to the next, while the streaks are placed anew from them.
 */
#include "objects/rain.hpp"

#include <cmath>

#include <glm/geometric.hpp>

#include "objects/particles/particle_nodes.hpp"
#include "race/random.hpp"
#include "state/scene/scene.hpp"

namespace tavik_quil::objects {

namespace {

constexpr float ground_search = 40.0f;  // metres below a drop's start
constexpr glm::vec3 splash_velocity{0.0f, 1.2f, 0.0f};
constexpr float splash_spread = 0.8f;
constexpr glm::vec4 plain_sprite{0.0f, 0.0f, 1.0f, 1.0f};

// Where the scene is seen from: its first enabled camera's eye.
std::optional<glm::vec3> eye_of(const tavik::Scene& scene) {
    for (const tavik::Camera& camera : scene.cameras) {
        if (camera.enabled) return camera.data.eye_pos;
    }
    return std::nullopt;
}

float signed_unit(std::uint32_t& rng) { return 2.0f * random::next_unit(rng) - 1.0f; }

}  // namespace

RainDrop Rain::drop_about(const tavik::Scene& scene, glm::vec3 eye, float height, std::uint32_t& rng) const {
    RainDrop drop;
    // Drawn one after the other: the order of a call's arguments is the compiler's.
    const float x = rain_half_width * signed_unit(rng);
    const float z = rain_half_width * signed_unit(rng);
    // `height` is relative to the eye: the first fill passes random heights, a restart passes the
    // top of the box.
    drop.position = eye + glm::vec3(x, height, z);
    if (scene.physics_world) {
        // A drop starting at y = 14 with a hit 10 below gets ground 4. Without a hit it has no
        // ground and falls out of the bottom of the box with no splash.
        const auto hit = scene.physics_world->cast_ray(tavik::RayQuery{drop.position, {0, -1, 0}, ground_search});
        if (hit) drop.ground = drop.position.y - hit->distance;
    }
    return drop;
}

void Rain::update(tavik::Scene& scene, particles::Particles& particles, std::uint32_t& rng, float dt) {
    const std::optional<glm::vec3> eye = eye_of(scene);
    // A camera position that is not finite would be carried into the stored drops.
    if (!eye || !std::isfinite(eye->x) || !std::isfinite(eye->y) || !std::isfinite(eye->z)) return;
    if (drops.empty()) {
        for (std::size_t i = 0; i < rain_drops; ++i)
            drops.push_back(drop_about(scene, *eye, rain_half_height * signed_unit(rng), rng));
    }
    if (dt > 0.0f) {
        for (RainDrop& drop : drops) {
            drop.position.y -= rain_speed * dt;
            // Measured from the eye as it is now, so a moving camera leaves drops behind. There is
            // no upper limit: a drop too high simply goes on falling.
            const glm::vec3 off = drop.position - *eye;
            // Tested before the box, so a drop that passes both in one step still splashes, and at
            // the ground's height, not below it.
            if (drop.ground && drop.position.y <= *drop.ground) {
                particles.emit(scene.id, particles::ParticleKind::Water,
                               glm::vec3(drop.position.x, *drop.ground, drop.position.z), splash_velocity,
                               splash_spread);
                ++splashes;
            } else if (off.y > -rain_half_height && std::abs(off.x) <= rain_half_width &&
                       std::abs(off.z) <= rain_half_width) {
                continue;
            }
            // Down, or left behind by the camera: it starts again above it.
            drop = drop_about(scene, *eye, rain_half_height, rng);
        }
    }

    // Drawing goes on when dt is 0, so that the streaks keep turning to the camera.
    const particles::ViewAxes view = particles::view_axes(scene);
    glm::vec3 across(view.right.x, 0.0f, view.right.z);
    // A camera rolled onto its side has no level part in its right axis, and normalizing that
    // would divide by zero.
    across = glm::length(across) > 1e-4f ? glm::normalize(across) : glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 facing = glm::cross(across, glm::vec3(0.0f, 1.0f, 0.0f));
    // Blended and writing no depth, as the particles are: the streaks let
    // what stands behind them show through.
    particles::KindNode& target =
        particles::ensure_node(node, scene, "rain", plain_sprite, streak_color, false, std::nullopt);
    particles::InstanceWriter writer(target, drops.size());
    for (std::size_t i = 0; i < drops.size(); ++i) {
        writer.place(i,
                     particles::billboard(drops[i].position, across * streak_width,
                                          glm::vec3(0.0f, streak_length, 0.0f), facing),
                     glm::vec4(1.0f, 1.0f, 1.0f, streak_opacity));
    }
}

void Rain::remove(tavik::Scene& scene) {
    particles::remove_kind_node(node, scene);
    // With no drops left, a later update fills the whole height again.
    drops.clear();
}

}  // namespace tavik_quil::objects
