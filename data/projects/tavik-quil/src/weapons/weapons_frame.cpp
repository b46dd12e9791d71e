// The weapons' frame steps. While a race with pickups runs, the weapons step
// moves the pickups, rolls and fires the slots (the players by their fire
// control, the bots by their delays) and plays its sounds; the shots step
// launches what was fired and advances the race scene's shots. In the
// playground the number keys pick the first player's weapon. Both records
// go, their nodes put back, when the race ends, and are built afresh when it
// restarts.
#include "weapons/weapons_frame.hpp"

#include <utility>
#include <vector>

#include "app/app.hpp"
#include "app/frame.hpp"
#include "interface/engine.hpp"
#include "level/node_extras.hpp"
#include "race/pad.hpp"
#include "race/random.hpp"
#include "weapons/playground_keys.hpp"
#include "weapons/race_weapons.hpp"
#include "weapons/shots.hpp"
#include "weapons/target_markers.hpp"
#include "weapons/weapons.hpp"
#include "weapons/weapons_restart.hpp"

namespace tavik_quil::weapons {

namespace {

bool race_with_field(const app::App& app) { return app.race && app::race_field_in(app.screen); }

// The race scene's pickups, hidden and some released, and a slot per car.
Weapons build_weapons(tavik::Engine& engine, const RaceSession& race) {
    std::vector<tavik::NodeItem> roots;
    if (auto scene = engine.scene(race.scene_id)) roots = (*scene)->nodes;
    Weapons weapons = Weapons::setup_pickups(
        roots, race.racers.size(), [&](const std::string& name) { return engine.find_sound(name); },
        !race.settings.battle, race.settings.playground);
    weapons.scene_id = race.scene_id;
    weapons.rng = random::fresh_seed();
    return weapons;
}

Shots build_shots(tavik::Engine& engine, const RaceSession& race) {
    Shots shots = Shots::create(engine, race.scene_id, app::assets_folder(engine), race.racers.size());
    shots.rng = random::fresh_seed();
    return shots;
}

// Both records out: the pickups back as the level had them, every node and
// sound of the shots gone.
void drop_records(app::App& app, tavik::Engine& engine, const std::vector<Racer>& racers) {
    drop_weapons(app.weapons, app.shots, engine, racers);
    app.fire_requests.clear();
    app.target_markers.clear();
}

// One byte per local player number, 1 while its fire control went down this
// frame on that player's own device.
std::vector<std::uint8_t> fire_inputs(const app::App& app) {
    const std::vector<pad::MenuControls> players = pad::player_controls(app.pads, app.race->player_devices);
    std::vector<std::uint8_t> inputs;
    for (const pad::MenuControls& controls : players) inputs.push_back(controls[pad::Control::Fire] ? 1 : 0);
    return inputs;
}

}  // namespace

void weapons_step(app::App& app, app::FrameContext& frame) {
    const bool wanted = race_with_field(app) && app.race->settings.pickups;
    if (app.weapons && (!wanted || app.weapons->scene_id != app.race->scene_id)) {
        app.weapons->restore_nodes();
        app.weapons.reset();
    }
    app.fire_requests.clear();
    if (!wanted) return;
    const RaceSession& race = *app.race;
    if (!app.weapons) app.weapons = build_weapons(frame.engine, race);
    std::vector<FireRequest> fired_by_key;
    if (race.settings.playground) {
        std::optional<WeaponKind> picked;
        {
            tavik::InputAccess input = frame.engine.input();
            picked = playground_key(input->keyboard);
        }
        if (picked) choose_playground_weapon(*app.weapons, race, *picked, fired_by_key);
    }
    WeaponsFrame result;
    {
        auto scene = frame.engine.scene(race.scene_id);
        if (!scene) return;
        result = app.weapons->update(**scene, race, fire_inputs(app), frame.dt);
    }
    for (const StereoSound& sound : result.sounds)
        if (const tavik::SoundSourceItem source = frame.engine.find_sound(sound.name))
            frame.engine.play_sound(source, {sound.volume, 1.0f});
    app.fire_requests = std::move(fired_by_key);
    app.fire_requests.insert(app.fire_requests.end(), result.fires.begin(), result.fires.end());
}

void shots_step(app::App& app, app::FrameContext& frame) {
    const bool wanted = race_with_field(app);
    if (app.shots && (!wanted || app.shots->scene_id != app.race->scene_id)) {
        app.shots->teardown(frame.engine, wanted ? app.race->racers : std::vector<Racer>{});
        app.shots.reset();
    }
    app.target_markers.clear();
    if (!wanted) return;
    const RaceSession& race = *app.race;
    if (!app.shots) app.shots = build_shots(frame.engine, race);
    for (const FireRequest& request : app.fire_requests) app.shots->fire(frame.engine, race.racers, request.car, request.kind);
    app.fire_requests.clear();
    const std::vector<bool> can_collect = app.weapons ? app.weapons->can_collect() : std::vector<bool>{};
    const std::vector<std::optional<WeaponKind>> held =
        app.weapons ? app.weapons->held_weapons() : std::vector<std::optional<WeaponKind>>{};
    app.shots->update(frame.engine, race.racers, can_collect, held, app.particles, frame.dt);
    if (auto scene = frame.engine.scene(race.scene_id)) app.target_markers = target_markers(*app.shots, **scene, race);
}

void restart_weapons(app::App& app, tavik::Engine& engine) {
    drop_records(app, engine, app.race ? app.race->racers : std::vector<Racer>{});
    if (!race_with_field(app)) return;
    if (app.race->settings.pickups) app.weapons = build_weapons(engine, *app.race);
    app.shots = build_shots(engine, *app.race);
}

void leave_weapons(app::App& app, tavik::Engine& engine) {
    drop_records(app, engine, app.race ? app.race->racers : std::vector<Racer>{});
}

}  // namespace tavik_quil::weapons
