// The level objects' frame steps: the animated textures, the pianos and the
// throwers stand still while the game is paused; the car lights follow the
// cars whenever they move.
#include "app/app.hpp"
#include "app/frame.hpp"
#include "level/level_scan.hpp"
#include "interface/engine.hpp"

namespace tavik_quil::app {

namespace {

[[maybe_unused]] const bool texture_animation_step = register_frame_step(
    {FrameSlot::TexAnim, PauseRule::SkippedWhenPaused, "texture animation",
     [](FrameContext& frame) { frame.app.tex_anim.update(frame.dt); }});

// The cars of the piano's scene play it while the scene is active.
void play_pianos(FrameContext& frame) {
    for (objects::Piano& piano : frame.app.pianos) {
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

[[maybe_unused]] const bool piano_step =
    register_frame_step({FrameSlot::Pianos, PauseRule::SkippedWhenPaused, "pianos", play_pianos});

[[maybe_unused]] const bool throwers_step = register_frame_step(
    {FrameSlot::Throwers, PauseRule::SkippedWhenPaused, "throwers",
     [](FrameContext& frame) { frame.app.throwers.update(frame.engine); }});

[[maybe_unused]] const bool car_lights_step =
    register_frame_step({FrameSlot::CarLights, PauseRule::Frozen, "car lights",
                         [](FrameContext& frame) { frame.app.car_lights.update(frame.engine); }});

}  // namespace

}  // namespace tavik_quil::app
