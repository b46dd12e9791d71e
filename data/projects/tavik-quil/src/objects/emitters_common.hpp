#pragma once
// What the emitters' steps share: points and directions through a world
// matrix, the dithered count of an expected number, the search for an
// object's named part, and the one frame's context every step emits into.

#include <cstdint>
#include <string>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "objects/emitters.hpp"
#include "objects/particles/particles.hpp"
#include "state/scene/node.hpp"

namespace tavik_quil::emitters {

// M·(p, 1), divided by the resulting w unless it is exactly 0.
glm::vec3 transform_point(const glm::mat4& matrix, const glm::vec3& point);
// M·(d, 0), divided by the resulting w unless it is exactly 0.
glm::vec3 transform_direction(const glm::mat4& matrix, const glm::vec3& direction);
// The vector scaled to `length`; zero when it is no longer than 1e-6.
glm::vec3 with_length(const glm::vec3& v, float length);
// The vector normalised; `fallback` when it is no longer than 1e-6.
glm::vec3 normalised_or(const glm::vec3& v, const glm::vec3& fallback);

// floor(x) (0 for a negative x) plus one when x's fraction beats a draw from `rng`.
std::uint32_t dithered_count(float expected, std::uint32_t& rng);

// The first descendant of `object` (not the object itself) named `name`:
// children in order, each child before its own descendants.
tavik::NodeItem find_part(const tavik::NodeItem& object, const std::string& name);

// One scene's share of a frame.
struct EmitContext {
    particles::Particles& particles;
    std::uint32_t& rng;  // the emitters' own generator
    std::uint32_t scene_id = 0;
    float dt = 0.0f;

    void emit(particles::ParticleKind kind, glm::vec3 position, glm::vec3 velocity, float spread) const {
        particles.emit(scene_id, kind, position, velocity, spread);
    }
    std::uint32_t count(float expected) const { return dithered_count(expected, particles.rng); }
    float own_draw() const;
};

// The level objects' steps (emitters_objects.cpp).
void emit_spark_generators(std::vector<SparkGenerator>& generators, const EmitContext& context);
void emit_trains(std::vector<EmitterPart>& trains, const EmitContext& context);
void emit_sprinklers(std::vector<EmitterPart>& sprinklers, bool& toggle, const EmitContext& context);
void emit_dragons(std::vector<Dragon>& dragons, const EmitContext& context);

}  // namespace tavik_quil::emitters
