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

#include "interface/engine.hpp"
#include "level/node_extras.hpp"
#include "objects/particles/particles.hpp"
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

bool race_with_field(const std::optional<RaceSession>& race, bool field_in) { return race && field_in; }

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

const std::vector<Racer>& racers_of(const std::optional<RaceSession>& race) {
    static const std::vector<Racer> none;
    return race ? race->racers : none;
}

// One byte per local player number, 1 while its fire control went down this
// frame on that player's own device.
std::vector<std::uint8_t> fire_inputs(const pad::Pads& pads, const RaceSession& race) {
    const std::vector<pad::MenuControls> players = pad::player_controls(pads, race.player_devices);
    std::vector<std::uint8_t> inputs;
    for (const pad::MenuControls& controls : players) inputs.push_back(controls[pad::Control::Fire] ? 1 : 0);
    return inputs;
}

}  // namespace

void weapons_step(RaceWeapons& arms, const std::optional<RaceSession>& race_session, bool field_in,
                  const pad::Pads& pads, tavik::Engine& engine, float dt) {
    const bool wanted = race_with_field(race_session, field_in) && race_session->settings.pickups;
    if (arms.weapons && (!wanted || arms.weapons->scene_id != race_session->scene_id)) {
        arms.weapons->restore_nodes();
        arms.weapons.reset();
    }
    arms.fire_requests.clear();
    if (!wanted) return;
    const RaceSession& race = *race_session;
    if (!arms.weapons) arms.weapons = build_weapons(engine, race);
    std::vector<FireRequest> fired_by_key;
    if (race.settings.playground) {
        std::optional<WeaponKind> picked;
        {
            tavik::InputAccess input = engine.input();
            picked = playground_key(input->keyboard);
        }
        if (picked) choose_playground_weapon(*arms.weapons, race, *picked, fired_by_key);
    }
    WeaponsFrame result;
    {
        auto scene = engine.scene(race.scene_id);
        if (!scene) return;
        result = arms.weapons->update(**scene, race, fire_inputs(pads, race), dt);
    }
    for (const StereoSound& sound : result.sounds)
        if (const tavik::SoundSourceItem source = engine.find_sound(sound.name))
            engine.play_sound(source, {sound.volume, 1.0f});
    arms.fire_requests = std::move(fired_by_key);
    arms.fire_requests.insert(arms.fire_requests.end(), result.fires.begin(), result.fires.end());
}

void shots_step(RaceWeapons& arms, const std::optional<RaceSession>& race_session, bool field_in,
                particles::Particles& particles, tavik::Engine& engine, float dt) {
    const bool wanted = race_with_field(race_session, field_in);
    if (arms.shots && (!wanted || arms.shots->scene_id != race_session->scene_id)) {
        arms.shots->teardown(engine, wanted ? race_session->racers : std::vector<Racer>{});
        arms.shots.reset();
    }
    arms.target_markers.clear();
    if (!wanted) return;
    const RaceSession& race = *race_session;
    if (!arms.shots) arms.shots = build_shots(engine, race);
    for (const FireRequest& request : arms.fire_requests)
        arms.shots->fire(engine, race.racers, request.car, request.kind);
    arms.fire_requests.clear();
    const std::vector<bool> can_collect = arms.weapons ? arms.weapons->can_collect() : std::vector<bool>{};
    const std::vector<std::optional<WeaponKind>> held =
        arms.weapons ? arms.weapons->held_weapons() : std::vector<std::optional<WeaponKind>>{};
    arms.shots->update(engine, race.racers, can_collect, held, particles, dt);
    if (auto scene = engine.scene(race.scene_id)) arms.target_markers = target_markers(*arms.shots, **scene, race);
}

void restart_weapons(RaceWeapons& arms, const std::optional<RaceSession>& race, bool field_in, tavik::Engine& engine) {
    arms.drop(engine, racers_of(race));
    if (!race_with_field(race, field_in)) return;
    if (race->settings.pickups) arms.weapons = build_weapons(engine, *race);
    arms.shots = build_shots(engine, *race);
}

void leave_weapons(RaceWeapons& arms, const std::optional<RaceSession>& race, tavik::Engine& engine) {
    arms.drop(engine, racers_of(race));
}

}  // namespace tavik_quil::weapons
