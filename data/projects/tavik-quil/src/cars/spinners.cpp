/*
 * Reads a car's spinner parts, axis and rate into a SpinnerState, then poses the parts from that
 * state at each step. Every early return in make_spinner leaves the parts unset, which is what
 * step_spinner tests before anything else. The angle is kept between steps, and a part is posed
 * with the whole turn, not with the step's increase.
 */
#include "cars/spinners.hpp"

#include <cmath>

#include <glm/geometric.hpp>

#include "cars/car_nodes.hpp"
#include "content/special_cars.hpp"
#include "core/extras_keys.hpp"
#include "helper/console_log.hpp"

namespace tavik_quil::cars {

SpinnerState make_spinner(const tavik::NodeItem& car, const tavik::NodeItem& model) {
    SpinnerState spinner;
    std::vector<tavik::NodeItem> nodes;
    collect_nodes_by_name(model, "spinner", nodes);
    std::vector<PartRest> parts = collect_part_nodes(nodes);
    if (parts.empty()) return spinner;
    // Legacy y and z point the other way.
    glm::vec3 axis(node_number(model, dravon_extras::spinner_axis.x).value_or(0.0f),
                   -node_number(model, dravon_extras::spinner_axis.y).value_or(0.0f),
                   -node_number(model, dravon_extras::spinner_axis.z).value_or(0.0f));
    const std::string folder =
        node_text(model, dravon_extras::car).value_or(node_text(car, dravon_extras::car).value_or(""));
    if (folder == content::steered_spinner_car_folder) {
        // Replaces whatever axis the model gives, so this car passes the length test below even
        // without axis properties.
        axis = glm::vec3(0.0f, 1.0f, 0.0f);
        spinner.steered = true;
    }
    if (glm::length(axis) < 1e-4f) return spinner;
    float rate = node_number(model, dravon_extras::spinner_angular_velocity).value_or(0.0f);
    if (!std::isfinite(rate)) {
        tavik::log_warning("tavik_quil::cars", "cars: spinner rate {} of '{}' is not a number - no spinner", rate,
                           folder);
        return spinner;
    }
    // Only the sign of the read rate survives: -1.5 becomes -4, and a missing rate, read as 0,
    // becomes 4. The finite test has to come first, since copysign would hide an infinite rate.
    if (folder.starts_with(content::fast_spinner_folder_prefix)) rate = std::copysign(4.0f, rate);
    spinner.axis = axis;
    spinner.angular_velocity = rate;
    spinner.parts = std::move(parts);
    return spinner;
}

void step_spinner(SpinnerState& spinner, float steering_angle, float seconds) {
    if (!spinner.parts) return;
    if (spinner.steered) {
        spinner.angle = 1.5f * steering_angle;
    } else {
        // Wrapped at a full turn so that the angle stays small and keeps its precision: 6.2 plus a
        // step of 0.2 goes on from about 0.117.
        spinner.angle = std::fmod(spinner.angular_velocity * seconds + spinner.angle, 6.2831855f);
    }
    const glm::quat turn = glm::angleAxis(spinner.angle, glm::normalize(spinner.axis));
    for (const PartRest& part : *spinner.parts) pose_part(part, turn);
}

}  // namespace tavik_quil::cars
