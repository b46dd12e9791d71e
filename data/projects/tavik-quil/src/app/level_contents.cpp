// The one list of what a loaded scene holds for the game. App::scene_loaded,
// App::scene_unloaded and App::stop walk it from the top; a new kind of level
// contents implements LevelContents in its own files and takes its place here.
#include "app/app.hpp"

namespace tavik_quil::app {

std::array<LevelContents*, 15> App::level_contents() {
    // No kind reads another's set-up, save the animated objects, which make
    // the object sounds' entries; the order is the one the hooks kept before.
    return {&level.level_music, &level.ambient,    &level.animated,   &level.object_sounds,
            &level.lasers,      &level.tex_anim,   &level.conveyors,  &level.level_pianos,
            &level.throwers,    &level.car_lights, &level.weather,    &level.emitters,
            &level.particles,   &level.level_cars, &level.car_sounds};
}

}  // namespace tavik_quil::app
