/*
 * Runs the level objects' updates for a frame. Two of the steps also join systems: the pianos get
 * the positions of the cars in their scene, and what the throwers throw is handed to the car
 * sounds as a hit object.
 */
#include "app/frame_level_objects.hpp"

#include "app/frame.hpp"
#include "interface/engine.hpp"
#include "level/level_scan.hpp"
#include "level/node_extras.hpp"

namespace tavik_quil::app {

void texture_animation_step(objects::TexAnim& tex_anim, FrameContext& frame) { tex_anim.update(frame.dt); }

void pianos_step(std::vector<objects::Piano>& pianos, FrameContext& frame) {
    for (objects::Piano& piano : pianos) {
        std::vector<tavik::NodeItem> nodes;
        {
            // The scene access ends with this block, before the car nodes are read and the piano
            // is updated.
            auto access = frame.engine.scene(piano.scene_id);
            if (!access || !(*access)->active) continue;
            walk_nodes((*access)->nodes, [&](const tavik::NodeItem& node) { collect_car_nodes(node, nodes); });
        }
        std::vector<glm::vec3> cars;
        // Column 3 of the world matrix is the car's position.
        for (const tavik::NodeItem& car : nodes) cars.emplace_back(car.read()->world_transform()[3]);
        piano.update(cars);
    }
}

void throwers_step(objects::Throwers& throwers, cars::CarSounds& car_sounds, FrameContext& frame) {
    throwers.update(frame.engine, [&car_sounds](tavik::Engine& engine, std::uint32_t scene_id, const tavik::NodeItem& thrown) {
        car_sounds.add_hit_object(engine, scene_id, assets_folder(engine), thrown);
    });
}

void car_lights_step(objects::CarLights& car_lights, FrameContext& frame) { car_lights.update(frame.engine); }

}  // namespace tavik_quil::app
