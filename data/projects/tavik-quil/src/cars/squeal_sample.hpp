#pragma once
// The tyre squeal's sample follows the ground: a car with most of its
// touching wheels on rough ground (sand, carpet, grass, gravel, dirt, ice...)
// squeals with "skid_rough", any other with "skid_normal"; in the air it
// keeps what it had.

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "state/resources/sound_source.hpp"
#include "state/scene/node.hpp"
#include "state/scene/scene.hpp"

namespace tavik_quil::cars {

// The converter's surface numbers of rough ground; every other number is normal.
bool is_rough_surface(std::int64_t surface);

// The dravon_surface of what each touching wheel of the car stands on, in
// wheel order; wheels on a node without one are left out.
std::vector<std::int64_t> wheel_surfaces(const tavik::Scene& scene, std::uint32_t car_id);

// Rough when more than half the surfaces are; none without surfaces (airborne).
std::optional<bool> rough_ground(const std::vector<std::int64_t>& surfaces);

struct SquealSample {
    tavik::SoundSourceItem normal;  // both or neither
    tavik::SoundSourceItem rough;
    std::set<std::uint32_t> cars_on_rough;

    bool loaded() const { return normal && rough; }
    // One scene's cars: each car that changes ground gets the other sample on
    // its "Squeal" sounds; `rough_now` collects the cars on rough ground.
    void follow(const tavik::Scene& scene, std::set<std::uint32_t>& rough_now) const;
};

// Every Sound of the car named "Squeal" plays the source from now on, going
// on where it was playing.
void set_squeal_source(const tavik::NodeItem& car, const tavik::SoundSourceItem& source);

}  // namespace tavik_quil::cars
