// App::ui, by screen: the menu page over the front-end scene on the menus, the
// race summary while the scene of a started race loads, the text screens of
// the showroom and the star hunt, the podium, and the in-race menu over any
// of them. The setup, the HUD and the championship's results draw in their
// frame steps.
#include <algorithm>
#include <array>
#include <memory>
#include <span>

#include "app/app.hpp"
#include "app/menu_overlay.hpp"
#include "app/text_screens.hpp"
#include "hud/overlay2d.hpp"
#include "interface/engine.hpp"
#include "menu/menu_draw.hpp"
#include "menu/race_summary.hpp"

namespace tavik_quil::app {

namespace {

constexpr std::string_view loading_hint = "Loading the level - please wait   Esc: back";

void draw_race_summary(const std::optional<cup::Cup>& cup, tavik::Engine& engine, Frontend& front,
                       menu::MenuCanvas& canvas) {
    const RaceRequest& request = *front.race_request;
    const bool arenas = request.settings.battle;
    menu::SummaryStart start{.mode = front.menu.mode,
                                   .settings = request.settings,
                                   .scene = request.scene_id,
                                   .car = request.car,
                                   .players = std::max<std::uint64_t>(request.players.size(), 1),
                                   .stage = std::nullopt};
    if (cup) start.stage = std::pair<std::uint64_t, std::uint64_t>{cup->race + 1, cup->race_count()};
    const menu::RaceSummary summary =
        menu::race_summary(start, arenas ? front.arenas : front.tracks, front.cars, front.menu.save);
    const float loaded = engine.load_progress(request.scene_id).value_or(0.0f);
    menu::draw_mode_page(canvas, summary, loaded, loading_hint);
}

// The showroom's or the star hunt's text screen over the run.
void draw_level_run(const LevelRun& run, bool menu_open, const std::optional<cars::CarRoster>& roster,
                    tavik::Engine& engine, Frontend& front) {
    if (run.is_showroom) {
        const std::optional<std::string> car = roster ? cars::display_name(*roster) : std::nullopt;
        draw_showroom_screen(engine, front, {car, menu_open, run.timer > 0.0f});
    } else if (run.stars) {
        // One found flag per star, in a block a span can view (a vector of bool is none).
        const std::size_t count = run.stars->size();
        const std::unique_ptr<bool[]> found = std::make_unique<bool[]>(count);
        for (std::size_t i = 0; i < count; ++i) found[i] = (*run.stars)[i].found;
        draw_stars_screen(engine, front, {std::span<const bool>(found.get(), count), menu_open});
    }
}

// The menus, or the race summary while the requested level loads.
void draw_menus(const std::optional<cup::Cup>& cup, tavik::Engine& engine, Frontend& front, bool loading) {
    std::optional<Overlay2d> overlay = menu_overlay(engine, front);
    if (!overlay) return;
    menu::MenuCanvas canvas = menu_canvas(*overlay, front);
    if (loading) {
        draw_race_summary(cup, engine, front, canvas);
        // The rows' text lies over the pictures.
        constexpr std::array<std::size_t, menu::menu_picture_count> pictures_first{3, 2, 1, 0};
        std::move(*overlay).paint(engine.overlay(), pictures_first);
        return;
    }
    menu::draw_menu(canvas, front.menu, front.cars, front.menu.offers_arenas() ? front.arenas : front.tracks);
    std::move(*overlay).paint_all(engine.overlay());
}

void draw_race_menu(menu::RaceMenu& race_menu, tavik::Engine& engine) {
    race_menu.load_font(engine);
    if (!race_menu.font) return;
    Overlay2d overlay = Overlay2d::fitted({{0.0f, 0.0f}, engine.screen_size()}, {race_menu.font->overlay_texture()});
    race_menu.draw(overlay);
    std::move(overlay).paint_all(engine.overlay());
}

}  // namespace

void App::ui(tavik::Engine& engine, tavik::GuiArea& /*root*/) {
    if (screens.frontend) {
        Frontend& front = *screens.frontend;
        // The level runs' text screens show it too.
        front.menu.version_text = version_text(engine);
        switch (screens.current) {
            case Screen::Menus: draw_menus(screens.cup, engine, front, false); break;
            // Once its level is set up the race's own screens draw.
            case Screen::Loading:
                if (front.race_request) draw_menus(screens.cup, engine, front, true);
                break;
            case Screen::LevelRun:
                if (screens.level_run())
                    draw_level_run(*screens.level_run(), screens.race_menu().has_value(), level.car_roster, engine,
                                   front);
                break;
            case Screen::Podium:
                if (screens.podium) screens.podium->draw(engine);
                break;
            case Screen::None:
            case Screen::FirstRunSetup:
            case Screen::Race:
            case Screen::CupResults: break;
        }
    }
    if (screens.visit && screens.visit->race_menu) draw_race_menu(*screens.visit->race_menu, engine);
}

}  // namespace tavik_quil::app
