/*
 * Turns the car nodes of a scene into a list that can be driven one at a time, and puts the scene
 * back afterwards. Starting records each car's settings and transformation and the camera, makes
 * all cars dynamic and then selects the first; selecting swaps the vehicle controller from one car
 * to another; stopping writes the records back. The roster holds the only copy of that earlier
 * state, so it has to live until the stop. Separately, vehicle controllers that came with a loaded
 * scene are completed in place, without a roster.
 */
#include "cars/car_roster.hpp"

#include <algorithm>
#include <cmath>

#include "cars/car_build.hpp"
#include "cars/car_nodes.hpp"
#include "core/extras_keys.hpp"
#include "helper/console_log.hpp"
#include "helper/fatal.hpp"
#include "state/scene/camera.hpp"
#include "state/scene/camera_controller/camera_controller_json.hpp"
#include "state/scene/camera_json.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_controller.hpp"

namespace tavik_quil::cars {

namespace {

constexpr std::string_view log_target = "tavik_quil::cars";

bool is_vehicle(const tavik::SceneController& controller) {
    return dynamic_cast<const tavik::VehicleController*>(&controller) != nullptr;
}

// What a node of a fresh scene holds: a static body, no collision.
tavik::NodeSettings node_defaults(tavik::NodeSettings settings) {
    // Only the physics record and the collision flag are replaced; the remaining settings, such as
    // visibility, pass through.
    settings.physics = tavik::PhysicsSettings{};
    settings.collision = false;
    return settings;
}

// Density is ten times the mass over the collision volume: mass 50 and volume 2 give 500 / 2 =
// 250. A missing mass leaves 10 as the numerator. A missing, zero or negative volume gives 1,
// which also keeps the division away from zero.
float parked_density(const tavik::NodeItem& car) {
    const auto model = find_child_by_name(car, "model");
    if (!model) return 1.0f;
    const auto mass = node_number(*model, dravon_extras::total_mass);
    const auto volume = node_number(*model, dravon_extras::collision_volume);
    const float m = mass ? 10.0f * *mass : 10.0f;
    return volume && *volume > 0.0f ? m / *volume : 1.0f;
}

void write_physics(const tavik::NodeItem& node, tavik::BodyType body, tavik::ColliderShape shape, float density,
                   float friction) {
    auto locked = node.write();
    // Starts from a default record, so fields other than these four lose what the node had before.
    tavik::PhysicsSettings physics;
    physics.body_type = body;
    physics.shape = shape;
    physics.density = density;
    physics.friction = friction;
    locked->settings.physics = physics;
}

void save_camera(CarRoster& roster, tavik::Scene& scene) {
    // Without a camera nothing is recorded, and the restore then does nothing, because it needs
    // the saved data.
    tavik::Camera* camera = scene.find_camera("");
    if (!camera) return;
    roster.camera = tavik::json::to_value(camera->data);
    if (camera->controller) {
        if (auto written = tavik::camera_controller_json::write_camera_controller(*camera->controller)) {
            roster.camera_controller = *written;
        }
    }
    roster.camera_name = camera->name;
}

void restore_camera(CarRoster& roster, tavik::Scene& scene) {
    // The saved values are taken out before any test, so a second restore finds nothing and leaves
    // the camera alone.
    std::optional<tavik::json::Value> data = std::exchange(roster.camera, std::nullopt);
    std::optional<tavik::json::Value> controller = std::exchange(roster.camera_controller, std::nullopt);
    tavik::Camera* camera = scene.find_camera("");
    if (!camera || !data) return;
    if (auto read = tavik::json::read<tavik::CameraData>(*data)) {
        camera->data = *read;
        camera->data.changed = true;
    }
    if (controller) {
        auto read = tavik::camera_controller_json::read_camera_controller(*controller);
        camera->controller = read ? std::move(*read) : nullptr;
    }
    camera->name = roster.camera_name;
}

}  // namespace

// The children are copied under the guard and visited after it is released. A car ends the
// descent, so a car nested below another is not listed separately.
void collect_car_nodes(const tavik::NodeItem& node, std::vector<tavik::NodeItem>& list) {
    std::vector<tavik::NodeItem> children;
    {
        auto locked = node.read();
        if (locked->extras.find(dravon_extras::car)) {
            list.push_back(node);
            return;
        }
        children = locked->children;
    }
    for (const tavik::NodeItem& child : children) collect_car_nodes(child, list);
}

void drop_car_controllers(tavik::Scene& scene) {
    std::vector<std::unique_ptr<tavik::SceneController>> dropped;
    std::vector<std::unique_ptr<tavik::SceneController>> kept;
    for (auto& controller : scene.controllers) {
        (controller->base().name == car_controller_name ? dropped : kept).push_back(std::move(controller));
    }
    // The scene gets its remaining controllers back before any detach runs, so detach sees a list
    // without the dropped ones. Those stay alive in the local list until the function returns.
    scene.controllers = std::move(kept);
    for (auto& controller : dropped) controller->detach(scene);
}

void make_dynamic(CarRoster& roster, std::size_t position) {
    const tavik::NodeItem& node = roster.cars.at(position).node;
    // This call takes and releases its own write guard, so the guard below may only be taken after
    // it.
    write_physics(node, tavik::BodyType::Dynamic, tavik::ColliderShape::ConvexHull, parked_density(node), 0.6f);
    auto locked = node.write();
    locked->settings.collision = true;
    locked->settings.camera_collision = false;
}

void select_car(CarRoster& roster, tavik::Scene& scene, std::size_t index) {
    // Checked before anything is changed, so a bad index cannot leave the scene half switched.
    if (index >= roster.cars.size()) tavik::fatal("cars: roster index past the roster");
    drop_car_controllers(scene);
    // The car driven so far becomes a parked body again. During the start no car is active yet, so
    // this is skipped. Selecting the driven car again also works: it turns dynamic here and static
    // just below.
    if (roster.active) make_dynamic(roster, roster.index);
    const CarSlot& slot = roster.cars[index];
    write_physics(slot.node, tavik::BodyType::Static, tavik::ColliderShape::Auto, 1.0f, 0.7f);
    slot.node.write()->settings.collision = false;

    auto controller = std::make_unique<tavik::VehicleController>();
    controller->record.base.name = std::string(car_controller_name);
    // The engine's set-up finds the vehicle by its name: an empty one finds none.
    if (const auto error = build_vehicle_controller(scene, *controller, slot.node, slot.name, "")) {
        tavik::log_error(log_target, "cars: '{}' - {}", slot.name, *error);
        return;
    }
    scene.controllers.push_back(std::move(controller));
    roster.active = true;
    roster.index = index;
}

std::optional<CarRoster> start(tavik::Scene& scene) {
    if (std::any_of(scene.controllers.begin(), scene.controllers.end(),
                    [](const auto& controller) { return is_vehicle(*controller); })) {
        return std::nullopt;
    }
    std::vector<tavik::NodeItem> nodes;
    for (const tavik::NodeItem& root : scene.nodes) collect_car_nodes(root, nodes);
    CarRoster roster;
    for (const tavik::NodeItem& node : nodes) {
        CarSlot slot;
        slot.node = node;
        auto locked = node.read();
        if (const tavik::ComponentItem item = tavik::component::find_transformation(locked->components)) {
            auto component = item.read();
            slot.transformation = tavik::component::as<tavik::Transformation>(*component)->data();
        }
        slot.name = locked->name;
        slot.physics = locked->settings;
        // The saved copy is corrected, not the node: stopping will then write back a static body
        // instead of the leftover dynamic one.
        if (slot.physics.physics.body_type != tavik::BodyType::Static) {
            tavik::log_warning(log_target, "cars: '{}' was still a rigid body from an earlier run - reset", slot.name);
            slot.physics = node_defaults(slot.physics);
        }
        roster.cars.push_back(std::move(slot));
    }
    // Stable, so cars sharing a name keep the order in which they were found in the scene.
    std::stable_sort(roster.cars.begin(), roster.cars.end(),
                     [](const CarSlot& a, const CarSlot& b) { return a.name < b.name; });
    if (roster.cars.empty()) return std::nullopt;
    save_camera(roster, scene);
    roster.scene_id = scene.id;
    // All cars, the first included, become dynamic here; selecting car 0 then makes that one
    // static again and gives it the controller.
    for (std::size_t i = 0; i < roster.cars.size(); ++i) make_dynamic(roster, i);
    select_car(roster, scene, 0);
    tavik::log_info(log_target, "cars: {} cars - Enter the next one, Backspace the one before", roster.cars.size());
    return roster;
}

void stop(CarRoster& roster, tavik::Scene& scene) {
    // Controllers are detached first, so the saved settings and transformations are written last
    // and win over anything a detach leaves on the nodes.
    drop_car_controllers(scene);
    for (const CarSlot& slot : roster.cars) {
        auto locked = slot.node.write();
        locked->settings = slot.physics;
        if (!slot.transformation) continue;
        if (const tavik::ComponentItem item = tavik::component::find_transformation(locked->components)) {
            auto component = item.write();
            auto* transformation = tavik::component::as<tavik::Transformation>(*component);
            transformation->data_mut() = *slot.transformation;
            // Set after the copy, because the copy also overwrites the flag with its saved value.
            transformation->data_mut().changed = true;
        }
    }
    restore_camera(roster, scene);
    roster.active = false;
    tavik::log_info(log_target, "cars: stopped, scene restored");
}

std::optional<std::string> display_name(const CarRoster& roster) {
    if (!roster.active) return std::nullopt;
    const CarSlot& slot = roster.cars.at(roster.index);
    return node_text(slot.node, dravon_extras::name).value_or(slot.name);
}

std::size_t stepped_index(const CarRoster& roster, int step) {
    if (!roster.active || roster.cars.empty()) return 0;
    const auto size = static_cast<std::int32_t>(roster.cars.size());
    // The remainder keeps the sign of the dividend, so a negative result needs one size added.
    // With 5 cars, index 0 and step -1 give -1 and then 4; index 4 and step +1 give 0.
    const std::int32_t stepped = (static_cast<std::int32_t>(roster.index) + step) % size;
    return static_cast<std::size_t>(stepped < 0 ? stepped + size : stepped);
}

void setup_start_cars(tavik::Scene& scene) {
    // The controllers are moved to a local list while the scene is passed to the building calls,
    // so a controller added to the scene meanwhile cannot disturb this loop. At the end the
    // additions follow the loaded ones. Controllers skipped by the loop remain in the list and go
    // back too.
    std::vector<std::unique_ptr<tavik::SceneController>> controllers = std::move(scene.controllers);
    scene.controllers.clear();
    for (auto& item : controllers) {
        auto* controller = dynamic_cast<tavik::VehicleController*>(item.get());
        if (!controller) continue;
        const tavik::NodeItem car = controller->record.node.resolved();
        if (!car || !car.read()->extras.find(dravon_extras::car)) continue;
        const std::string name = car.read()->name;
        // A record without a frame is built completely. One that has a frame keeps it and only
        // gets its sounds, an automatic camera distance and the node set-up.
        if (!controller->record.frame) {
            if (const auto error = build_vehicle_controller(scene, *controller, car, name, "")) {
                tavik::log_error(log_target, "cars: start car '{}' - {}", name, *error);
            }
            continue;
        }
        attach_car_sounds(*controller, car);
        auto& record = controller->record;
        if (record.camera.distance_auto) {
            const auto model = find_child_by_name(car, "model");
            float s = model ? car_scale(*model, false) : 0.01f;
            if (const auto& box = controller->status().chassis_box) {
                // The absolute value makes a forward axis of -z measure the same as +z. The scale
                // grows with half the box's length along that axis, but never by less than 1: size
                // (2, 1, 4) with forward z gives 0.5 * 4 = 2.
                const glm::vec3 f = glm::abs(record.frame ? record.frame->forward : glm::vec3(0.0f, 0.0f, 1.0f));
                const glm::vec3 size = box->max - box->min;
                s *= std::max(0.5f * (size.x * f.x + size.y * f.y + size.z * f.z), 1.0f);
            }
            record.camera.distance_auto = false;
            // With s = 0.02 the distance is 0.02 * 468.7, about 9.4, and the height is 1.2. The
            // pitch does not depend on s: atan(90 / 460) is about 11.1 after the conversion to
            // degrees.
            record.camera.distance = s * std::sqrt(90.0f * 90.0f + 460.0f * 460.0f);
            record.camera.height = 60.0f * s;
            record.camera.pitch = std::atan(90.0f / 460.0f) * 57.29578f;
        }
        if (const auto status = controller->setup_node(scene, record.cam_name); !status.ok()) {
            tavik::log_warning(log_target, "cars: start car camera - {}", status.error().message());
        }
        record.chassis.center_hits = true;
    }
    for (auto& added : scene.controllers) controllers.push_back(std::move(added));
    scene.controllers = std::move(controllers);
}

}  // namespace tavik_quil::cars
