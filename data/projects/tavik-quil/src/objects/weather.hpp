#pragma once
// The weather of the levels, from their markers without models: rain (63)
// falling about the camera, lightning (64) flashing in the sky, garden fog
// (72) as the level's distance fog, and fog boxes (73) that fog the level
// only while the camera is inside one. Fog is one for the whole picture: the
// active scenes' wishes set it, and the fog in force before comes back when
// none wishes it.

#include <cstdint>
#include <optional>
#include <vector>

#include "interface/engine.hpp"
#include "level/level_contents.hpp"
#include "objects/fog.hpp"
#include "objects/rain.hpp"
#include "objects/sky_flashes.hpp"

namespace tavik_quil::particles {
class Particles;
}

namespace tavik_quil::objects {

struct SceneWeather {
    std::uint32_t scene_id = 0;
    std::optional<Rain> rain;
    std::optional<SkyFlashes> flashes;
    bool garden_fog = false;
    std::vector<FogBox> fog_boxes;
    tavik::DistanceFog fog;  // the level's fog values, on
};

class Weather final : public LevelContents {
public:
    // The scene's markers and the level's fog values; a scene without weather
    // gets no entry. A fog box or fog value that does not read is left out
    // with one warning (a value: its default stands in).
    void scene_loaded(tavik::Engine& engine, std::uint32_t scene_id) override;
    // The rain and the flashes of every active scene, then the fog.
    void update(tavik::Engine& engine, particles::Particles& particles, float dt);
    // The entry goes with its scene (its nodes went with it).
    void scene_unloaded(std::uint32_t scene_id) override;
    // How bright the scene's lightning lights the whole view: 1 as a flash
    // starts, down to 0 at its end; 0 between flashes and without lightning.
    float flash_level(std::uint32_t scene_id) const;
    // The rain's nodes out of the scenes still there, the skies' own colours
    // and the fog in force before; every entry goes.
    void stop(tavik::Engine& engine) override;

    std::vector<SceneWeather> scenes;
    std::uint32_t rng = 0;
    // The fog in force before the weather set its own; none while it sets none.
    std::optional<tavik::DistanceFog> fog_before;

private:
    void follow_fog(tavik::Engine& engine, const std::optional<tavik::DistanceFog>& wanted);
};

}  // namespace tavik_quil::objects
