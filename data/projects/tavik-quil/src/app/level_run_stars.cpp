// The star hunt of a level run: stars the run's car reaches are found, and
// the save keeps which places of the list were found and the best count.
#include <algorithm>

#include <glm/geometric.hpp>

#include "app/app.hpp"
#include "app/level_run_frame.hpp"
#include "app/screens.hpp"
#include "interface/engine.hpp"
#include "save/document.hpp"

namespace tavik_quil::app {

namespace {

constexpr float reach = 1.2f;  // metres from the car to a star it takes

}  // namespace

void collect_stunt_stars(App& app, tavik::Engine& engine) {
    if (!app.level_run || !app.level_run->stars || app.level_run->is_showroom) return;
    LevelRun& run = *app.level_run;
    const std::optional<glm::vec3> car = world_position(level_run_car(engine, run));
    if (!car) return;
    bool any = false;
    for (std::size_t i = 0; i < run.stars->size(); ++i) {
        Star& star = (*run.stars)[i];
        if (star.found) continue;
        const std::optional<glm::vec3> at = world_position(star.node);
        if (!at || glm::distance(*at, *car) >= reach) continue;
        star.found = true;
        star.node.write()->settings.visible = false;
        app.save.stunt_found.insert(i);
        any = true;
    }
    if (!any) return;
    play_sound(engine, "pickup", {1.0f}, 1.0f);
    app.save.stunt_stars = std::max<std::uint32_t>(app.save.stunt_stars, static_cast<std::uint32_t>(app.save.stunt_found.size()));
    save::store(app.save, app.app_name);
    if (app.frontend) app.frontend->menu.save = app.save;
}

}  // namespace tavik_quil::app
