/*
 * Runs one frame of the menus and carries out what the player chose in them. front_end_step lets
 * the loading screen have the frame first; otherwise menu_frame gathers input, updates the menu,
 * stores changed settings, moves the front-end scene and its camera, and last hands the menu's
 * actions to dispatch_menu_actions. That turns them into sounds, a quit, a RaceRequest or a
 * championship. The level lists and the unplayable modes are kept in the Frontend and its menu,
 * and are rebuilt only when scenes_changed is set.
 */
#include "app/frontend_frame.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

#include "app/championship.hpp"
#include "app/flow.hpp"
#include "app/frame.hpp"
#include "app/plain_race.hpp"
#include "app/save_keeper.hpp"
#include "app/front_end.hpp"
#include "app/level_request.hpp"
#include "app/game_sounds.hpp"
#include "content/special_cars.hpp"
#include "core/legacy_content.hpp"
#include "helper/ascii.hpp"
#include "helper/console_log.hpp"
#include "interface/engine.hpp"
#include "menu/frontend_view.hpp"
#include "menu/level_list.hpp"
#include "menu/name_entry.hpp"
#include "menu/save_exchange.hpp"
#include "race/pad.hpp"
#include "race/track_data.hpp"
#include "save/save_data.hpp"

namespace tavik_quil::app {

namespace {

constexpr std::string_view log_target = "tavik_quil";

// The project scenes the menu's test and showroom actions open.
constexpr std::string_view stunt_scene = dravon_converter::legacy_content::stunt_level;
constexpr std::string_view showroom_scene = "cars";
constexpr std::string_view physics_test_scene = dravon_converter::legacy_content::physics_test_scene;

// Ignores case, and the first scene listed under the name wins.
std::optional<std::uint32_t> scene_named(const tavik::Engine& engine, std::string_view name) {
    for (const tavik::SceneInfo& info : engine.scenes()) {
        if (tavik::ascii::equals_ignoring_case(info.name, name)) return info.id;
    }
    return std::nullopt;
}

// Listed by the project and converted: loaded, or its file is there.
bool scene_converted(const tavik::Engine& engine, std::string_view name) {
    for (const tavik::SceneInfo& info : engine.scenes()) {
        if (!tavik::ascii::equals_ignoring_case(info.name, name)) continue;
        // The first scene of that name decides. One that is loading counts as converted too; only
        // a NotLoaded one is asked for its file.
        return info.load_state != tavik::Scene::NotLoaded || track::has_scene_file(info.file_path);
    }
    return false;
}

// The race kinds the converted files give nothing to play, with what the menu says of each.
std::map<menu::GameMode, std::vector<std::string>> unplayable_modes(const tavik::Engine& engine,
                                                                    const Frontend& front) {
    std::map<menu::GameMode, std::vector<std::string>> unplayable;
    const auto missing = [&](menu::GameMode mode, std::string_view what) {
        // Two lines for the menu, the mode's name and the reason, such as "No battle arena was
        // converted".
        unplayable[mode] = {std::string(menu::game_mode_name(mode)), fmt::format("No {} was converted", what)};
    };
    const bool wind_up_car = std::any_of(front.cars.begin(), front.cars.end(), [](const menu::CarInfo& car) {
        return car.folder == content::clockwork_car_folder;
    });
    if (!wind_up_car) missing(menu::GameMode::Clockwork, "wind-up car");
    // Reads the list built for the menu, so the arenas must be rebuilt before this is called, as
    // menu_frame does.
    if (front.arenas.empty()) missing(menu::GameMode::BattleTag, "battle arena");
    if (!scene_converted(engine, stunt_scene)) missing(menu::GameMode::Stunts, "stunt level");
    if (!scene_converted(engine, showroom_scene)) missing(menu::GameMode::CarShowroom, "car showroom");
    if (!scene_converted(engine, powerup_test_scene)) missing(menu::GameMode::PowerUpTest, "power-up test level");
    if (!scene_converted(engine, physics_test_scene)) missing(menu::GameMode::PhysicsTest, "physics test level");
    return unplayable;
}

// A free run of the named scene; none (logged with `missing`) when the project lacks it.
std::optional<RaceRequest> run_request(const tavik::Engine& engine, std::string_view scene, std::string car,
                                       std::string name, std::string_view missing) {
    const auto id = scene_named(engine, scene);
    if (!id) {
        tavik::log_warning(log_target, "menu: no {} scene in the project - {}", scene, missing);
        return std::nullopt;
    }
    // The fields not set here keep their defaults. Callers that want something other than a free
    // run, such as the showroom, switch free_run off on the result.
    RaceRequest request;
    request.scene_id = *id;
    request.car = std::move(car);
    request.player_name = std::move(name);
    request.free_run = true;
    return request;
}

// Carries over the menu's own settings and split-screen players, and leaves free_run, free_drive
// and showroom at their defaults, unlike run_request.
RaceRequest race_request(const menu::action::StartRace& start) {
    RaceRequest request;
    request.car = start.car;
    request.player_name = start.name;
    for (const menu::SplitPlayer& player : start.players)
        request.players.push_back({player.name, player.car, player.device});
    request.settings = start.settings;
    request.scene_id = start.scene;
    return request;
}

}  // namespace

void front_end_step(Flow flow, FrameContext& frame) {
    const pad::MenuControls& controls = flow.pads.any;
    // The key that left the loading screen is not the menu's too.
    if (loading_frame(flow, frame.engine, controls[pad::Control::Pause] || controls[pad::Control::Back])) return;
    menu_frame(flow, frame.engine, frame.dt);
}

// The Pause control becomes the menu's escape, apart from Back, so a page can tell the two. The
// typed text is moved in, not copied.
menu::MenuInput menu_input(const pad::MenuControls& controls, std::string typed) {
    menu::MenuInput input;
    input.up = controls[pad::Control::Up];
    input.down = controls[pad::Control::Down];
    input.left = controls[pad::Control::Left];
    input.right = controls[pad::Control::Right];
    input.confirm = controls[pad::Control::Confirm];
    input.back = controls[pad::Control::Back];
    input.escape = controls[pad::Control::Pause];
    input.confirm2 = controls[pad::Control::SecondConfirm];
    input.typed = std::move(typed);
    return input;
}

// Goes through all actions first and only collects what is to be started. Sounds and a quit act at
// once; of several race requests the last one that found its scene stands, since a failed lookup
// leaves the earlier request alone.
void dispatch_menu_actions(Flow flow, tavik::Engine& engine, std::vector<menu::MenuAction> actions) {
    std::optional<RaceRequest> request;
    std::optional<menu::action::StartChampionship> championship;
    for (menu::MenuAction& action : actions) {
        std::visit(
            [&](auto& a) {
                using A = std::decay_t<decltype(a)>;
                if constexpr (std::is_same_v<A, menu::action::StartRace>) {
                    request = race_request(a);
                } else if constexpr (std::is_same_v<A, menu::action::StartStunts>) {
                    if (auto r = run_request(engine, stunt_scene, a.car, a.name, "convert the stunt level")) {
                        request = std::move(r);
                    }
                } else if constexpr (std::is_same_v<A, menu::action::PowerUpTest>) {
                    if (auto r = run_request(engine, powerup_test_scene, a.car, a.name,
                                             "re-convert the legacy front-end assets")) {
                        // The playground: its roaming bots about the player's car, no laps.
                        r->free_run = false;
                        // The settings are made from the saved ones, as the action brings only a
                        // car and a name.
                        r->settings = plain_race_settings(powerup_test_scene, flow.save.settings);
                        request = std::move(r);
                    }
                } else if constexpr (std::is_same_v<A, menu::action::PhysicsTest>) {
                    if (auto r = run_request(engine, physics_test_scene, a.car, a.name, "re-convert")) {
                        // Its physics objects are there to be driven into; it has no stars.
                        r->free_drive = true;
                        request = std::move(r);
                    }
                } else if constexpr (std::is_same_v<A, menu::action::CarShowroom>) {
                    if (auto r = run_request(engine, showroom_scene, {}, {}, "convert the cars")) {
                        r->free_run = false;
                        r->showroom = true;
                        request = std::move(r);
                    }
                } else if constexpr (std::is_same_v<A, menu::action::PlaySound>) {
                    // The menu's figure is the speed the sound plays at.
                    play_sound(engine, a.sound, {a.volume}, 1.0f);
                } else if constexpr (std::is_same_v<A, menu::action::Quit>) {
                    engine.request_quit();
                } else if constexpr (std::is_same_v<A, menu::action::StartChampionship>) {
                    // The actions were passed by value and are visited by reference, so this one
                    // can be emptied.
                    championship = std::move(a);
                }
            },
            action);
    }
    // Starting waits until the loop is over, so a sound queued after the start action is still
    // played.
    if (request) start_request(flow, engine, std::move(*request));
    if (championship) cup::begin(flow, engine, *championship);
}

// The podium counts as well, though menu_frame itself runs only on the Menus screen.
bool menu_shown(Screen screen) { return screen == Screen::Menus || screen == Screen::Podium; }

// The order matters: the lists are rebuilt before the update that reads them, the save and the
// view follow the update's result, and the actions come last because they can leave the menus.
void menu_frame(Flow flow, tavik::Engine& engine, float dt) {
    Screens& screens = flow.screens;
    if (screens.current != Screen::Menus || !screens.frontend) return;
    Frontend& front = *screens.frontend;
    menu::Menu& menu = front.menu;

    std::vector<std::uint64_t> gamepads;
    std::string typed;
    {
        // The input access is held only in this block; the gamepad ids and the typed text are
        // copied out for use after it.
        auto input = engine.input();
        for (const auto& [id, gamepad] : input->gamepads) {
            if (gamepad.connected) gamepads.push_back(id);
        }
        typed = menu::name_keys(input->keyboard);
    }
    menu.gamepads = gamepads;

    pad::MenuControls controls = flow.pads.any;
    // In split screen each player picks a name and car in turn, so on these pages only the current
    // slot's device is heard. On the other pages any device may steer.
    const bool player_pages = menu.page == menu::MenuPage::EnterName || menu.page == menu::MenuPage::SelectCar ||
                              menu.page == menu::MenuPage::CarChosen;
    if (menu.split && player_pages && menu.current_slot < menu.split_setup.slots.size()) {
        const auto& device = menu.split_setup.slots[menu.current_slot].device;
        if (device && std::holds_alternative<pad::Gamepad>(*device)) {
            // A gamepad that yields no controls counts as nothing pressed, so no other device can
            // choose for that player.
            controls = pad::device_controls(flow.pads, *device).value_or(pad::MenuControls{});
        } else {
            // Used for a keyboard slot and also for a slot that has no device yet.
            controls = flow.pads.keyboard;
        }
    }

    // Reads the flag and clears it in one step. It starts as true, so the first menu frame builds
    // the lists, and later frames skip the scan until it is set again.
    if (std::exchange(front.scenes_changed, false)) {
        menu::LevelLists levels = menu::collect_levels(engine, front.scene_id);
        front.tracks = menu::build_track_list(std::move(levels.tracks));
        front.arenas = menu::build_arena_list(std::move(levels.arenas));
        // Must come after the arenas are rebuilt, since an empty arena list marks battle tag as
        // unplayable.
        menu.unplayable = unplayable_modes(engine, front);
    }
    // Taken once before the update and used again for the view, so both work on the same list even
    // if the update changes the mode.
    const bool arenas = menu.offers_arenas();
    menu.update(menu_input(controls, std::move(typed)), front.cars, arenas ? front.arenas : front.tracks, dt);

    // Written only when apply_to_save returns true, not in every frame.
    if (menu::apply_to_save(menu, flow.save)) save_keeper(flow).store();
    const std::vector<menu::LevelEntry>& offered = arenas ? front.arenas : front.tracks;
    const menu::FrontendView view = menu::frontend_view(menu, front.cars, offered);
    // A shot past the last station falls back to the last one: 30 gives station 23.
    const CameraStation station = front_end_camera(view.shot);
    menu::update_scene(front.scene, engine, view, station.eye, station.look, dt, front.asset_folder);

    // Set in each frame, so switching the counter off clears the old figure.
    menu.corner_text = menu.video.show_fps ? fmt::format("{} fps", engine.frames_per_second()) : std::string();

    // The list is taken out of the menu first, because an action can start a race and change the
    // front end while the list is being walked. The clear makes sure the menu's list is empty, so
    // no action runs again in the next frame.
    std::vector<menu::MenuAction> actions = std::move(menu.actions);
    menu.actions.clear();
    dispatch_menu_actions(flow, engine, std::move(actions));
}

}  // namespace tavik_quil::app
