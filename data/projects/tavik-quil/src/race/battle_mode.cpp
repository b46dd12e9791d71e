// The battle's frame inside the race step.
#include "race/battle_mode.hpp"

#include <algorithm>

#include "helper/console_log.hpp"
#include "race/ai/point_bot.hpp"
#include "race/player_driver.hpp"
#include "race/race_step.hpp"
#include "race/race_step_rules.hpp"

namespace tavik_quil::race {

// A finished racer gets no command. A player's driver is built anew on each call and carries the
// start slot as its reset place.
std::optional<BotCommand> BattleTag::drive(DriveFrame& frame, std::size_t index, const std::optional<CarPose>& pose) {
    RaceSession& session = frame.session;
    Racer& racer = session.racers[index];
    if (racer.finish_time) return std::nullopt;
    if (racer.is_player()) {
        const bool pressed = frame.reset_pressed(racer);
        return PlayerCarDriver(pressed, start_slot_reset(racer, session.grid, "by the player"))
            .drive(pose.value_or(CarPose{}), frame.dt);
    }
    // Asked before the pose is checked, so a fleeing bot's timer runs on even in frames without a
    // pose.
    const std::optional<glm::vec3> target = session.battle->bot_target(index, frame.dt);
    if (!target || !pose) return std::nullopt;
    return bot::drive_to_point(std::get<BotDriver>(racer.driver), *pose, *target, frame.dt);
}

void BattleTag::rank(RaceSession& session, float dt) {
    // Before the start and after the win the update still runs, but without pick-ups, star changes
    // or hold time running down.
    const bool running = session.countdown <= 0.0 && !session.over;
    session.battle->update(scene_, session.racers, running, session.clock, dt);
    // Sorted after the update, so a win in this frame already counts; order[0] gets place 1.
    const std::vector<std::size_t> order = battle::sorted_car_order(session.racers, *session.battle);
    for (std::size_t k = 0; k < order.size(); ++k) {
        Racer& racer = session.racers[order[k]];
        racer.place = static_cast<std::uint32_t>(k + 1);
        racer.labels = {};
    }
}

// The first win ends the battle; the others stand by the time they have left.
void BattleTag::end(RaceSession& session, float /*dt*/) {
    if (session.over) return;
    const bool won = std::any_of(session.racers.begin(), session.racers.end(),
                                 [](const Racer& racer) { return racer.finish_time.has_value(); });
    if (!won) return;
    // Logs the end just once, and makes later rank calls pass running as false, which freezes the
    // remaining hold times.
    session.over = true;
    tavik::log_info(log_target, "battle: over - Enter for the menu");
}

}  // namespace tavik_quil::race
