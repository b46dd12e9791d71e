// Places in the lap race, the labels of the cars ahead and behind, and the end.
#include <algorithm>
#include <cmath>

#include "helper/console_log.hpp"
#include "race/race_step.hpp"
#include "race/race_step_rules.hpp"
#include "race/standings.hpp"

namespace tavik_quil::race {

namespace {

constexpr float finish_wait_seconds = 20.0f;

}  // namespace

void rank_lap_race(std::vector<Racer>& racers, float lap_length) {
    std::vector<StandingsEntry> entries;
    entries.reserve(racers.size());
    for (const Racer& racer : racers) {
        entries.push_back(
            {racer.finish_time, racer.laps, racer.lap_fraction, racer.crossed_back, racer.lap_started, racer.start_slot});
    }
    const std::vector<std::size_t> order = standings::order(entries, lap_length);
    const auto label = [&](std::size_t of, std::size_t to) {
        return RacerLabel{racers[to].name,
                          0.5f * std::abs(progress(racers[of], lap_length) - progress(racers[to], lap_length))};
    };
    for (std::size_t place = 0; place < order.size(); ++place) {
        Racer& racer = racers[order[place]];
        racer.place = static_cast<std::uint32_t>(place + 1);
        racer.labels.first = place > 0 ? std::optional(label(order[place], order[place - 1])) : std::nullopt;
        racer.labels.second =
            place + 1 < order.size() ? std::optional(label(order[place], order[place + 1])) : std::nullopt;
    }
}

void end_lap_race(RaceSession& session, float dt) {
    if (session.over) return;
    for (const Racer& racer : session.racers) {
        if (racer.is_player() && !racer.finish_time) return;
    }
    session.after_finish += dt;
    const bool all_done = std::all_of(session.racers.begin(), session.racers.end(),
                                      [](const Racer& racer) { return racer.finish_time.has_value(); });
    if (!all_done && session.after_finish <= finish_wait_seconds) return;
    session.over = true;
    tavik::log_info(log_target, "race: over - Enter opens the Race Over menu");
}

}  // namespace tavik_quil::race
