// The no-progress rule: a bot that gains no 4 m in 7 s is skipped ahead,
// further each time until it gets going again.
#include "helper/console_log.hpp"
#include "race/race_step.hpp"
#include "race/race_step_rules.hpp"

namespace tavik_quil::race {

bool no_progress(Racer& racer, float progress_now, float dt) {
    if (progress_now > racer.best_progress + no_progress_gain) {
        racer.best_progress = progress_now;
        racer.stall_time = 0.0f;
        if (progress_now > racer.stall_progress + no_progress_forgive) racer.reset_count = 0;
        return false;
    }
    racer.stall_time += dt;
    if (racer.stall_time < no_progress_seconds) return false;
    racer.stall_time = 0.0f;
    ++racer.reset_count;
    racer.stall_progress = progress_now;
    tavik::log_info(log_target, "race: {} made no progress for {:.0f} s ({}. time)", racer.name, no_progress_seconds,
                    racer.reset_count);
    return true;
}

}  // namespace tavik_quil::race
