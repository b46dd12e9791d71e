/*
 * Copies a running session into the value the HUD draws from, so the HUD holds no reference into
 * the race. race_standings walks the racers once in the session's own order and carries each one's
 * place as a field instead of sorting by it. The helpers above it turn the race's labels,
 * viewports and cells into the HUD's types and pass an absent label on as absent. The battle part
 * is filled only when the session has a battle.
 */
#include "race/race_standings.hpp"

namespace tavik_quil {

namespace {

std::optional<hud::RacerLabel> label_of(const std::optional<tavik_quil::RacerLabel>& label) {
    if (!label) return std::nullopt;
    return hud::RacerLabel{label->name, label->gap};
}

hud::CellRect rect_of(const tavik::CameraViewport& viewport) {
    return {viewport.x, viewport.y, viewport.width, viewport.height};
}

std::vector<hud::ViewCell> cells_of(const std::vector<ScreenCell>& cells) {
    std::vector<hud::ViewCell> views;
    views.reserve(cells.size());
    for (const ScreenCell& cell : cells) views.push_back({cell.racer, rect_of(cell.viewport)});
    return views;
}

// The pointers are matched to racers by index alone, so a racer without one still gets an empty
// entry. Skipping it would shift the pointer of each later racer onto the one before: with racer 0
// empty, racer 1's arrow would land at index 0.
hud::BattleStandings battle_standings(const RaceSession& race, const Battle& battle) {
    hud::BattleStandings shown;
    shown.holder = battle.holder;
    shown.times = battle.times;
    for (std::size_t i = 0; i < race.racers.size(); ++i) {
        const auto pointer = battle.star_pointer(i, race.racers);
        shown.star_pointers.push_back(pointer ? std::optional<hud::StarPointer>(hud::StarPointer{pointer->angle, pointer->distance})
                                              : std::nullopt);
    }
    return shown;
}

}  // namespace

hud::Standings race_standings(const RaceSession& race) {
    hud::Standings standings;
    standings.racers.reserve(race.racers.size());
    for (const Racer& racer : race.racers) {
        hud::RacerStanding& shown = standings.racers.emplace_back();
        shown.name = racer.name;
        shown.player = racer.is_player();
        shown.place = racer.place;
        shown.laps = racer.laps;
        shown.last_lap = racer.last_lap;
        shown.best_lap = racer.best_lap;
        shown.finish_time = racer.finish_time;
        shown.lap_start = racer.lap_start;
        shown.speed = racer.speed;
        shown.gauge = racer.gauge;
        shown.heading = racer.heading;
        shown.shown_sign = racer.shown_sign;
        shown.sign_slide = racer.sign_slide;
        shown.wrong_way = racer.wrong_way;
        shown.labels = {label_of(racer.labels.first), label_of(racer.labels.second)};
    }
    // Filled by position: laps, km/h, practice, playground. A changed member order in the HUD's
    // settings would swap the flags without an error.
    standings.settings = {race.settings.laps, race.settings.kmh, race.settings.practice, race.settings.playground};
    if (race.battle) standings.battle = battle_standings(race, *race.battle);
    standings.countdown = race.countdown;
    standings.clock = race.clock;
    standings.over = race.over;
    standings.running = race.running;
    standings.watched = race.watched;
    standings.screen_cells = cells_of(race.screen_cells);
    standings.split_cells = cells_of(race.split_cells);
    for (const tavik::CameraViewport& free : race.free_cells) standings.free_cells.push_back(rect_of(free));
    return standings;
}

}  // namespace tavik_quil
