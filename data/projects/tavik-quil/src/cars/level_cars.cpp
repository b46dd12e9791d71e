/*
 * Prepares a level's cars once its scene has loaded and keeps the shared roster in step with that
 * scene. Scene work comes first, then the looks of the cars found, then the level's own
 * reflections.
 */
#include "cars/level_cars.hpp"

#include <string>
#include <vector>

#include "cars/car_build.hpp"
#include "cars/env_maps.hpp"
#include "cars/level_light.hpp"
#include "interface/engine.hpp"
#include "level/level_scan.hpp"
#include "level/node_extras.hpp"
#include "state/scene/scene.hpp"

namespace tavik_quil::cars {

void LevelCars::scene_loaded(tavik::Engine& engine, std::uint32_t scene_id) {
    std::vector<tavik::NodeItem> roots;
    std::vector<tavik::NodeItem> level_cars;
    {
        auto access = engine.scene(scene_id);
        if (!access) return;
        tavik::Scene& scene = **access;
        // Nodes are copied out here so that the scene access ends with this block, before the
        // calls below that receive the engine.
        roots = scene.nodes;
        app::walk_nodes(roots, [&](const tavik::NodeItem& node) { app::collect_car_nodes(node, level_cars); });
        setup_start_cars(scene);
        // Comes after setup_start_cars, because a scene that already has a vehicle controller
        // gives no roster.
        if (!roster_) roster_ = start(scene);
    }
    const std::string assets_folder = app::assets_folder(engine);
    for (const tavik::NodeItem& car : level_cars) {
        apply_level_light(roots, car);
        hide_wheel_pins(car);
        apply_env_map(engine, car, assets_folder);
    }
    load_env_map(engine, scene_id, assets_folder);
}

void LevelCars::scene_unloaded(std::uint32_t scene_id) {
    if (roster_ && roster_->scene_id == scene_id) roster_.reset();
}

void LevelCars::stop(tavik::Engine& engine) {
    if (!roster_) return;
    // The qualifier picks the free function; a scene that cannot be opened just loses its roster.
    if (auto scene = engine.scene(roster_->scene_id)) cars::stop(*roster_, **scene);
    roster_.reset();
}

}  // namespace tavik_quil::cars
