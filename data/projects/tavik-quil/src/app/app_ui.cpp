// App::ui: the menu page over the front-end scene while the menus run, and
// the race summary while the scene of a started race loads.
#include <algorithm>
#include <array>

#include "app/app.hpp"
#include "app/menu_overlay.hpp"
#include "hud/overlay2d.hpp"
#include "interface/engine.hpp"
#include "menu/menu_draw.hpp"
#include "menu/race_summary.hpp"

namespace tavik_quil::app {

namespace {

constexpr std::string_view loading_hint = "Loading the level - please wait";

void draw_race_summary(tavik::Engine& engine, Frontend& front, menu::MenuCanvas& canvas) {
    const RaceRequest& request = *front.race_request;
    const bool arenas = request.settings.battle;
    const menu::SummaryStart start{.mode = front.menu.mode,
                                   .settings = request.settings,
                                   .scene = request.scene_id,
                                   .car = request.car,
                                   .players = std::max<std::uint64_t>(request.players.size(), 1)};
    const menu::RaceSummary summary =
        menu::race_summary(start, arenas ? front.arenas : front.tracks, front.cars, front.menu.save);
    const float loaded = engine.load_progress(request.scene_id).value_or(0.0f);
    menu::draw_mode_page(canvas, summary, loaded, loading_hint);
}

}  // namespace

void App::ui(tavik::Engine& engine, tavik::GuiArea& /*root*/) {
    if (!frontend || race) return;
    Frontend& front = *frontend;
    // The level runs' text screens show it too.
    front.menu.version_text = version_text(engine);
    if (level_run) return;
    if (podium && !front.race_request) {
        podium->draw(engine);
        return;
    }
    std::optional<Overlay2d> overlay = menu_overlay(engine, front);
    if (!overlay) return;
    menu::MenuCanvas canvas = menu_canvas(*overlay, front);
    if (front.race_request) {
        draw_race_summary(engine, front, canvas);
        // The rows' text lies over the pictures.
        constexpr std::array<std::size_t, menu::menu_picture_count> pictures_first{3, 2, 1, 0};
        std::move(*overlay).paint(engine.overlay(), pictures_first);
        return;
    }
    menu::draw_menu(canvas, front.menu, front.cars, front.menu.offers_arenas() ? front.arenas : front.tracks);
    std::move(*overlay).paint_all(engine.overlay());
}

}  // namespace tavik_quil::app
