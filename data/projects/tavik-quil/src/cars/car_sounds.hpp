#pragma once
// CarSounds: the game's sounds around the cars, one record in the App. It
// scans each loaded level once for loose objects that knock when struck and
// for water boxes, then every frame plays the knocks and splashes, switches
// the squeal sample with the ground under each car and drives the steering
// servo of the listener's car. Its parts live beside it, one file per sound.

#include <cstdint>
#include <set>
#include <string>

#include "cars/hit_sounds.hpp"
#include "cars/servo_sound.hpp"
#include "cars/splash_sound.hpp"
#include "cars/squeal_sample.hpp"
#include "level/level_contents.hpp"
#include "state/scene/node.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::cars {

struct CarSounds final : LevelContents {
    HitSounds hits;
    SplashSound splash;
    SquealSample squeal;
    ServoSound servo;
    std::set<std::uint32_t> set_up_scenes;
    std::uint64_t update_count = 0;

    // Once per scene (again after it was unloaded, or after a stop): its hit
    // objects and water boxes, and the samples they need.
    void setup(tavik::Engine& engine, std::uint32_t scene_id, const std::string& assets_folder);
    // The same with the samples of the project's converted assets.
    void scene_loaded(tavik::Engine& engine, std::uint32_t scene_id) override;
    // An object made at run time (a thrown one) knocks when struck, when its
    // dravon_object_type has a hit sound that loads.
    void add_hit_object(tavik::Engine& engine, std::uint32_t scene_id, const std::string& assets_folder,
                        const tavik::NodeItem& node);
    // Once a frame; `servo_car` is the listener's car or none, `dt` in seconds.
    // Nothing happens while the engine or the game is paused.
    void update(tavik::Engine& engine, const std::string& assets_folder, const tavik::NodeItem& servo_car, float dt);
    // The scene went with its nodes: what it held goes, and a reload of it is set up afresh.
    void scene_unloaded(std::uint32_t scene_id) override;
    // Back to empty: the servo sound goes and every switch it set is turned off.
    void stop(tavik::Engine& engine) override;
};

}  // namespace tavik_quil::cars
