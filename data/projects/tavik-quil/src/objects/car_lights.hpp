#pragma once
// Car lights: converted cars carry no lights of their own, so each frame a
// car takes the level's lights (dravon_lights) that reach it, by the falloff
// the converter bakes into the level, over its level light; a square shadow
// box (kind 4) shades it. A car's colours go back to its own at the stop.

#include <array>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "helper/result.hpp"
#include "level/level_contents.hpp"
#include "state/scene/node.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::objects {

struct CarLight {
    std::uint32_t kind = 0;  // 0, 1 omni; 2, 3 spot; 4 square shadow
    glm::vec3 position{0.0f};
    float reach = 0.0f;
    std::array<glm::vec3, 3> axes{};  // the third is a spot's direction
    float cone = 0.0f;                // degrees
    glm::vec3 color{0.0f};            // 0..255 a channel; kinds 0 to 3
    glm::vec3 half_size{0.0f};        // kind 4
};

// The dravon_lights text; an error says what does not fit.
tavik::Result<std::vector<CarLight>> read_car_lights(std::string_view text);
// The factor a car's colours take at that position: white where no light
// reaches, brighter by each light that does, darker inside a shadow box.
glm::vec3 car_light_tint(const std::vector<CarLight>& lights, glm::vec3 position);

class CarLights final : public LevelContents {
public:
    // The scene's lights, from its level node; a text that does not read is skipped with one warning.
    void scene_loaded(tavik::Engine& engine, std::uint32_t scene_id) override;
    // Tints every car of an active scene with lights by the lights at its place.
    void update(tavik::Engine& engine);
    void scene_unloaded(std::uint32_t scene_id) override;
    // Every tinted car gets its own colours back; the lists empty.
    void stop(tavik::Engine& engine) override;

    struct Level {
        std::uint32_t scene_id = 0;
        std::vector<CarLight> lights;
    };
    std::vector<Level> levels;
    // Each tinted material node by id: its scene, the node and its own base colour.
    struct Untinted {
        std::uint32_t scene_id = 0;
        tavik::NodeItem node;
        glm::vec3 base_color{1.0f};
        glm::vec3 tint{1.0f};
    };
    std::map<std::uint32_t, Untinted> untinted;
};

}  // namespace tavik_quil::objects
