#pragma once
// Battle tag behind the race step's mode interface: the bots chase the
// battle's points, places follow its standings and the first win ends it.

#include "race/race_step_mode.hpp"

namespace tavik_quil::race {

class BattleTag final : public RaceMode {
public:
    // The session must hold a battle for as long as the mode is used.
    explicit BattleTag(tavik::Scene& scene) : scene_(scene) {}
    bool follows_track() const override { return false; }
    std::optional<BotCommand> drive(DriveFrame& frame, std::size_t racer, const std::optional<CarPose>& pose) override;
    bool watches_progress() const override { return false; }
    // Runs the battle's frame, then places by its standings.
    void rank(RaceSession& session, float dt) override;
    void end(RaceSession& session, float dt) override;

private:
    tavik::Scene& scene_;
};

}  // namespace tavik_quil::race
