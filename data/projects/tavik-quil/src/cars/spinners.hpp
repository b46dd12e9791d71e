#pragma once
// Spinning decorations of a car (nodes named "spinner"): they turn about a
// fixed axis at the car's own rate, or, on one car, follow its steering.

#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "cars/part_rest.hpp"

namespace tavik_quil::cars {

struct SpinnerState {
    std::optional<std::vector<PartRest>> parts;  // none: the car has no spinner
    glm::vec3 axis{0.0f};                        // part frame, as read
    float angular_velocity = 0.0f;               // radians a second
    float angle = 0.0f;
    bool steered = false;
};

// From the car's "model": its spinner nodes and `dravon_spinner_…` properties.
// A rate that is not finite would turn the parts into NaN: such a car has no
// spinner, with a warning.
SpinnerState make_spinner(const tavik::NodeItem& car, const tavik::NodeItem& model);
// `steering_angle` in radians serves the steered spinner.
void step_spinner(SpinnerState& spinner, float steering_angle, float seconds);

}  // namespace tavik_quil::cars
