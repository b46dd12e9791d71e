// The lap race and the playground behind the race step's mode interface.
#include "race/ai/race_bot.hpp"
#include "race/ai/roam_bot.hpp"
#include "race/battle_mode.hpp"
#include "race/player_driver.hpp"
#include "race/race_step_mode.hpp"
#include "race/race_step_rules.hpp"

namespace tavik_quil::race {

bool DriveFrame::reset_pressed(const Racer& racer) const {
    const auto number = racer.player_number();
    return number && *number < players.size() && players[*number][pad::Control::Reset];
}

std::optional<BotCommand> LapRace::drive(DriveFrame& frame, std::size_t index, const std::optional<CarPose>& pose) {
    RaceSession& session = frame.session;
    Racer& racer = session.racers[index];
    if (racer.finish_time) return std::nullopt;
    if (racer.is_player()) {
        if (session.watched) return std::nullopt;
        const bool pressed = frame.reset_pressed(racer);
        return PlayerCarDriver(pressed, pressed ? player_reset(racer, session.track) : std::nullopt)
            .drive(pose.value_or(CarPose{}), frame.dt);
    }
    if (!pose) return std::nullopt;
    CarPose paced = *pose;
    paced.speed_factor = catch_up_factor(session.racers, racer, session.track.lap_length);
    return bot::drive(std::get<BotDriver>(racer.driver), session.track, paced, frame.dt);
}

void LapRace::rank(RaceSession& session, float /*dt*/) { rank_lap_race(session.racers, session.track.lap_length); }

void LapRace::end(RaceSession& session, float dt) { end_lap_race(session, dt); }

std::optional<BotCommand> Playground::drive(DriveFrame& frame, std::size_t index, const std::optional<CarPose>& pose) {
    RaceSession& session = frame.session;
    Racer& racer = session.racers[index];
    if (racer.is_player()) {
        const bool pressed = frame.reset_pressed(racer);
        return PlayerCarDriver(pressed, start_slot_reset(racer, session.grid, "by the player"))
            .drive(pose.value_or(CarPose{}), frame.dt);
    }
    if (session.roam.size() < session.racers.size()) session.roam.resize(session.racers.size());
    return bot::roam(session.roam[index], session.rng, pose, start_slot_reset(racer, session.grid, "on its roof"),
                     frame.dt);
}

std::unique_ptr<RaceMode> mode_for(const RaceSession& session, tavik::Scene& scene) {
    if (session.battle) return std::make_unique<BattleTag>(scene);
    if (session.settings.playground) return std::make_unique<Playground>();
    return std::make_unique<LapRace>();
}

}  // namespace tavik_quil::race
