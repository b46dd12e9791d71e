/*
 * Turns the properties stored on a car's nodes into the record of its VehicleController.
 * build_vehicle_controller lets the engine measure the unrotated car and pick a preset, then
 * overwrites or rescales that preset from the "model" node, places the chase camera and attaches
 * the sounds. The order matters: wheels come before whatever reads their radius or position, and
 * mass before inertia and engine torque. Lengths are in legacy units until multiplied by the car's
 * scale, and legacy vectors also have y and z flipped. A car without a "model" keeps the preset's
 * handling.
 */
#include "cars/car_build.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>

#include "cars/car_nodes.hpp"
#include "content/special_cars.hpp"
#include "core/extras_keys.hpp"
#include "helper/console_log.hpp"
#include "helper/json/record.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_axles.hpp"

namespace tavik_quil::cars {

namespace {

constexpr std::string_view log_target = "tavik_quil::cars";
constexpr float default_scale = 0.01f;
// Front pair first: wheels_from_named_nodes takes entries 0 and 1 as the front axle.
constexpr std::array<const char*, 4> wheel_node_names = {"wheel_front_left", "wheel_front_right", "wheel_back_left",
                                                          "wheel_back_right"};

// Legacy y points down and z the other way.
glm::vec3 legacy_to_engine(glm::vec3 v, float scale) { return glm::vec3(v.x, -v.y, -v.z) * scale; }

// A missing axis counts as 0, so callers that must tell a missing vector from a zero one read the
// axes themselves, as apply_center_of_mass does.
glm::vec3 legacy_vector(const tavik::NodeItem& node, const dravon_extras::AxisKeys& keys) {
    return {node_number(node, keys.x).value_or(0.0f), node_number(node, keys.y).value_or(0.0f),
            node_number(node, keys.z).value_or(0.0f)};
}

// Zero passes; negative, infinite and NaN values do not.
bool usable_inertia(float value) { return std::isfinite(value) && value >= 0.0f; }

// The enumerator's value is the index, so the name table has to keep the enumerators' order.
const char* drive_name(tavik::VehicleDrive drive) {
    return tavik::json::EnumNames<tavik::VehicleDrive>::names[static_cast<std::size_t>(drive)].data();
}

// The car stands unrotated while the set-up measures it; answers the
// Transformation as it was, to be written back afterwards.
std::optional<tavik::TransformationData> unrotate_for_setup(const tavik::NodeItem& car) {
    const tavik::ComponentItem item = tavik::component::find_transformation(car.read()->components);
    if (!item) return std::nullopt;
    auto locked = item.write();
    auto* transformation = tavik::component::as<tavik::Transformation>(*locked);
    const tavik::TransformationData kept = transformation->data();
    const glm::mat4& m = transformation->matrix();
    // The lengths of the matrix columns are its scale, so this matrix keeps scale and position and
    // drops only the rotation.
    glm::mat4 upright(1.0f);
    upright[0][0] = glm::length(glm::vec3(m[0]));
    upright[1][1] = glm::length(glm::vec3(m[1]));
    upright[2][2] = glm::length(glm::vec3(m[2]));
    upright[3] = m[3];
    transformation->set_from_matrix(upright);
    return kept;
}

void restore_transformation(const tavik::NodeItem& car, const tavik::TransformationData& kept) {
    const tavik::ComponentItem item = tavik::component::find_transformation(car.read()->components);
    if (!item) return;
    auto locked = item.write();
    auto* transformation = tavik::component::as<tavik::Transformation>(*locked);
    transformation->data_mut() = kept;
    // Set after the copy, which would otherwise overwrite the flag with its old value.
    transformation->data_mut().changed = true;
}

// When the set-up found fewer wheels than the car's four named wheel nodes
// (wheels without a mesh of their own), one wheel per named node takes their place.
void wheels_from_named_nodes(tavik::VehicleController& controller, const tavik::NodeItem& car) {
    std::vector<tavik::NodeItem> nodes;
    for (const char* name : wheel_node_names) {
        if (auto node = find_child_by_name(car, name)) nodes.push_back(*node);
    }
    auto& record = controller.record;
    // It takes all four named nodes and a set-up that found fewer wheels: 2 found wheels are
    // replaced by the 4 nodes, 4 found wheels stay as they are.
    if (nodes.size() < wheel_node_names.size() || record.wheels.size() >= nodes.size()) return;
    const glm::mat4 car_world = car.read()->world_transform();
    // A car scaled to zero on some axis has no inverse; the zero matrix then puts the wheel
    // centres at the car's origin instead of at infinite or NaN positions.
    const bool invertible = std::abs(glm::determinant(car_world)) > 0.0f;
    const glm::mat4 to_car = invertible ? glm::inverse(car_world) : glm::mat4(0.0f);
    record.wheels.clear();
    for (const tavik::NodeItem& node : nodes) {
        auto locked = node.read();
        tavik::VehicleWheel wheel;
        wheel.node_name = locked->name;
        wheel.node_uuid = locked->uuid;
        wheel.center = glm::vec3(to_car * locked->world_transform()[3]);
        // Starting sizes in metres. For a car with a "model", apply_wheels later sets the radius,
        // and the width too where the node has a positive skid width.
        wheel.radius = 0.1f;
        wheel.width = 0.05f;
        record.wheels.push_back(wheel);
    }
    // Forward runs from the middle of the rear wheels to the middle of the front ones, with its
    // part along up removed so that axles of different height do not tilt it. If less than 1 mm is
    // left, the direction found by the set-up stays.
    if (record.frame) {
        const auto& wheels = record.wheels;
        const glm::vec3 front = (wheels[0].center + wheels[1].center) * 0.5f;
        glm::vec3 rear(0.0f);
        for (std::size_t i = 2; i < wheels.size(); ++i) rear += wheels[i].center;
        rear /= static_cast<float>(std::max<std::size_t>(wheels.size() - 2, 1));
        glm::vec3 forward = front - rear;
        forward -= record.frame->up * glm::dot(forward, record.frame->up);
        if (glm::length(forward) > 0.001f) record.frame->forward = glm::normalize(forward);
    }
    tavik::vehicle_axles::find_axles(record);
    tavik::log_info(log_target, "cars: {} wheels without a model", record.wheels.size());
}

// Works in two passes, because each wheel's steer is a share of the largest steering ratio and
// that must be known first. With ratios 0.5 and 0.25 the maximum angle is about 28.6 degrees and
// the two wheels get -1 and -0.5.
void apply_wheels(tavik::VehicleControllerRecord& record, const tavik::NodeItem& car, float scale) {
    float max_ratio = 0.0f;
    bool any_turnable = false;
    for (const tavik::VehicleWheel& wheel : record.wheels) {
        const auto node = find_child_by_name(car, wheel.node_name);
        if (!node || !node_flag(*node, dravon_extras::wheel_turnable).value_or(false)) continue;
        if (const auto ratio = steer_ratio(*node)) {
            any_turnable = true;
            max_ratio = std::max(max_ratio, std::abs(*ratio));
        }
    }
    // Keeps the division below defined when no wheel steers or the ratios are zero.
    max_ratio = std::max(max_ratio, 0.001f);
    if (any_turnable) record.steering.max_angle = 57.29578f * max_ratio;

    for (tavik::VehicleWheel& wheel : record.wheels) {
        const auto node = find_child_by_name(car, wheel.node_name);
        if (!node) continue;
        // The measured radius is always replaced, with 0 if the property is missing, while the
        // width changes only for a positive skid width.
        wheel.radius = node_number(*node, dravon_extras::wheel_radius).value_or(0.0f) * scale;
        if (const auto skid = node_number(*node, dravon_extras::wheel_skid_width); skid && *skid > 0.0f) {
            wheel.width = *skid * scale;
        }
        // Both offsets are in legacy axes and are added before the conversion: a sum of (1, 2, 3)
        // at scale 0.01 becomes (0.01, -0.02, -0.03).
        const glm::vec3 offset =
            legacy_vector(*node, dravon_extras::wheel_offset1) + legacy_vector(*node, dravon_extras::wheel_offset2);
        wheel.center = legacy_to_engine(offset, scale);
        wheel.driven = node_flag(*node, dravon_extras::wheel_powered).value_or(false);
        wheel.steer = node_flag(*node, dravon_extras::wheel_turnable).value_or(false)
                          ? -steer_ratio(*node).value_or(0.0f) / max_ratio
                          : 0.0f;
        // The handbrake spares only wheels that are both driven and steered.
        wheel.handbrake = !wheel.driven || wheel.steer == 0.0f;
    }

    const auto& wheels = record.wheels;
    // A driven wheel that also steers makes the car front-driven unless every wheel is driven.
    // Rear is also the answer when no wheel is driven at all, and an empty wheel list counts as
    // All.
    if (std::all_of(wheels.begin(), wheels.end(), [](const auto& w) { return w.driven; })) {
        record.drive = tavik::VehicleDrive::All;
    } else if (std::none_of(wheels.begin(), wheels.end(), [](const auto& w) { return w.driven && w.steer != 0.0f; })) {
        record.drive = tavik::VehicleDrive::Rear;
    } else {
        record.drive = tavik::VehicleDrive::Front;
    }
}

// Forces and torque grow by the same ratio as the mass, so the preset's braking and acceleration
// stay the same. A total of 90 gives 900 kg; against a preset of 1200 kg the ratio is 0.75.
// Without a positive total the preset's mass stays. apply_engine later replaces the torque when
// the car has a top speed.
void apply_mass(tavik::VehicleControllerRecord& record, const tavik::NodeItem& model) {
    const auto total = node_number(model, dravon_extras::total_mass);
    if (!total || !(*total > 0.0f)) return;
    const float mass = *total * 10.0f;
    const float ratio = mass / std::max(record.chassis.mass, 0.001f);
    record.chassis.mass = mass;
    record.brakes.brake_force *= ratio;
    record.brakes.handbrake_force *= ratio;
    record.brakes.rolling_resistance *= ratio;
    record.brakes.air_drag *= ratio;
    record.engine.max_torque *= ratio;
}

// Tells whether some wheel rises above the chassis box or sticks out sideways by more than 1 cm.
// With a half width of 0.8 m, a wheel 0.2 m wide centred at 0.75 m reaches 0.85 m and counts.
bool wheels_reach_out(const tavik::VehicleControllerRecord& record, const std::optional<tavik::BoundingBox>& box,
                      glm::vec3 up, glm::vec3 side) {
    if (!box || record.wheels.empty()) return false;
    // Both corners are tried because up may point along a negative axis, where the box's min is
    // the higher one.
    const float top = std::max(glm::dot(up, box->min), glm::dot(up, box->max));
    const float half_width = std::max(std::abs(glm::dot(side, box->min)), std::abs(glm::dot(side, box->max)));
    return std::any_of(record.wheels.begin(), record.wheels.end(), [&](const tavik::VehicleWheel& wheel) {
        return glm::dot(up, wheel.center) + wheel.radius > top ||
               std::abs(glm::dot(side, wheel.center)) + wheel.width * 0.5f > half_width + 0.01f;
    });
}

// Must run after apply_mass, since the inertia is rescaled from the legacy body mass to the
// chassis mass, and by the square of the length scale. An inertia of 20000 at scale 0.01, body
// mass 90 and chassis mass 900 becomes 20000 * 0.0001 * 10 = 20. If a number is missing, the
// chassis keeps what it had.
void apply_inertia(tavik::VehicleControllerRecord& record, const tavik::NodeItem& model, float scale) {
    const auto i0 = node_number(model, dravon_extras::body_inertia_x);
    const auto i4 = node_number(model, dravon_extras::body_inertia_y);
    const auto i8 = node_number(model, dravon_extras::body_inertia_z);
    const auto body_mass = node_number(model, dravon_extras::body_mass);
    if (!i0 || !i4 || !i8 || !body_mass || !(*body_mass > 0.0f)) return;
    if (!usable_inertia(*i0) || !usable_inertia(*i4) || !usable_inertia(*i8)) {
        tavik::log_warning(log_target, "cars: inertia ({}, {}, {}) is not usable - the body's own is kept", *i0, *i4,
                           *i8);
        return;
    }
    record.chassis.inertia_auto = false;
    record.chassis.inertia = glm::vec3(*i0, *i4, *i8) * (scale * scale) * record.chassis.mass / *body_mass;
}

void apply_center_of_mass(tavik::VehicleControllerRecord& record, const tavik::NodeItem& model, float scale,
                          glm::vec3 up) {
    const auto x = node_number(model, dravon_extras::centre_of_mass.x);
    const auto y = node_number(model, dravon_extras::centre_of_mass.y);
    const auto z = node_number(model, dravon_extras::centre_of_mass.z);
    if (x && y && z) {
        record.chassis.center_of_mass_auto = false;
        record.chassis.center_of_mass =
            legacy_to_engine(glm::vec3(*x, *y, *z) + legacy_vector(model, dravon_extras::body_center), scale);
    }
    // The centre of mass may lie at most 0.3 of the largest wheel radius above the mean height of
    // the wheel centres. This also holds for a centre the set-up chose. With wheel centres at 0.3
    // m and radii of 0.3 m the limit is 0.39 m, so a centre at 0.5 m goes down by 0.11 m, along up
    // only. Without wheels the limit is 0.
    float limit = 0.0f;
    if (!record.wheels.empty()) {
        float largest = 0.0f;
        float height = 0.0f;
        for (const auto& wheel : record.wheels) {
            largest = std::max(largest, wheel.radius);
            height += glm::dot(up, wheel.center);
        }
        limit = 0.3f * largest + height / static_cast<float>(record.wheels.size());
    }
    const float excess = glm::dot(up, record.chassis.center_of_mass) - limit;
    if (excess > 0.0f) record.chassis.center_of_mass -= up * excess;
}

// Needs the final wheels and chassis mass, so it runs after apply_wheels and apply_mass. A model
// without a usable top speed keeps the preset's engine.
void apply_engine(tavik::VehicleControllerRecord& record, const tavik::NodeItem& model, float scale) {
    const auto speed = top_speed(model);
    if (!speed) return;
    const auto legacy_acc = node_number(model, dravon_extras::acceleration);
    // A missing acceleration, or one outside 0 to 30, is replaced by 6.6.
    const float acc = legacy_acc && *legacy_acc > 0.0f && *legacy_acc < 30.0f ? *legacy_acc : 6.6f;
    float radius = 0.0f;
    int driven = 0;
    for (const auto& wheel : record.wheels) {
        if (!wheel.driven) continue;
        radius += wheel.radius;
        ++driven;
    }
    // The mean radius of the driven wheels, held at 1 cm or more because the wheel speed below
    // divides by it.
    radius = std::max(driven > 0 ? radius / static_cast<float>(driven) : 0.0f, 0.01f);
    // Metres a second over the radius is radians a second, then turns a minute: 3000 units at
    // scale 0.01 is 30 m/s, which on a 0.3 m wheel is 100 rad/s or about 955 rpm.
    const float wheel_rpm = *speed * scale / radius * 60.0f / 6.28319f;
    auto& engine = record.engine;
    engine.engine_type = tavik::EngineType::Electric;
    engine.idle_rpm = 0.0f;
    engine.max_rpm = 15000.0f;
    engine.gear_ratios = {1.0f};
    engine.reverse_ratio = 1.0f;
    // The only gear has ratio 1, so this is the whole gearing. At top speed the engine turns at
    // 15000 / 1.5 = 10000 rpm, leaving a third of its range unused, and the torque peak on the
    // next line falls at 5000 rpm, half the top speed.
    engine.final_drive = 15000.0f / (1.5f * wheel_rpm);
    engine.peak_torque_rpm = wheel_rpm * engine.final_drive * 0.5f;
    // Force times wheel radius is the torque at the wheels; dividing by gearing and efficiency
    // gives the engine's share. The acceleration is taken as it stands at scale 0.00508 and grows
    // with the scale, so 6.6 at 0.01016 counts as 13.2 m/s².
    engine.max_torque = radius * (acc * scale / 0.00508f * record.chassis.mass) / (engine.final_drive * engine.efficiency);
    engine.top_speed = *speed * scale * 3.6f;
}

// Steps that read the model's properties; `gravity_factor` scales the springs and brakes.
void apply_properties(tavik::VehicleController& controller, const tavik::NodeItem& car, const tavik::NodeItem& model,
                      float scale, float gravity_factor) {
    auto& record = controller.record;
    // Twice the gravity needs twice the stiffness for the same sag. Damping takes only the square
    // root, about 1.41, which keeps its proportion to the stiffer spring.
    record.suspension.stiffness *= gravity_factor;
    record.suspension.compression *= std::sqrt(gravity_factor);
    record.suspension.relaxation *= std::sqrt(gravity_factor);

    // Wheels and mass go first: the bumper test, the ray headroom, the centre of mass limit and
    // the engine read the wheels, and inertia and engine read the mass.
    apply_wheels(record, car, scale);
    apply_mass(record, model);

    const glm::vec3 up = record.frame ? record.frame->up : glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::vec3 side = record.frame ? glm::normalize(glm::cross(record.frame->forward, up)) : glm::vec3(1, 0, 0);
    record.chassis.wheel_bumpers = wheels_reach_out(record, controller.status().chassis_box, up, side);
    float largest_radius = 0.0f;
    for (const auto& wheel : record.wheels) largest_radius = std::max(largest_radius, wheel.radius);
    record.suspension.ray_headroom = largest_radius;

    apply_inertia(record, model, scale);
    apply_center_of_mass(record, model, scale, up);
    record.chassis.friction = 0.3f;
    record.chassis.restitution = 0.0f;
    record.chassis.wall_slide = 1.0f;
    record.chassis.center_hits = true;
    apply_engine(record, model, scale);

    // Applied on top of the mass ratio from apply_mass. Rolling resistance and air drag do not
    // follow gravity.
    record.brakes.brake_force *= gravity_factor;
    record.brakes.handbrake_force *= gravity_factor;
    record.steering.high_speed_factor = 1.0f;
    // The steering returns eight times as fast as it turns in: a rate of 2 gives 1 and 8. Without
    // the property the preset's speeds stay.
    if (const auto rate = node_number(model, dravon_extras::steer_rate)) {
        record.steering.speed = *rate * 0.5f;
        record.steering.return_speed = *rate * 4.0f;
    }
    // A car without the property compares unequal and keeps its counter-steer.
    if (node_text(car, dravon_extras::car) == std::string(content::hover_car_folder)) record.drift.counter_steer = 0.0f;

    const glm::vec3& inertia = record.chassis.inertia;
    tavik::log_info(log_target,
                    "cars: mass {:.1f} kg, inertia [{}, {}, {}] kg m², top speed {:.0f} km/h, steer rate {:.1f}, "
                    "drive {}, wheel bumpers {}",
                    record.chassis.mass, inertia.x, inertia.y, inertia.z, record.engine.top_speed,
                    record.steering.speed, drive_name(record.drive), record.chassis.wheel_bumpers);
}

// `g` comes in as metres per legacy unit and is enlarged by half the car's length along forward,
// taken as at least 1 m, so longer cars are seen from further away. A 4 m car at scale 0.01 gives
// 0.02: a distance of about 9.4 m, a height of 1.2 m and a pitch of about 11 degrees.
void apply_camera(tavik::VehicleController& controller, float g) {
    auto& record = controller.record;
    if (const auto& box = controller.status().chassis_box) {
        const glm::vec3 size = box->max - box->min;
        const glm::vec3 f = record.frame ? record.frame->forward : glm::vec3(0.0f, 0.0f, 1.0f);
        g *= std::max(0.5f * (size.x * std::abs(f.x) + size.y * std::abs(f.y) + size.z * std::abs(f.z)), 1.0f);
    }
    // As if the camera stood 460 g behind and 150 g above the car, aimed 60 g above it.
    record.camera.distance_auto = false;
    // The 90 is the camera's 150 less the 60 it aims at, so this is the slanted distance to the
    // aim point.
    record.camera.distance = std::sqrt((90.0f * g) * (90.0f * g) + (460.0f * g) * (460.0f * g));
    record.camera.height = 60.0f * g;
    record.camera.pitch = std::atan(90.0f / 460.0f) * 57.29578f;
}

}  // namespace

std::optional<float> top_speed(const tavik::NodeItem& model) {
    const float speed = node_number(model, dravon_extras::top_speed).value_or(0.0f);
    const auto topend = node_number(model, dravon_extras::top_end);
    if (!topend || !(*topend > 0.0f)) return std::nullopt;
    // A top end below ten times the plain speed is not taken as it stands: speed 30 with top end
    // 200 gives 30 * 95 = 2850, while top end 3000 is used directly. With no speed property the
    // top end always wins.
    return *topend < 10.0f * speed ? speed * 95.0f : *topend;
}

float car_scale(const tavik::NodeItem& model, bool warn) {
    const auto scale = node_number(model, dravon_extras::scale);
    if (!scale) return default_scale;
    if (std::isfinite(*scale) && *scale > 0.0f) return *scale;
    if (warn) tavik::log_warning(log_target, "cars: scale {} is not usable - {} is taken", *scale, default_scale);
    return default_scale;
}

std::optional<std::string> build_vehicle_controller(tavik::Scene& scene, tavik::VehicleController& controller,
                                                    const tavik::NodeItem& car, const std::string& vehicle_node_name,
                                                    const std::string& camera_name) {
    const auto model = find_child_by_name(car, "model");
    // A missing class compares unequal to 0, so such a car is an ordinary one.
    const bool electric = model && node_number(*model, dravon_extras::car_class) == 0.0f;
    controller.record.vehicle_type = electric ? tavik::VehicleType::ElectricCar : tavik::VehicleType::Car;

    const auto kept = unrotate_for_setup(car);
    const tavik::Status setup = controller.auto_setup(scene, vehicle_node_name, camera_name);
    // Done before the error check, so a failed set-up also leaves the car with its own rotation.
    if (kept) restore_transformation(car, *kept);
    if (!setup.ok()) return setup.error().message();

    wheels_from_named_nodes(controller, car);
    // The preset comes before apply_properties, which multiplies several of its values; run later,
    // it could overwrite the car's own numbers.
    controller.apply_preset_for_size();

    float camera_scale = default_scale;
    if (model) {
        const float scale = car_scale(*model, true);
        const float gravity = scene.physics_world ? glm::length(scene.physics_world->settings().gravity) : 9.81f;
        // Near weightlessness the factor stays 1, as springs and brakes scaled by almost nothing
        // would stop working. Gravity of 19.62 gives 2.
        const float gravity_factor = gravity > 0.01f ? gravity / 9.81f : 1.0f;
        apply_properties(controller, car, *model, scale, gravity_factor);
        camera_scale = scale;
    }
    apply_camera(controller, camera_scale);

    controller.release_runtime(&scene);
    attach_car_sounds(controller, car);
    controller.mark_settings_changed();
    const std::string name = model ? node_text(*model, dravon_extras::name).value_or("") : std::string();
    tavik::log_info(log_target, "cars: driving '{}' ({})", vehicle_node_name, name);
    return std::nullopt;
}

void attach_car_sounds(tavik::VehicleController& controller, const tavik::NodeItem& car) {
    // A copy, so the car's read lock ends with this statement and is not held during the searches.
    const std::vector<tavik::ComponentItem> components = car.read()->components;
    auto& sound = controller.record.sound;
    // Layers already set win, and a car without the named component leaves the slot empty; the two
    // sounds below follow the same rule.
    if (sound.engine_layers.empty()) {
        if (tavik::ComponentItem engine = find_component_by_name(components, "Engine")) {
            sound.engine_layers.push_back({tavik::RefOrValue<tavik::ComponentItem>::value(engine), 50000.0f / 9.0f, 1.0f});
        }
    }
    if (sound.squeal.is_none()) {
        if (tavik::ComponentItem squeal = find_component_by_name(components, "Squeal")) {
            sound.squeal = tavik::RefOrValue<tavik::ComponentItem>::value(squeal);
        }
    }
    if (sound.scrape.is_none()) {
        if (tavik::ComponentItem scrape = find_component_by_name(components, "Scrape")) {
            sound.scrape = tavik::RefOrValue<tavik::ComponentItem>::value(scrape);
        }
    }
    sound.electric_fade = false;
}

void hide_wheel_pins(const tavik::NodeItem& car) {
    for (const char* position : {"front_left", "front_right", "back_left", "back_right"}) {
        std::vector<tavik::NodeItem> pins;
        // Gathers every node of that name, not just the first, before hiding starts.
        collect_nodes_by_name(car, fmt::format("pin_{}", position), pins);
        for (const tavik::NodeItem& pin : pins) hide_subtree(pin);
    }
}

}  // namespace tavik_quil::cars
