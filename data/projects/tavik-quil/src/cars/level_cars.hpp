#pragma once
// The cars a level brings as level contents: its start cars get their
// controllers, the first scene with cars and no vehicle controller gives the
// car roster, and every car of the level (the start car, the roster's) looks
// as a spawned one does: the level's light, no wheel pins, the environment
// map. The level's reflecting models get theirs too.

#include <cstdint>
#include <optional>

#include "cars/car_roster.hpp"
#include "level/level_contents.hpp"

namespace tavik_quil::cars {

class LevelCars final : public LevelContents {
public:
    // The App's own roster, at most one.
    explicit LevelCars(std::optional<CarRoster>& roster) : roster_(roster) {}

    void scene_loaded(tavik::Engine& engine, std::uint32_t scene_id) override;
    // The roster made of that scene goes with it.
    void scene_unloaded(std::uint32_t scene_id) override;
    // The roster's cars are given back as the scene had them.
    void stop(tavik::Engine& engine) override;

private:
    std::optional<CarRoster>& roster_;
};

}  // namespace tavik_quil::cars
