/*
 * Keeps the one running championship in flow.screens.cup and moves it from race to race. begin
 * puts a new Cup there, start_race turns its current track into a race request, and apply_actions
 * carries out the lists the cup hands back, which may start another race or end the championship.
 * A finished cup, a given up one and a missing track all leave through end, which empties
 * screens.cup. A caller that goes on after start_race or apply_actions therefore has to look at
 * the optional again.
 */
#include "app/championship.hpp"

#include <fmt/format.h>

#include "app/flow.hpp"
#include "app/level_state.hpp"
#include "app/race_menu_frame.hpp"
#include "app/save_keeper.hpp"
#include "app/screen.hpp"
#include "app/front_end.hpp"
#include "app/game_sounds.hpp"
#include "app/level_request.hpp"
#include "helper/console_log.hpp"
#include "interface/engine.hpp"
#include "race/random.hpp"
#include "save/save_data.hpp"

namespace tavik_quil::cup {

namespace {

constexpr std::string_view game_log_target = "tavik_quil";
constexpr std::uint64_t cup_race_cars = 8;

// Changes only the ASCII letters a to z, whatever the locale; digits, signs and other bytes stay,
// so "oval-2b" becomes "OVAL-2B".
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

void begin(app::Flow flow, tavik::Engine& engine, const menu::action::StartChampionship& start) {
    // A named empty list, so that the reference below has something to bind to without a front end
    // and the front end's cars are not copied.
    const std::vector<menu::CarInfo> none;
    const std::vector<menu::CarInfo>& converted = flow.screens.frontend ? flow.screens.frontend->cars : none;
    flow.screens.cup = Cup::start(start.cup, start.car, start.name, start.settings, converted, random::fresh_seed());
    // The results screens belong to this championship and read the front end's assets.
    flow.screens.cup_results.reset();
    // Without a front end the results stay empty, and results_shown then answers false for the
    // whole championship.
    if (flow.screens.frontend) flow.screens.cup_results.emplace(flow.screens.frontend->asset_folder);
    start_race(flow, engine);
}

void start_race(app::Flow flow, tavik::Engine& engine) {
    if (!flow.screens.cup) return;
    const Cup& cup = *flow.screens.cup;
    const std::string scene_name = cup.track_scene_name();
    const std::optional<tavik::SceneInfo> scene = engine.find_scene(scene_name);
    if (!scene) {
        tavik::log_warning(game_log_target, "championship: no scene '{}' in the project - convert that track",
                           scene_name);
        // end moves the cup out of the screens, so the reference `cup` must not be read after this
        // call.
        end(flow, engine, std::nullopt, {"TRACK MISSING", "CONVERT " + upper_case(scene_name)});
        return;
    }
    app::RaceRequest request;
    request.scene_id = scene->id;
    request.car = cup.car;
    request.player_name = cup.name;
    request.settings = cup.settings;
    // The cup's settings are a copy here: the field size, the laps and the practice flag are
    // overridden for this request alone, and the cup keeps its own.
    request.settings.cars = cup_race_cars;
    request.settings.laps = cup.race_laps();
    request.settings.practice = false;
    // Starting the request leaves the race before, its music with it.
    app::start_request(flow, engine, std::move(request));
}

void end(app::Flow flow, tavik::Engine& engine, std::optional<std::size_t> place, std::vector<std::string> lines) {
    app::Screens& screens = flow.screens;
    if (!screens.cup) return;
    // The cup is taken out before back_to_menu runs, so the change of screen already sees no
    // championship; the local copy still serves the log line and the podium.
    const Cup cup = std::move(*screens.cup);
    screens.cup.reset();
    screens.cup_results.reset();
    // insert reports true only for a cup not yet in the set, and the && keeps other places from
    // inserting at all. Place 1 in a cup won before gives false, so nothing is stored again.
    const bool newly_won = place == 1u && flow.save.cups_won.insert(cup.cup).second;
    if (newly_won) app::save_keeper(flow).store();
    tavik::log_info(game_log_target, "championship: {} over, place {}", cup.title, place_text(place));
    app::back_to_menu(flow, engine);
    if (!screens.frontend) return;
    app::Frontend& front = *screens.frontend;
    // Follows back_to_menu, so this music replaces whatever plays by then. Place 3 passes 1 to
    // Music::start, place 4 passes 0.
    if (place) {
        app::stop_music(flow.level.music);
        flow.level.music = objects::Music::start(engine, front.asset_folder, *place < 4 ? 1 : 0);
    }
    if (!lines.empty()) front.menu.message = std::move(lines);
    // Every placed finish goes on to the podium, place 4 and below too; without a place the menu
    // stays up with its notice.
    if (!place) return;
    podium::PodiumStart podium{front.scene_id, front.asset_folder, cup.car, {}, *place, cup.cup, newly_won,
                               random::fresh_seed()};
    for (auto& [car, name] : cup.table_names(3)) podium.finishers.push_back({std::move(car), std::move(name)});
    app::enter_podium(flow, engine, std::move(podium));
}

void apply_actions(app::Flow flow, tavik::Engine& engine, const std::vector<CupAction>& actions) {
    for (const CupAction& action : actions) {
        if (const auto* sound = std::get_if<action::Sound>(&action)) {
            app::play_sound(engine, sound->name, {sound->value}, 1.0f);
        } else if (std::holds_alternative<action::StartRace>(action)) {
            start_race(flow, engine);
            if (!flow.screens.cup) return;  // its track was missing: it ended
        } else {
            // Whatever is neither Sound nor StartRace is taken for End, and std::get throws on any
            // other kind, so a new kind of action needs its own branch above.
            end(flow, engine, std::get<action::End>(action).position, {});
            return;
        }
    }
}

void carry_out_choice(app::Flow flow, tavik::Engine& engine, menu::RaceMenuChoice choice) {
    switch (choice) {
        case menu::RaceMenuChoice::MainMenu: end(flow, engine, std::nullopt, {}); return;
        case menu::RaceMenuChoice::GiveUpTry:
            // The cup decides what giving up the try leads to; its answer runs through the same
            // action list as a recorded race.
            if (flow.screens.cup) apply_actions(flow, engine, flow.screens.cup->restart_race());
            return;
        case menu::RaceMenuChoice::Resume:
        case menu::RaceMenuChoice::Restart:
        case menu::RaceMenuChoice::NextTrack: app::carry_out_race_choice(flow, engine, choice); return;
    }
}

bool results_due(const app::Flow& flow) { return flow.screens.cup && flow.screens.cup->state != CupState::Racing; }

bool results_shown(app::Screen screen, const std::optional<Cup>& cup, const std::optional<CupScreen>& results) {
    return screen == app::Screen::CupResults && cup && cup->state != CupState::Racing && results.has_value();
}

}  // namespace tavik_quil::cup
