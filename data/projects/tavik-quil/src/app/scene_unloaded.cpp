// App::scene_unloaded: nothing of an unloaded scene stays behind: its ambient
// entries, animated objects, lasers and prop sounds go, their sounds stopped,
// its animated textures, belts, piano, emitter entries and particle record,
// its shots and its pickups, the car roster made of it and its car sounds;
// the menu's level lists are built again.
#include "app/app.hpp"

namespace tavik_quil::app {

void App::scene_unloaded(tavik::Engine& /*engine*/, std::uint32_t scene_id) {
    ambient.scene_unloaded(scene_id);
    animated.scene_unloaded(scene_id);
    lasers.scene_unloaded(scene_id);
    tex_anim.scene_unloaded(scene_id);
    conveyors.scene_unloaded(scene_id);
    throwers.scene_unloaded(scene_id);
    car_lights.scene_unloaded(scene_id);
    weather.scene_unloaded(scene_id);
    std::erase_if(pianos, [&](const objects::Piano& piano) { return piano.scene_id == scene_id; });
    object_sounds.remove_node(scene_id);
    emitters.scene_unloaded(scene_id);
    particles.scene_unloaded(scene_id);
    // The shots' nodes and the pickups went with the scene.
    if (shots && shots->scene_id == scene_id) shots.reset();
    if (weapons && weapons->scene_id == scene_id) weapons.reset();
    if (car_roster && car_roster->scene_id == scene_id) car_roster.reset();
    car_sounds.scene_unloaded(scene_id);
    // The menu's level lists no longer offer it as loaded.
    if (frontend) frontend->scenes_changed = true;
}

}  // namespace tavik_quil::app
