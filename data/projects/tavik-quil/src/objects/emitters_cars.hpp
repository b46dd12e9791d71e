#pragma once
// The cars' effects: a splash as a car enters a water box, dust and chunks
// thrown up by wheels on loose ground, and sparks where a car scrapes the
// world. A car is one of the scene's vehicle controllers, seen through its
// node's world matrix and its wheels with what each stands on.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "objects/emitters_common.hpp"
#include "objects/node_marks.hpp"
#include "state/scene/physics/contacts.hpp"

namespace tavik {
struct Scene;
}

namespace tavik_quil::emitters {

struct CarWheel {
    glm::vec3 center{0.0f};  // in the car's frame
    float radius = 0.0f;
    std::optional<std::uint32_t> ground;  // the node under the wheel; none in the air
};

struct SceneCar {
    std::uint32_t id = 0;
    glm::mat4 world{1.0f};
    std::vector<CarWheel> wheels;
};

// The nodes of the scene's vehicle controllers in the controllers' order,
// each wheel paired with what the world's wheel of that index stands on.
std::vector<SceneCar> scene_cars(const tavik::Scene& scene);

// Cars inside a box join `in_water`; a car that was not in water last frame splashes.
void splash_cars(const std::vector<SceneCar>& cars, const std::vector<WaterBox>& boxes,
                 const std::unordered_set<std::uint32_t>& was_in_water, std::unordered_set<std::uint32_t>& in_water,
                 const EmitContext& context);

// Every car's position goes into `positions`; a car moving faster than 0.7 m/s
// since last frame throws up its wheels' ground.
void throw_wheel_dust(const tavik::Scene& scene, NodeMarksCache& marks, const std::vector<SceneCar>& cars,
                      const std::unordered_map<std::uint32_t, glm::vec3>& last_positions,
                      std::unordered_map<std::uint32_t, glm::vec3>& positions, const EmitContext& context);

// Sparks where a car slides along a node, at most `budget` of them; the budget
// left goes back in it.
void scrape_sparks(const tavik::Scene& scene, NodeMarksCache& marks, const std::vector<tavik::ContactInfo>& contacts,
                   std::uint32_t& budget, const EmitContext& context);

}  // namespace tavik_quil::emitters
