// App::scene_unloaded: nothing of an unloaded scene stays behind: its ambient
// entries, animated objects, lasers and prop sounds go, their sounds stopped,
// its emitter entries and particle record, and the car roster made of it.
#include "app/app.hpp"

namespace tavik_quil::app {

void App::scene_unloaded(tavik::Engine& /*engine*/, std::uint32_t scene_id) {
    ambient.scene_unloaded(scene_id);
    animated.scene_unloaded(scene_id);
    lasers.scene_unloaded(scene_id);
    object_sounds.remove_node(scene_id);
    emitters.scene_unloaded(scene_id);
    particles.scene_unloaded(scene_id);
    if (car_roster && car_roster->scene_id == scene_id) car_roster.reset();
}

}  // namespace tavik_quil::app
