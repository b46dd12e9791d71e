#pragma once
// The particle kinds and their constant rows: where each kind's sprite sits
// in the particle texture, how big it is and how it grows, its colour, how it
// moves (gravity, collisions, drag, friction, bounce), how long it lives and
// how fast it spins; and the two styles of trail ribbons.

#include <array>
#include <cstddef>
#include <cstdint>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace tavik_quil::particles {

enum class ParticleKind : std::uint8_t {
    Spark = 0,
    Spark2 = 1,
    Snow = 2,
    Popcorn = 3,
    Gravel = 4,
    Sand = 5,
    Grass = 6,
    Electric = 7,
    Water = 8,
    Dirt = 9,
    Smoke1 = 10,
    Smoke2 = 11,
    Smoke3 = 12,
    BlueBig = 13,
    BlueSmall = 14,
    OrangeSmall = 15,
    Red = 16,
    Explosion1 = 17,
    Explosion2 = 18,
    Star = 19,
    ProbeSmoke = 20,
    Sprinkler = 21,
    SprinklerBig = 22,
    Dolphin = 23,
    DolphinBig = 24,
    Spark3 = 25,
    RoadDust = 26,
    GrassDust = 27,
    SoilDust = 28,
    GravelDust = 29,
    SandDust = 30,
    DragonFire = 31,
    DragonSmoke = 32,
};

inline constexpr std::size_t kind_count = 33;

inline constexpr std::size_t index_of(ParticleKind kind) { return static_cast<std::size_t>(kind); }

// Bits of ParticleParams::flags.
inline constexpr std::uint32_t flag_additive = 1;   // drawn lighter, not by opacity
inline constexpr std::uint32_t flag_gravity = 2;    // falls under the scene's gravity
inline constexpr std::uint32_t flag_collides = 4;   // stops at and bounces off the world
inline constexpr std::uint32_t flag_stretched = 32; // drawn stretched along its motion

struct ParticleParams {
    glm::vec4 sprite;  // left, top, width, height in texture units
    float size_first = 0.0f;
    float size = 0.0f;  // the quad's base size, world units
    float grow_base = 0.0f;
    float grow_range = 0.0f;
    glm::vec3 color{1.0f};
    std::uint32_t flags = 0;
    float drag = 0.0f;
    float friction = 0.0f;
    float bounce = 0.0f;
    float life = 0.0f;
    float life_range = 0.0f;
    float spin = 0.0f;        // range, radians per second
    float size_range = 0.0f;  // of the starting size added to the base size
};

// The row of a kind below kind_count.
const ParticleParams& params(std::size_t kind);

// Kinds whose colour fades by opacity; every other kind fades by brightness.
bool fades_by_opacity(std::size_t kind);
// Kinds turned by their angle about the view axis; the others are drawn upright.
bool drawn_rotated(std::size_t kind);

struct TrailStyle {
    glm::vec4 sprite;         // left, top, width, height in texture units
    glm::vec4 second_sprite;  // of the ribbon's end
    glm::vec3 color{1.0f};
    float max_age = 0.0f;     // seconds a point lasts
    float width = 0.0f;
};

inline constexpr std::size_t trail_style_count = 2;
// The style of the smoke a firework's rocket leaves.
inline constexpr std::uint8_t smoke_trail_style = 1;
// Points laid per maximum age: a point every max_age / points_per_life seconds.
inline constexpr float points_per_life = 12.0f;

const TrailStyle& trail_style(std::size_t style);

}  // namespace tavik_quil::particles
