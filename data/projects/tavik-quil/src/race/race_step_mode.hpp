#pragma once
// What a kind of race decides in the race step: whether cars are followed
// along the track, what each racer's driver asks this frame, the places and
// the end. The lap race and the playground's free drive are the two here.

#include <cstddef>
#include <memory>
#include <optional>
#include <span>

#include "race/ai/driver.hpp"
#include "race/pad.hpp"
#include "race/session.hpp"
#include "state/scene/scene.hpp"

namespace tavik_quil::race {

struct DriveFrame {
    RaceSession& session;
    tavik::Scene& scene;
    std::span<const pad::MenuControls> players;
    float dt = 0.0f;

    // The player's reset key; a player number past the list presses nothing.
    bool reset_pressed(const Racer& racer) const;
};

class RaceMode {
public:
    virtual ~RaceMode() = default;
    // The car frame follows zones, laps and signs.
    virtual bool follows_track() const = 0;
    // The racer's request of this frame, while the race runs (the countdown is over, not `over`).
    virtual std::optional<BotCommand> drive(DriveFrame& frame, std::size_t racer,
                                            const std::optional<CarPose>& pose) = 0;
    // Bots whose driving stalls are skipped ahead.
    virtual bool watches_progress() const = 0;
    virtual void rank(RaceSession& session, float dt) = 0;
    virtual void end(RaceSession& session, float dt) = 0;
};

// Laps round the track, places by progress, the end after the last player.
class LapRace final : public RaceMode {
public:
    bool follows_track() const override { return true; }
    std::optional<BotCommand> drive(DriveFrame& frame, std::size_t racer, const std::optional<CarPose>& pose) override;
    bool watches_progress() const override { return true; }
    void rank(RaceSession& session, float dt) override;
    void end(RaceSession& session, float dt) override;
};

// The free drive: the bots roam, nothing is counted and nothing ends.
class Playground final : public RaceMode {
public:
    bool follows_track() const override { return false; }
    std::optional<BotCommand> drive(DriveFrame& frame, std::size_t racer, const std::optional<CarPose>& pose) override;
    bool watches_progress() const override { return false; }
    void rank(RaceSession&, float) override {}
    void end(RaceSession&, float) override {}
};

// The mode of the session: battle tag when it holds a battle, else by its settings.
std::unique_ptr<RaceMode> mode_for(const RaceSession& session, tavik::Scene& scene);

}  // namespace tavik_quil::race
