/*
 * Bends a car's aerial from nothing but the motion of its node. make_aerial reads the spring's
 * numbers and the joint chain once; step_aerial then runs every frame on the AerialState it
 * returned, differencing the node's world position twice to get an acceleration. That acceleration
 * drives a damped spring, and the resulting bend is spread evenly over the joints. A state without
 * joints is inert, so a car with no usable aerial costs one test a frame.
 */
#include "cars/aerials.hpp"

#include <charconv>
#include <cmath>
#include <map>
#include <string_view>
#include <limits>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "cars/car_build.hpp"
#include "cars/car_nodes.hpp"
#include "core/extras_keys.hpp"
#include "level/node_extras.hpp"

namespace tavik_quil::cars {

namespace {

constexpr float kick_limit = 300.0f;  // m/s²: a reset of the car, not driving
// Radians for the whole aerial, not for one joint.
constexpr float bend_limit = 1.2f;

// Zero, negative and NaN counts give 0, and 7.9 gives 7. Huge values saturate, because converting
// a float beyond the integer's range is undefined.
std::uint32_t section_count(float sections) {
    if (!(sections > 0.0f)) return 0;
    if (sections >= static_cast<float>(std::numeric_limits<std::uint32_t>::max())) {
        return std::numeric_limits<std::uint32_t>::max();
    }
    return static_cast<std::uint32_t>(sections);
}

}  // namespace

std::vector<PartRest> collect_aerial_joints(const tavik::NodeItem& aerial, std::uint32_t sections) {
    // One walk over the aerial's subtree, the first node of each joint number
    // kept: a file's section count, however large, costs no more than that.
    std::map<std::uint32_t, tavik::NodeItem> by_number;
    constexpr std::string_view prefix = "aerial_joint_";
    app::walk_nodes(aerial.read()->children, [&](const tavik::NodeItem& node) {
        const std::string name = node.read()->name;
        if (!name.starts_with(prefix)) return;
        const std::string_view digits = std::string_view(name).substr(prefix.size());
        std::uint32_t number = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        // The whole rest of the name must be a number below the section count: with 3 sections, 0
        // to 2 pass, while "aerial_joint_", "aerial_joint_1b" and a number too big for 32 bits do
        // not.
        if (error != std::errc() || end != digits.data() + digits.size() || digits.empty() || number >= sections) return;
        if (fmt::format("{}{}", prefix, number) != name) return;  // "aerial_joint_01" is no joint 1
        // emplace leaves an earlier node of the same number in place, and the map hands the joints
        // on in ascending order.
        by_number.emplace(number, node);
    });
    std::vector<tavik::NodeItem> nodes;
    for (const auto& [number, node] : by_number) nodes.push_back(node);
    return collect_part_nodes(nodes);
}

AerialState make_aerial(const tavik::NodeItem& model) {
    AerialState state;
    const auto aerial = find_child_by_name(model, "aerial");
    if (!aerial) return state;
    const float scale = car_scale(model, false);
    const auto length = node_number(*aerial, dravon_extras::aerial_length);
    const auto stiffness = node_number(*aerial, dravon_extras::aerial_stiffness);
    const auto sections = node_number(*aerial, dravon_extras::aerial_sections);
    if (!length || !stiffness || !sections) return state;
    std::vector<PartRest> joints = collect_aerial_joints(*aerial, section_count(*sections));
    state.aerial = *aerial;
    state.length = *length * scale;
    state.stiffness = *stiffness;
    state.damping = node_number(*aerial, dravon_extras::aerial_damping).value_or(0.0f);
    // step_aerial divides by the length and by the number of joints, so joints are set only when
    // neither can be zero.
    if (state.stiffness > 0.0f && state.length > 0.0f && !joints.empty()) state.joints = std::move(joints);
    return state;
}

void step_aerial(AerialState& aerial, float seconds) {
    if (!aerial.joints || !(seconds > 0.0f)) return;
    const glm::mat4 world = aerial.aerial.read()->world_transform();
    const glm::vec3 p(world[3]);
    const glm::vec3 x_axis = glm::normalize(glm::vec3(world[0]));
    const glm::vec3 z_axis = glm::normalize(glm::vec3(world[2]));

    glm::vec3 acceleration(0.0f);
    glm::vec3 velocity(0.0f);
    // The first step has only a position, the second a velocity as well, and the third is the
    // first with an acceleration.
    if (aerial.samples == 2) {
        aerial.samples = 0;
    } else {
        velocity = (p - aerial.last_position) / seconds;
        if (aerial.samples == 1) acceleration = (velocity - aerial.last_velocity) / seconds;
        aerial.samples = 1;
    }
    aerial.last_position = p;
    aerial.last_velocity = velocity;
    // A standing car moved 10 m within 1/60 s reads as 600 m/s and 36000 m/s². That step is
    // dropped, and so is the next, where the velocity falls back just as sharply.
    if (glm::length(acceleration) > kick_limit) acceleration = glm::vec3(0.0f);

    // Acceleration along z bends about x and acceleration along x bends about z; nothing drives a
    // twist about y. A shorter aerial is driven harder.
    const glm::vec3 drive(-12.0f * glm::dot(acceleration, z_axis) / aerial.length, 0.0f,
                          12.0f * glm::dot(acceleration, x_axis) / aerial.length);
    // Semi-implicit Euler in four sub-steps: the new rate first.
    const float h = seconds / 4.0f;
    for (int i = 0; i < 4; ++i) {
        aerial.bend_rate += h * (drive - aerial.stiffness * aerial.bend - aerial.damping * aerial.bend_rate);
        aerial.bend += h * aerial.bend_rate;
    }
    if (glm::length(aerial.bend) > bend_limit) aerial.bend *= bend_limit / glm::length(aerial.bend);

    // Each joint turns by its share of the bend, so the chained tip turns by all of it.
    const glm::vec3 half = aerial.bend / (2.0f * static_cast<float>(aerial.joints->size()));
    const float half_angle = glm::length(half);
    glm::quat turn(1.0f, 0.0f, 0.0f, 0.0f);
    // Near zero the division by the angle would fail, so the identity turn stays.
    if (half_angle * half_angle > 1.4210855e-14f) {
        const glm::vec3 v = half * (std::sin(half_angle) / half_angle);
        turn = glm::quat(std::cos(half_angle), v.x, v.y, v.z);
    }
    for (const PartRest& joint : *aerial.joints) pose_part(joint, turn);
}

}  // namespace tavik_quil::cars
