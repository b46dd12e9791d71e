// The one list of what a loaded scene holds for the game. App::scene_loaded,
// App::scene_unloaded and App::stop walk it from the top; a new kind of level
// contents implements LevelContents in its own files and takes its place here.
#include "app/app.hpp"

namespace tavik_quil::app {

std::array<LevelContents*, 16> App::level_contents() {
    // No kind reads another's set-up, save the animated objects, which make
    // the object sounds' entries; the order is the one the hooks kept before.
    return {&level_music_, &ambient,   &animated,   &object_sounds, &lasers,     &tex_anim,
            &conveyors,    &level_pianos_, &throwers, &car_lights, &weather,    &emitters,
            &particles,    &level_cars_, &car_sounds, &race_weapons_};
}

}  // namespace tavik_quil::app
