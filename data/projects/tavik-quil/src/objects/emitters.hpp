#pragma once
// Emitters: what feeds the particle systems every frame. Level objects (spark
// generators, steam trains, lawn sprinklers, fire-breathing dragons, water
// boxes) are found when their scene loads; the cars of every active scene add
// a splash when they enter a water box, dust and chunks from wheels on loose
// ground and sparks where they scrape the world. Emission counts are whole
// per frame with a random carry of the fraction, so the rates hold at any
// frame rate.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/vec3.hpp>

#include "level/level_contents.hpp"
#include "objects/node_marks.hpp"
#include "objects/particles/particle_kinds.hpp"
#include "state/scene/node.hpp"

namespace tavik {
class Engine;
struct Scene;
}  // namespace tavik

namespace tavik_quil::particles {
class Particles;
}

namespace tavik_quil::emitters {

struct SparkGenerator {
    tavik::NodeItem node;
    float av_speed = 0.0f;
    float var_speed = 0.0f;
    float rate = 0.0f;  // particles per second
    particles::ParticleKind kind = particles::ParticleKind::Spark;
};

// An object that emits from one of its named parts, found below it once and kept.
struct EmitterPart {
    tavik::NodeItem node;
    std::string part_name;
    tavik::NodeItem part;  // empty until found
    float timer = 0.0f;    // seconds carried to the next puff (trains)
};

struct Dragon {
    EmitterPart body;            // part "body"
    tavik::NodeItem morph_node;  // the head's node whose morph weights open the mouth; empty until found
};

struct WaterBox {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
};

struct SceneEmitters {
    std::vector<SparkGenerator> spark_generators;
    std::vector<EmitterPart> trains;
    std::vector<EmitterPart> sprinklers;
    std::vector<Dragon> dragons;
    std::vector<WaterBox> water_boxes;
    std::uint32_t scene_id = 0;
};

class Emitters final : public LevelContents {
public:
    // Collects the emitting objects of a loaded scene, once per scene id.
    void scene_loaded(tavik::Engine& engine, std::uint32_t scene_id) override;
    // The frame's particles of every active scene; nothing happens with dt <= 0.
    void update(tavik::Engine& engine, particles::Particles& particles, float dt);
    // The scene's entry and the parts it holds go with the scene.
    void scene_unloaded(std::uint32_t scene_id) override;
    // Every scene's entry and every car seen go.
    void stop(tavik::Engine& engine) override;

    std::vector<SceneEmitters> scenes;
    // Where each car was last frame, and which cars were in water: only the
    // cars seen in the last frame are kept.
    std::unordered_map<std::uint32_t, glm::vec3> car_positions;
    std::unordered_set<std::uint32_t> cars_in_water;
    // The emitters' own random state, beside the particles' one.
    std::uint32_t rng = 0;
    // Shared by every sprinkler: the kind of the next sprinkler particle.
    bool sprinkler_toggle = false;
    // The markers of the nodes the cars have touched.
    NodeMarksCache node_marks;
};

}  // namespace tavik_quil::emitters
