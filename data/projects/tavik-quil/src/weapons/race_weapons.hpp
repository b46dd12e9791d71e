#pragma once
// The race's weapons and shots as level contents: their frame steps make them
// on the race's scene; they go with that scene, and at the game's stop the
// pickups are put back and every node and car sound of the shots goes.

#include <cstdint>
#include <optional>
#include <vector>

#include "level/level_contents.hpp"
#include "race/racer.hpp"
#include "race/session.hpp"
#include "weapons/shots.hpp"
#include "weapons/weapons.hpp"

namespace tavik_quil::weapons {

// Both records out: the pickups back as the level had them, every node and
// sound of the shots gone, the effects taken off the racers' cars.
void drop_weapons(std::optional<Weapons>& weapons, std::optional<Shots>& shots, tavik::Engine& engine,
                  const std::vector<Racer>& racers);

class RaceWeapons final : public LevelContents {
public:
    // The App's own records, and the race whose cars carry the shots' effects.
    RaceWeapons(std::optional<Weapons>& weapons, std::optional<Shots>& shots, const std::optional<RaceSession>& race)
        : weapons_(weapons), shots_(shots), race_(race) {}

    // The race's steps make them once its field is in.
    void scene_loaded(tavik::Engine& /*engine*/, std::uint32_t /*scene_id*/) override {}
    // Their nodes and the pickups went with the scene.
    void scene_unloaded(std::uint32_t scene_id) override;
    void stop(tavik::Engine& engine) override;

private:
    std::optional<Weapons>& weapons_;
    std::optional<Shots>& shots_;
    const std::optional<RaceSession>& race_;
};

}  // namespace tavik_quil::weapons
