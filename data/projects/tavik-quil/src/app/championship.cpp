#include "app/championship.hpp"

#include <fmt/format.h>

#include "app/app.hpp"
#include "app/screen.hpp"
#include "app/race_menu_frame.hpp"
#include "app/screens.hpp"
#include "helper/console_log.hpp"
#include "interface/engine.hpp"
#include "race/random.hpp"
#include "save/document.hpp"

namespace tavik_quil::cup {

namespace {

constexpr std::string_view game_log_target = "tavik_quil";
constexpr std::uint64_t cup_race_cars = 8;

std::string upper_case(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

// "None", or "Some(3)".
std::string place_text(std::optional<std::size_t> place) {
    return place ? fmt::format("Some({})", *place) : std::string("None");
}

}  // namespace

void begin(app::App& app, tavik::Engine& engine, const menu::action::StartChampionship& start) {
    const std::vector<menu::CarInfo> none;
    const std::vector<menu::CarInfo>& converted = app.frontend ? app.frontend->cars : none;
    app.cup = Cup::start(start.cup, start.car, start.name, start.settings, converted, random::fresh_seed());
    // The results screens belong to this championship and read the front end's assets.
    app.cup_results.reset();
    if (app.frontend) app.cup_results.emplace(app.frontend->asset_folder);
    start_race(app, engine);
}

void start_race(app::App& app, tavik::Engine& engine) {
    if (!app.cup) return;
    const Cup& cup = *app.cup;
    const std::string scene_name = cup.track_scene_name();
    const std::optional<tavik::SceneInfo> scene = engine.find_scene(scene_name);
    if (!scene) {
        tavik::log_warning(game_log_target, "championship: no scene '{}' in the project - convert that track",
                           scene_name);
        end(app, engine, std::nullopt, {"TRACK MISSING", "CONVERT " + upper_case(scene_name)});
        return;
    }
    app::RaceRequest request;
    request.scene_id = scene->id;
    request.car = cup.car;
    request.player_name = cup.name;
    request.settings = cup.settings;
    request.settings.cars = cup_race_cars;
    request.settings.laps = cup.race_laps();
    request.settings.practice = false;
    // Starting the request leaves the race before, its music with it.
    app::start_request(app, engine, std::move(request));
}

void end(app::App& app, tavik::Engine& engine, std::optional<std::size_t> place, std::vector<std::string> lines) {
    if (!app.cup) return;
    const Cup cup = std::move(*app.cup);
    app.cup.reset();
    app.cup_results.reset();
    const bool newly_won = place == 1u && app.save.cups_won.insert(cup.cup).second;
    if (newly_won) {
        save::store(app.save, app.app_name);
        if (app.frontend) app.frontend->menu.save = app.save;
    }
    tavik::log_info(game_log_target, "championship: {} over, place {}", cup.title, place_text(place));
    app::back_to_menu(app, engine);
    if (!app.frontend) return;
    if (place) {
        app::stop_music(app.level.music);
        app.level.music = objects::Music::start(engine, app.frontend->asset_folder, *place < 4 ? 1 : 0);
    }
    if (!lines.empty()) app.frontend->menu.message = std::move(lines);
    if (!place) return;
    podium::PodiumStart podium{app.frontend->scene_id, app.frontend->asset_folder, cup.car, {}, *place, cup.cup,
                               newly_won, random::fresh_seed()};
    for (auto& [car, name] : cup.table_names(3)) podium.finishers.push_back({std::move(car), std::move(name)});
    app.podium = podium::Podium::start(std::move(podium));
    if (app.podium) app::change_screen(app, engine, app::Screen::Podium);
}

void apply_actions(app::App& app, tavik::Engine& engine, const std::vector<CupAction>& actions) {
    for (const CupAction& action : actions) {
        if (const auto* sound = std::get_if<action::Sound>(&action)) {
            app::play_sound(engine, sound->name, {sound->value}, 1.0f);
        } else if (std::holds_alternative<action::StartRace>(action)) {
            start_race(app, engine);
            if (!app.cup) return;  // its track was missing: it ended
        } else {
            end(app, engine, std::get<action::End>(action).position, {});
            return;
        }
    }
}

void carry_out_choice(app::App& app, tavik::Engine& engine, menu::RaceMenuChoice choice) {
    switch (choice) {
        case menu::RaceMenuChoice::MainMenu: end(app, engine, std::nullopt, {}); return;
        case menu::RaceMenuChoice::GiveUpTry:
            if (app.cup) apply_actions(app, engine, app.cup->restart_race());
            return;
        case menu::RaceMenuChoice::Resume:
        case menu::RaceMenuChoice::Restart:
        case menu::RaceMenuChoice::NextTrack: app::carry_out_race_choice(app, engine, choice); return;
    }
}

bool results_due(const app::App& app) { return app.cup && app.cup->state != CupState::Racing; }

bool results_shown(app::Screen screen, const std::optional<Cup>& cup, const std::optional<CupScreen>& results) {
    return screen == app::Screen::CupResults && cup && cup->state != CupState::Racing && results.has_value();
}

}  // namespace tavik_quil::cup
