// App::scene_unloaded: nothing of an unloaded scene stays behind: every kind of
// level contents (app/level_contents.cpp) drops its part, sounds stopped, and
// the menu's level lists are built again.
#include "app/app.hpp"

namespace tavik_quil::app {

void App::scene_unloaded(tavik::Engine& /*engine*/, std::uint32_t scene_id) {
    for (LevelContents* contents : level_contents()) contents->scene_unloaded(scene_id);
    // The visit's weapons and shots on it went with it.
    if (screens.visit) screens.visit->weapons.scene_unloaded(scene_id);
    // The menu's level lists no longer offer it as loaded.
    if (screens.frontend) screens.frontend->scenes_changed = true;
}

}  // namespace tavik_quil::app
