#pragma once
// The podium's fireworks and bursts: a rocket rises for a second, then bursts
// into a coloured shell that swells for 0.6 s, with sparks and a bang; the
// putty bomb's explosion leaves a burst of its own. And the small scene
// operations the podium's cars and effects share.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "state/scene/node.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::particles {
class Particles;
}

namespace tavik_quil::podium {

// What the podium's effects reach: its scene, the assets below which its
// models and sounds lie, the particles and the podium's own random state.
struct EffectsContext {
    tavik::Engine& engine;
    particles::Particles& particles;
    std::uint32_t scene_id = 0;
    const std::string& assets;
    std::uint32_t& rng;
};

// A firework (rocket, then its burst) or the putty bomb's burst alone.
struct PodiumEffect {
    tavik::NodeItem rocket;  // none for the putty burst, or when the model did not load
    tavik::NodeItem burst;   // none until it bursts, or when the model did not load
    glm::vec3 start{0.0f};   // the launch point; the burst stands 6 m above it
    float clock = 0.0f;
    bool burst_started = false;
};

// Seconds a rocket rises, and when its burst is over.
inline constexpr float rise_time = 1.0f;
inline constexpr float effect_end_time = 1.6f;
inline constexpr float burst_height = 6.0f;

// "{assets}/sounds/{name}.wav" once at `volume`, read into the engine's store
// the first time; a file that does not read plays nothing (logged).
void play_sound(tavik::Engine& engine, const std::string& assets, const std::string& name, float volume);

// Sets the node's position and a uniform scale and marks its transformation changed.
void place_model(const tavik::NodeItem& node, glm::vec3 position, float scale);

// Takes the node, with its subtree, out of the scene; nothing for an empty handle.
void remove_node(tavik::Engine& engine, std::uint32_t scene_id, const tavik::NodeItem& node);

// "models/burst.glb" as node "burst" at the position, scale 0.01, its materials
// tinted by the colour; none (logged) when it does not load.
tavik::NodeItem spawn_burst(tavik::Engine& engine, std::uint32_t scene_id, const std::string& assets,
                            glm::vec3 position, glm::vec3 colour);

// Launches one rocket from a random spot behind the podium; answers the seconds to the next.
float launch_firework(EffectsContext& context, std::vector<PodiumEffect>& effects);

// Moves every effect on by `dt`; those over are taken out with their nodes, the others keep their order.
void update_effects(EffectsContext& context, std::vector<PodiumEffect>& effects, float dt);

}  // namespace tavik_quil::podium
