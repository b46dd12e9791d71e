/*
 * Picks the squeal sample of each car from the ground under its wheels. follow asks wheel_surfaces
 * for the surface numbers, lets rough_ground take the majority, and calls set_squeal_source only
 * when the answer differs from cars_on_rough. It does not update that set itself: the caller has
 * to store `rough_now` there, or the next call compares against old ground.
 */
#include "cars/squeal_sample.hpp"

#include <algorithm>
#include <array>

#include "cars/scene_cars.hpp"
#include "core/extras_keys.hpp"
#include "level/node_extras.hpp"
#include "state/scene/components/sound.hpp"

namespace tavik_quil::cars {

namespace {

// sand, carpettile, carpetshag, ice1, grass, pebbles, gravel, dirt1, dirt2, dirt3, ice2, ice3
constexpr std::array<std::int64_t, 12> rough_surfaces{4, 6, 7, 10, 12, 14, 15, 18, 19, 20, 21, 22};

}  // namespace

bool is_rough_surface(std::int64_t surface) {
    return std::find(rough_surfaces.begin(), rough_surfaces.end(), surface) != rough_surfaces.end();
}

std::vector<std::int64_t> wheel_surfaces(const tavik::Scene& scene, std::uint32_t car_id) {
    std::vector<std::int64_t> surfaces;
    // Without a physics world the list is empty, which rough_ground treats like a car in the air.
    if (!scene.physics_world) return surfaces;
    for (const tavik::WheelState& wheel : scene.physics_world->wheel_states(car_id)) {
        if (!wheel.in_contact || !wheel.ground) continue;
        const std::optional<std::uint32_t> ground_id = tavik::node_id_of(*wheel.ground);
        if (!ground_id) continue;
        const tavik::NodeItem ground = tavik::node::find_node_by_id(scene.nodes, *ground_id);
        if (!ground) continue;
        auto locked = ground.read();
        if (const std::int64_t* surface = app::get_i64(locked->extras, dravon_extras::surface))
            surfaces.push_back(*surface);
    }
    return surfaces;
}

std::optional<bool> rough_ground(const std::vector<std::int64_t>& surfaces) {
    if (surfaces.empty()) return std::nullopt;
    const auto rough = static_cast<std::size_t>(std::count_if(surfaces.begin(), surfaces.end(), is_rough_surface));
    // A tie counts as normal: 2 rough of 4 compares 4 > 4 and fails, 3 of 4 compares 6 > 4 and
    // holds.
    return 2 * rough > surfaces.size();
}

void set_squeal_source(const tavik::NodeItem& car, const tavik::SoundSourceItem& source) {
    const std::vector<tavik::ComponentItem> components = car.read()->components;
    for (const tavik::ComponentItem& item : components) {
        auto locked = item.write();
        auto* sound = dynamic_cast<tavik::Sound*>(&*locked);
        if (!sound || sound->name() != "Squeal") continue;
        // Asked before the new player is made, because the answer is needed afterwards to start it
        // again.
        const bool playing = sound->is_playing();
        sound->create_player(source);
        if (playing) sound->play();
    }
}

void SquealSample::follow(const tavik::Scene& scene, std::set<std::uint32_t>& rough_now) const {
    for (const tavik::NodeItem& car : scene_car_nodes(scene)) {
        const std::uint32_t id = car.read()->id;
        const bool was_rough = cars_on_rough.contains(id);
        // No surfaces means no answer, so the car keeps its former state and, if that was rough,
        // is entered in `rough_now` again. Landing on the same kind of ground then swaps nothing.
        const bool rough = rough_ground(wheel_surfaces(scene, id)).value_or(was_rough);
        if (rough) rough_now.insert(id);
        if (rough != was_rough) set_squeal_source(car, rough ? this->rough : normal);
    }
}

}  // namespace tavik_quil::cars
