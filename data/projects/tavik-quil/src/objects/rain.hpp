#pragma once
// Rain: streaks falling about the camera, each splashing (particle kind Water)
// where it meets the ground and starting again above the camera.

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "objects/particles/particles.hpp"

namespace tavik {
struct Scene;
}

namespace tavik_quil::objects {

inline constexpr std::size_t rain_drops = 160;
inline constexpr float rain_half_width = 6.0f;   // metres about the camera, across
inline constexpr float rain_half_height = 4.0f;  // and above and below it
inline constexpr float rain_speed = 8.0f;        // metres a second, down
inline constexpr float streak_length = 0.45f;
inline constexpr float streak_width = 0.02f;
inline constexpr glm::vec3 streak_color{0.75f, 0.8f, 0.9f};
inline constexpr float streak_opacity = 0.6f;

struct RainDrop {
    glm::vec3 position{0.0f};
    std::optional<float> ground;  // the height it splashes at; none above no ground
};

class Rain {
public:
    // Moves the drops of the scene down about its camera, splashes those that
    // reach the ground (a ray from where each starts) and draws them as
    // streaks of the node "rain". The first call fills the rain's whole height;
    // nothing moves with dt <= 0.
    void update(tavik::Scene& scene, particles::Particles& particles, std::uint32_t& rng, float dt);
    // Takes the rain's node out of the scene.
    void remove(tavik::Scene& scene);

    std::vector<RainDrop> drops;
    std::optional<particles::KindNode> node;
    std::uint32_t splashes = 0;  // so far

private:
    RainDrop drop_about(const tavik::Scene& scene, glm::vec3 eye, float height, std::uint32_t& rng) const;
};

}  // namespace tavik_quil::objects
