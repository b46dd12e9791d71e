#include "app/frame_level_objects.hpp"

#include "app/app.hpp"
#include "app/frame.hpp"
#include "level/level_scan.hpp"
#include "interface/engine.hpp"

namespace tavik_quil::app {

void texture_animation_step(App& app, FrameContext& frame) { app.tex_anim.update(frame.dt); }

void pianos_step(App& app, FrameContext& frame) {
    for (objects::Piano& piano : app.pianos) {
        std::vector<tavik::NodeItem> nodes;
        {
            auto access = frame.engine.scene(piano.scene_id);
            if (!access || !(*access)->active) continue;
            walk_nodes((*access)->nodes, [&](const tavik::NodeItem& node) { collect_car_nodes(node, nodes); });
        }
        std::vector<glm::vec3> cars;
        for (const tavik::NodeItem& car : nodes) cars.emplace_back(car.read()->world_transform()[3]);
        piano.update(cars);
    }
}

void throwers_step(App& app, FrameContext& frame) { app.throwers.update(frame.engine); }

void car_lights_step(App& app, FrameContext& frame) { app.car_lights.update(frame.engine); }

}  // namespace tavik_quil::app
