#pragma once
// Laser alarms: level objects of type 33 are beams along their node's
// negative local Z axis, stretched each frame to where they meet the level
// and cut short where they meet a moving body. A beam that detects bodies
// switches from its hum to its alarm for 5 s after every hit and throws
// sparks where the body stands in it.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "level/level_contents.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/node.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::particles {
class Particles;
}

namespace tavik_quil::objects {

enum class LaserSound : std::uint8_t { Hum = 0, Alarm = 1, Silent = 2 };

struct Laser {
    std::optional<tavik::TransformationData> transform;  // as set-up found it
    std::optional<float> length;  // metres to the level; measured when the level gives none
    tavik::NodeItem node;
    tavik::ComponentItem hum;    // none when the level's sound list lacks it
    tavik::ComponentItem alarm;
    std::uint32_t scene_id = 0;
    std::uint32_t tries = 0;  // measurements without a hit
    float width = 0.0f;
    float random = 0.0f;
    float phase = 0.0f;
    float alarm_time = 0.0f;  // seconds the alarm still sounds
    bool detects = false;
    LaserSound sound_state = LaserSound::Silent;
};

// Sparks a beam throws in one frame, for the particle system (kind 0).
struct SparkBurst {
    std::uint32_t scene_id = 0;
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float spread = 0.0f;
    std::uint32_t count = 0;
};
using EmitSparks = std::function<void(const SparkBurst&)>;

class Lasers final : public LevelContents {
public:
    // Adds the scene's beams that are not listed yet: red glow on their
    // subtree and a hum and an alarm sound each.
    void scene_loaded(tavik::Engine& engine, std::uint32_t scene_id) override;
    // One frame of every beam whose scene exists. `spark_state` is the
    // particle system's generator, which draws each burst's last spark;
    // without `emit` no sparks are thrown.
    void update(tavik::Engine& engine, float dt, std::uint32_t& spark_state, const EmitSparks& emit);
    // Stops the sounds of that scene's beams and forgets them.
    void scene_unloaded(std::uint32_t scene_id) override;
    // Puts every beam's transformation back, stops and removes its sounds and
    // empties the list.
    void stop(tavik::Engine& engine) override;

    std::vector<Laser> beams;
    float time = 0.0f;  // seconds of running
};

// The frame's part: the level's lasers, their alarms and the sparks they give the particles.
void laser_alarms_step(Lasers& lasers, particles::Particles& particles, tavik::Engine& engine, float dt);

}  // namespace tavik_quil::objects
