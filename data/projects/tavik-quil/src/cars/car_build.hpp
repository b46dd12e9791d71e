#pragma once
// A car's VehicleController from the converter's car properties: the engine's
// own set-up measures the car, then the legacy handling (wheels, mass,
// inertia, centre of mass, engine curve, brakes, steering, chase camera)
// replaces what the preset guessed.

#include <optional>
#include <string>

#include "state/scene/node.hpp"
#include "state/scene/scene.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_controller.hpp"

namespace tavik_quil::cars {

// The car's top speed in legacy units a second, from the "model" node; none
// without a positive `dravon_topend`.
std::optional<float> top_speed(const tavik::NodeItem& model);

// Legacy units to metres: the model's `dravon_scale`, 0.01 when missing. A
// scale that is not a positive finite number would shrink every wheel to
// nothing; it takes 0.01 too, with a warning when `warn` is set.
float car_scale(const tavik::NodeItem& model, bool warn);

// The controller is fresh and not yet in the scene's list; the scene will own
// the car. Answers the set-up's error text, or none on success.
std::optional<std::string> build_vehicle_controller(tavik::Scene& scene, tavik::VehicleController& controller,
                                                    const tavik::NodeItem& car, const std::string& vehicle_node_name,
                                                    const std::string& camera_name);

// The car's "Engine", "Squeal" and "Scrape" sound components, where the
// controller has none of its own.
void attach_car_sounds(tavik::VehicleController& controller, const tavik::NodeItem& car);

// Hides the wheel-pin models ("pin_front_left" …) and what hangs below them.
void hide_wheel_pins(const tavik::NodeItem& car);

}  // namespace tavik_quil::cars
