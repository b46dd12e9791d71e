/*
 * Picks the tagged car nodes out of a scene's controllers, skipping controllers of other kinds and
 * those whose node no longer resolves; a car with two vehicle controllers would be listed twice.
 */
#include "cars/scene_cars.hpp"

#include "core/extras_keys.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_controller.hpp"

namespace tavik_quil::cars {

std::vector<tavik::NodeItem> scene_car_nodes(const tavik::Scene& scene) {
    std::vector<tavik::NodeItem> cars;
    for (const auto& controller : scene.controllers) {
        const auto* vehicle = dynamic_cast<const tavik::VehicleController*>(controller.get());
        if (!vehicle) continue;
        tavik::NodeItem node = vehicle->record.node.resolved();
        if (node && node.read()->tags.contains(dravon_extras::car)) cars.push_back(std::move(node));
    }
    return cars;
}

}  // namespace tavik_quil::cars
