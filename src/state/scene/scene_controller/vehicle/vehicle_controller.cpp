#include "state/scene/scene_controller/vehicle/vehicle_controller.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_controller_json.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <set>
#include <span>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <re2/re2.h>

#include "helper/console_log.hpp"
#include "helper/math.hpp"
#include "input/clock.hpp"
#include "input/input_binding.hpp"
#include "state/frame_context.hpp"
#include "state/scene/camera.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/node.hpp"
#include "state/scene/physics/physics_world.hpp"
#include "state/scene/scene.hpp"
#include "state/scene/scene_controller/scene_controller_registry.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_axles.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_hitch.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_setup.hpp"

namespace tavik {
namespace {

constexpr std::string_view log_target = "tavik::state::scene::scene_controller::vehicle::vehicle_controller";
constexpr float pi = std::numbers::pi_v<float>;

constexpr SceneControllerKind kind{
    .tag_name = VehicleController::tag,
    .make = [] { return std::unique_ptr<SceneController>(std::make_unique<VehicleController>()); },
    .menu = MenuSlot{.label = "Vehicle Controller", .position = 20},
    .read = &vehicle_json::read,
    .write = &write_as<SceneController, VehicleController, &vehicle_json::write_controller>,
};
const SceneControllerKindRegistrar registrar{kind};

ComponentItem ensure_transformation(const NodeItem& item) {
    auto node = item.write();
    if (ComponentItem found = component::find_first<Transformation>(node->components)) {
        return found;
    }
    ComponentItem added = ComponentItem::make_as<Transformation>("Transformation");
    node->add_component(added);
    return added;
}

glm::mat4 parent_world(const NodeItem& item) {
    NodeItem parent = item.read()->parent_node();
    return parent ? parent.read()->world_transform() : glm::mat4(1.0f);
}

void set_local(const ComponentItem& transformation, const glm::mat4& local) {
    auto guard = transformation.write();
    if (auto* t = component::as<Transformation>(*guard)) {
        t->set_from_matrix(local);
    }
}

// Writes a world pose into the node's Transformation, through its parent.
void set_world_pose(const NodeItem& node, const glm::mat4& world) {
    const glm::mat4 parent = parent_world(node);
    const glm::mat4 local = glm::inverse(parent) * world;
    if (math::is_finite(local)) {
        set_local(ensure_transformation(node), local);
    }
}

float binding(const VehicleControls::Binding& sources, const input::InputState& state, input::GamepadSelect select) {
    return input::InputBinding{sources}.value(state, select).value;
}

bool clicked(const VehicleControls::Binding& sources, input::InputState& state, input::GamepadSelect select) {
    return input::InputBinding{sources}.is_clicked(state, select);
}

}  // namespace

VehicleController::VehicleController() { apply_preset(); }

void VehicleController::apply_preset() {
    vehicle_presets::apply(record);
    settings_changed = true;
}

vehicle_presets::SizedPreset VehicleController::apply_preset_for_size() {
    const vehicle_presets::SizedPreset result = vehicle_presets::apply_for_size(record, status_.chassis_box);
    if (result.applied) {
        settings_changed = true;
    }
    return result;
}

Status VehicleController::auto_setup(Scene& scene, const std::string& node_name, const std::string& camera_name) {
    const NodeItem vehicle = node::find_node_by_name(scene.nodes, node_name);
    if (!vehicle) {
        log_error(log_target, "vehicle auto setup failed - node not found");
        return Error("auto setup failed - node not found");
    }
    restore_wheels();
    record.node = RefOrValue<NodeItem>::value(vehicle);
    record.node_name = vehicle.read()->name;
    const vehicle_setup::VehicleSpace space = vehicle_setup::vehicle_space(vehicle.read()->world_transform());

    // Seats and what sits on them stay out of every measurement.
    seat_nodes.clear();
    std::set<std::uint32_t> seat_ids;
    NodeItem driver;
    for (const VehicleSeat& seat : record.seats) {
        NodeItem found = seat.node_name.empty() ? NodeItem{} : node::find_node_by_name(scene.nodes, seat.node_name);
        if (found) {
            const std::set<std::uint32_t> ids = vehicle_setup::subtree_ids(found);
            seat_ids.insert(ids.begin(), ids.end());
            if (!driver && seat.role == SeatRole::Driver) {
                driver = found;
            }
        }
        seat_nodes.push_back(found);
    }
    const vehicle_setup::NodeBoxes boxes = vehicle_setup::node_boxes(vehicle, space.to_vehicle, seat_ids);
    if (boxes.empty()) {
        log_error(log_target, "vehicle auto setup failed - the vehicle has no meshes");
        return Error("auto setup failed - the vehicle has no meshes");
    }
    std::optional<BoundingBox> vehicle_box;
    for (const auto& [id, entry] : boxes) {
        bounds::grow_box(vehicle_box, entry.box.min);
        bounds::grow_box(vehicle_box, entry.box.max);
    }

    // Wheels, forward axis and axles.
    const std::vector<vehicle_setup::WheelCandidate> wheels = vehicle_setup::find_wheels(vehicle, boxes, space);
    const glm::vec3 forward = vehicle_setup::forward_axis(record.forward_axis, wheels, space);
    record.frame = VehicleFrame{forward, space.up};
    record.wheels = vehicle_setup::wheel_list(wheels, *record.frame);
    vehicle_axles::find_axles(record);
    log_info(log_target, "vehicle setup: {} wheels found", record.wheels.size());
    if (record.wheels.empty()) {
        log_warning(log_target, "vehicle setup: no wheels found - add them in the wheel list");
    }

    // Chassis: what is neither wheel nor seat nor kept out of physics.
    std::set<std::uint32_t> excluded = seat_ids;
    for (const vehicle_setup::WheelCandidate& wheel : wheels) {
        const std::set<std::uint32_t> ids = vehicle_setup::subtree_ids(wheel.node);
        excluded.insert(ids.begin(), ids.end());
    }
    std::set<std::uint32_t> wheels_and_seats = excluded;
    for (const NodeItem& node : Scene::collect_nodes_recursive(vehicle.read()->children)) {
        auto guard = node.read();
        if (!guard->settings.collision) {
            excluded.insert(guard->id);
        }
    }
    vehicle_setup::NodeBoxes chassis = vehicle_setup::node_boxes(vehicle, space.to_vehicle, excluded);
    if (chassis.empty()) {
        chassis = vehicle_setup::node_boxes(vehicle, space.to_vehicle, wheels_and_seats);
    }
    chassis_parts.clear();
    chassis_points.clear();
    status_.chassis_box.reset();
    for (auto& [id, entry] : chassis) {
        chassis_points.insert(chassis_points.end(), entry.vertices.begin(), entry.vertices.end());
        chassis_parts.push_back(std::move(entry.vertices));
    }
    for (const glm::vec3& p : chassis_points) {
        bounds::grow_box(status_.chassis_box, p);
    }

    // Steering wheel, seats and camera size.
    if (record.steering.node_name.empty()) {
        for (const NodeItem& node : Scene::collect_nodes_recursive(vehicle.read()->children)) {
            if (vehicle_setup::names_match(node, vehicle_setup::steering_wheel_pattern())) {
                auto guard = node.read();
                record.steering.node_name = guard->name;
                record.steering.node_uuid = guard->uuid;
                break;
            }
        }
    }
    for (std::size_t i = 0; i < std::min(record.seats.size(), seat_nodes.size()); ++i) {
        if (seat_nodes[i] && record.seats[i].seat_auto) {
            const glm::vec3 world = glm::vec3(seat_nodes[i].read()->world_transform()[3]);
            record.seats[i].seat_position = glm::vec3(space.to_vehicle * glm::vec4(world, 1.0f));
        }
    }
    const BoundingBox sizing = status_.chassis_box.value_or(*vehicle_box);
    std::optional<BoundingBox> tall = sizing;
    for (const NodeItem& seat : seat_nodes) {
        if (seat) {
            for (const glm::vec3& p : vehicle_setup::subtree_vertices(seat, space.to_vehicle)) {
                bounds::grow_box(tall, p);
            }
        }
    }
    const glm::vec3 up_abs = glm::abs(space.up);
    const float height = glm::dot(up_abs, tall->max - tall->min);
    const float length = glm::dot(glm::abs(forward), sizing.max - sizing.min);
    if (record.camera.distance_auto) {
        record.camera.distance = std::max(3.0f, 1.3f * length + 2.5f);
        record.camera.height = 0.6f * height;
    }
    if (record.camera.cockpit_auto) {
        std::vector<glm::vec3> head;
        if (driver) {
            head = vehicle_setup::subtree_vertices(driver, space.to_vehicle);
        }
        if (!head.empty()) {
            // The driver's crown; a mesh of only non-finite vertices has none.
            if (const std::optional<glm::vec3> crown = vehicle_setup::top_middle(head, space.up, 0.25f)) {
                record.camera.cockpit_offset = *crown + 0.125f * forward;
            } else {
                log_warning(log_target, "vehicle: the driver seat '{}' has no finite vertices - the cockpit view keeps its place",
                            driver.read()->name);
            }
        } else {
            glm::vec3 seat(0.0f);
            for (const VehicleSeat& s : record.seats) {
                if (s.role == SeatRole::Driver) {
                    seat = s.seat_position;
                    break;
                }
            }
            record.camera.cockpit_offset = seat + space.up * std::max(0.45f * height, 0.6f);
        }
    }

    if (record.vehicle_type != VehicleType::Trailer && record.camera.enabled) {
        if (Status bound = setup_camera(scene, vehicle, camera_name); !bound.ok()) {
            return bound;
        }
    }
    std::vector<ComponentItem> components = vehicle.read()->components;
    engine_sound::resolve_sounds(record.sound, components);
    rebuild_vehicle(scene);
    return Status{};
}

Status VehicleController::setup_camera(Scene& scene, const NodeItem& vehicle, const std::string& camera_name) {
    Camera* camera = scene.find_camera(camera_name);
    if (camera == nullptr) {
        log_error(log_target, "vehicle auto setup failed - camera not found");
        return Error("auto setup failed - camera not found");
    }
    camera->node = RefOrValue<NodeItem>::value(vehicle);
    record.cam_name = camera->name;
    camera->controller = vehicle_camera::new_controller(record, vehicle, std::nullopt);
    pending_camera.reset();
    orbit = VehicleOrbit{};
    return Status{};
}

Status VehicleController::setup_node(Scene& scene, const std::string& camera_name) {
    const NodeItem vehicle = record.node.resolved();
    if (!vehicle) {
        return Error("no vehicle node");
    }
    record.camera.enabled = true;
    return setup_camera(scene, vehicle, camera_name);
}

bool VehicleController::take_over_camera(Scene& scene) {
    const NodeItem vehicle = record.node.resolved();
    Camera* camera = scene.find_camera(record.cam_name);
    if (!vehicle || camera == nullptr || dynamic_cast<TargetRotationController*>(camera->controller.get()) == nullptr) {
        return false;
    }
    camera->controller =
        pending_camera ? std::move(pending_camera) : vehicle_camera::new_controller(record, vehicle, std::nullopt);
    pending_camera.reset();
    camera->data.up = glm::vec3(0.0f, 1.0f, 0.0f);
    camera->update_projection();
    return true;
}

void VehicleController::reset_camera(Scene& scene, const std::optional<glm::quat>& rotation) {
    const NodeItem vehicle = record.node.resolved();
    if (record.vehicle_type != VehicleType::Trailer && record.camera.enabled && vehicle) {
        if (Camera* camera = scene.find_camera(record.cam_name)) {
            camera->controller = vehicle_camera::new_controller(record, vehicle, rotation);
            orbit = VehicleOrbit{};
        }
    }
    pending_camera.reset();
}

void VehicleController::rebuild_vehicle(Scene& scene) {
    const NodeItem vehicle = record.node.resolved();
    if (!vehicle) {
        return;
    }
    bind_nodes(vehicle);
    if (scene.physics_world) {
        // The vehicle's own nodes and its riders are carried by the chassis,
        // never given bodies of their own.
        std::set<std::uint32_t> carried = vehicle_setup::subtree_ids(vehicle);
        for (const Rider& rider : seat_riders(vehicle)) {
            if (const NodeItem seat = rider.node.lock()) {
                const std::set<std::uint32_t> ids = vehicle_setup::subtree_ids(seat);
                carried.insert(ids.begin(), ids.end());
            }
        }
        scene.physics_world->exclude_nodes(carried);
        // The scene's other bodies are built again around the vehicles.
        log_info(log_target, "vehicle controller: built {} scene colliders", scene.readd_physics_nodes());
    }
    build_physics(scene);
}

void VehicleController::build_physics(Scene& scene) {
    const NodeItem vehicle = record.node.resolved();
    if (!vehicle) {
        return;
    }
    PhysicsWorld* world = scene.physics_world.get();
    const float gravity = world ? glm::length(world->settings().gravity) : 9.81f;
    body_plan_ = plan_vehicle_body(record, chassis_points, status_.chassis_box, gravity, chassis_parts);
    settings_changed = false;
    if (record.chassis.center_of_mass_auto) {
        record.chassis.center_of_mass = body_plan_->center_of_mass;
    }
    if (world == nullptr) {
        return;
    }
    world->build_vehicle_body(vehicle, vehicle_build_request(*body_plan_), body_plan_->wheels);
    // The riders are gathered before the vehicle is locked for its id: they read its subtree.
    std::vector<Rider> riders = seat_riders(vehicle);
    world->set_riders(vehicle.read()->id, std::move(riders));
}

std::vector<Rider> VehicleController::seat_riders(const NodeItem& vehicle) const {
    std::vector<Rider> riders;
    if (!record.frame) {
        return riders;
    }
    const std::set<std::uint32_t> own = vehicle_setup::subtree_ids(vehicle);
    for (std::size_t i = 0; i < std::min(record.seats.size(), seat_nodes.size()); ++i) {
        const NodeItem& seat = seat_nodes[i];
        if (!seat || own.contains(seat.read()->id)) {
            continue;
        }
        const VehicleSeat& settings = record.seats[i];
        riders.push_back(Rider{seat.weak(), settings.seat_position, seat_rotation(*record.frame, settings.seat_rotation)});
    }
    return riders;
}

void VehicleController::bind_nodes(const NodeItem& vehicle) {
    const glm::mat4 vehicle_world = vehicle_setup::rigid_part(vehicle.read()->world_transform());
    const std::vector<NodeItem> below = Scene::collect_nodes_recursive(vehicle.read()->children);
    auto find = [&](const std::string& name, const std::string& uuid) -> NodeItem {
        NodeItem by_name;
        for (const NodeItem& node : below) {
            auto guard = node.read();
            if (!uuid.empty() && guard->uuid == uuid) {
                return node;
            }
            if (!by_name && guard->name == name) {
                by_name = node;
            }
        }
        return by_name;
    };
    auto bind = [&](const NodeItem& node, const glm::vec3& center_in_vehicle) {
        SavedTransform saved;
        saved.node = node;
        saved.transformation = ensure_transformation(node);
        {
            auto guard = saved.transformation.read();
            saved.local = component::as<Transformation>(*guard)->matrix();
        }
        const glm::mat4 to_parent = glm::inverse(parent_world(node)) * vehicle_world;
        saved.pivot = glm::vec3(to_parent * glm::vec4(center_in_vehicle, 1.0f));
        saved.basis = glm::mat3(math::quat_matrix(math::rotation_from_matrix(to_parent)));
        return saved;
    };
    wheel_nodes.clear();
    for (const VehicleWheel& wheel : record.wheels) {
        NodeItem node = find(wheel.node_name, wheel.node_uuid);
        if (!node) {
            log_warning(log_target, "vehicle: wheel node '{}' not found below '{}'", wheel.node_name, record.node_name);
            wheel_nodes.emplace_back();
            continue;
        }
        wheel_nodes.push_back(bind(node, wheel.center));
    }
    steering_node.reset();
    if (!record.steering.node_name.empty()) {
        if (NodeItem node = find(record.steering.node_name, record.steering.node_uuid)) {
            const glm::mat4 world = node.read()->world_transform();
            const glm::vec3 origin = glm::vec3(glm::inverse(vehicle_world) * world[3]);
            steering_node = bind(node, origin);
        }
    }
    wheel_spin.assign(record.wheels.size(), 0.0f);
}

void VehicleController::restore_wheels() {
    for (const SavedTransform& saved : wheel_nodes) {
        if (saved.transformation) {
            set_local(saved.transformation, saved.local);
        }
    }
    if (steering_node && steering_node->transformation) {
        set_local(steering_node->transformation, steering_node->local);
    }
}

void VehicleController::reset_engine() {
    engine = EngineState::at_rest(record.engine);
    reverse = false;
    drift = {};
    balance = {};
    steer = 0.0f;
    status_.throttle = 0.0f;
    status_.brake = 0.0f;
    publish_status();
}

void VehicleController::set_seats_hidden(bool hidden) {
    for (std::size_t i = 0; i < std::min(record.seats.size(), seat_nodes.size()); ++i) {
        if (seat_nodes[i] && record.seats[i].hide_in_cockpit) {
            seat_nodes[i].write()->settings.visible = !hidden;
        }
    }
}

void VehicleController::stop_driving_camera() {
    record.camera.enabled = false;
    set_seats_hidden(false);
    pending_camera.reset();
}

VehicleFrame VehicleController::body_frame() const {
    return body_plan_ ? body_plan_->frame : plan_vehicle_body(record, {}, std::nullopt, 9.81f).frame;
}

glm::quat VehicleController::upright_rotation(const glm::vec3& heading) const {
    const VehicleFrame frame = body_frame();
    const glm::vec2 flat{heading.x, heading.z};
    const float length = glm::length(flat);
    // A heading without a horizontal part keeps the vehicle facing world +z.
    const glm::vec3 target = length > 0.01f ? glm::vec3(flat.x, 0.0f, flat.y) / length : glm::vec3(0, 0, 1);
    const glm::vec3 world_up{0.0f, 1.0f, 0.0f};
    const glm::mat3 vehicle_axes(frame.forward, frame.up, glm::cross(frame.forward, frame.up));
    const glm::mat3 world_axes(target, world_up, glm::cross(target, world_up));
    return math::quat_from_rotation(world_axes * glm::transpose(vehicle_axes));
}

bool VehicleController::place_at(Scene& scene, const glm::vec3& position, const glm::vec3& heading) {
    const NodeItem node = record.node.resolved();
    if (!node || !record.frame) {
        return false;
    }
    const glm::quat rotation = upright_rotation(heading);
    glm::mat4 pose = math::quat_matrix(rotation);
    pose[3] = glm::vec4(position, 1.0f);
    set_world_pose(node, pose);
    if (scene.physics_world) {
        scene.physics_world->set_node_body_pose(node.read()->id, rotation, position);
    }
    last_position.reset();
    velocity = glm::vec3(0.0f);
    reset_engine();
    reset_camera(scene, rotation);
    return true;
}

float VehicleController::forward_speed() const {
    const NodeItem node = record.node.resolved();
    if (!node || !record.frame) {
        return 0.0f;
    }
    const glm::mat3 rotation = glm::mat3(math::quat_matrix(math::rotation_from_matrix(node.read()->world_transform())));
    return glm::dot(velocity, rotation * record.frame->forward);
}

std::optional<std::uint32_t> VehicleController::couple_trailer(Scene& scene, const NodeItem& node,
                                                                std::uint32_t own_id) {
    PhysicsWorld* world = scene.physics_world.get();
    // Trailer by name at the start of play; the hitch point is measured where it stands.
    if (coupling_pending && record.trailer.is_none() && !record.hitch.trailer_name.empty()) {
        if (NodeItem trailer = node::find_node_by_name(scene.nodes, record.hitch.trailer_name)) {
            record.trailer = RefOrValue<NodeItem>::value(trailer);
        }
    }
    const NodeItem trailer_node = record.trailer.resolved();
    const std::optional<std::uint32_t> trailer_id =
        trailer_node ? std::optional<std::uint32_t>(trailer_node.read()->id) : std::nullopt;
    if (!trailer_id || *trailer_id == own_id) {
        coupling_pending = false;
        hitch_request_.reset();
        // Dropping every coupling of this vehicle would also drop the one that
        // tows it: a trailer without a trailer of its own keeps its hitch.
        if (world && !world->coupling(own_id)) {
            world->decouple_vehicles(own_id);
        }
        return std::nullopt;
    }
    const std::optional<CouplingStatus> status = world ? world->coupling(*trailer_id) : std::nullopt;
    const bool ours = world ? status && status->vehicle_id == own_id : hitch_request_.has_value();
    if (!coupling_pending && ours) {
        return trailer_id;
    }
    coupling_pending = false;
    if (record.hitch.point_auto && !(status && status->state == CouplingState::Coupled)) {
        const vehicle_setup::VehicleSpace space = vehicle_setup::vehicle_space(node.read()->world_transform());
        if (std::optional<glm::vec3> point =
                vehicle_hitch::measure_hitch_point(trailer_node, space.to_vehicle, record.frame->forward)) {
            record.hitch.point = *point;
        } else {
            log_warning(log_target, "vehicle: the trailer '{}' shows no hitch point - the hitch keeps its point",
                        trailer_node.read()->name);
        }
    }
    hitch_request_ = vehicle_hitch::coupling_request(record.hitch);
    if (world) {
        world->couple_vehicles(own_id, *trailer_id, *hitch_request_);
    }
    return trailer_id;
}

void VehicleController::update(Scene& scene, FrameContext& frame, float frame_factor) {
    status_.wheels.clear();
    const NodeItem node = record.node.resolved();
    if (!node || !record.frame) {
        return;
    }
    const float seconds = std::max(std::isfinite(frame_factor) ? frame_factor : 0.0f, 0.0f) / 60.0f;
    PhysicsWorld* world = scene.physics_world.get();
    const std::uint32_t own_id = node.read()->id;

    // The physics vehicle, built again when a setting changed or the world lost it.
    if (!body_plan_ || settings_changed || (world && !world->vehicle_body_state(own_id))) {
        if (wheel_nodes.size() != record.wheels.size()) {
            rebuild_vehicle(scene);
        } else {
            build_physics(scene);
        }
    }
    const std::optional<std::uint32_t> trailer_id = couple_trailer(scene, node, own_id);

    // Motion of the chassis: the body's, else the node's since the last frame.
    const std::optional<VehicleBodyState> body = world ? world->vehicle_body_state(own_id) : std::nullopt;
    const glm::mat4 world_matrix = node.read()->world_transform();
    const glm::vec3 position = body ? body->translation : glm::vec3(world_matrix[3]);
    if (body) {
        velocity = body->linear_velocity;
        last_position.reset();
    } else {
        if (last_position && seconds > 0.0f) {
            velocity = (position - *last_position) / seconds;
        }
        last_position = position;
    }
    const glm::mat3 rotation = body ? glm::mat3_cast(body->rotation)
                                    : glm::mat3(math::quat_matrix(math::rotation_from_matrix(world_matrix)));
    const glm::vec3 forward_axis = rotation * body_plan_->frame.forward;
    const glm::vec3 up_axis = rotation * body_plan_->frame.up;
    const glm::vec3 side_axis = glm::cross(forward_axis, up_axis);
    const float v = glm::dot(velocity, forward_axis);
    const float lateral = glm::dot(velocity, side_axis);

    // Controls, or the inputs code set.
    VehicleDriveInput demand;
    bool steer_held = false;
    bool analog_steer = false;
    const bool trailer = record.vehicle_type == VehicleType::Trailer;
    if (!trailer) {
        const VehicleControls& c = record.controls;
        input::InputState& in = frame.input;
        const float left = binding(c.steer_left, in, c.gamepad);
        const float right = binding(c.steer_right, in, c.gamepad);
        demand.throttle = binding(c.throttle, in, c.gamepad);
        demand.brake = binding(c.brake, in, c.gamepad);
        demand.steer = left - right;
        steer_held = left > 0.0f || right > 0.0f;
        analog_steer = input::InputBinding{c.steer_left}.value(in, c.gamepad).analog ||
                       input::InputBinding{c.steer_right}.value(in, c.gamepad).analog;
        demand.handbrake = binding(c.handbrake, in, c.gamepad) > 0.0f;
        demand.recover = clicked(c.recover, in, c.gamepad);
        if (clicked(c.camera, in, c.gamepad)) {
            camera_mode_ = camera_mode_ == VehicleCameraMode::Chase ? VehicleCameraMode::Cockpit : VehicleCameraMode::Chase;
        }
        if (drive_input) {
            demand.throttle = std::clamp(drive_input->throttle, 0.0f, 1.0f);
            demand.brake = std::clamp(drive_input->brake, 0.0f, 1.0f);
            demand.steer = std::clamp(drive_input->steer, -1.0f, 1.0f);
            demand.handbrake = drive_input->handbrake;
            demand.recover = drive_input->recover;
            steer_held = true;
            analog_steer = true;
        }
    }
    const float gravity = vehicle_driving::gravity_magnitude(world ? glm::length(world->settings().gravity) : 0.0f);
    if (record.balance.enabled && body) {
        const BalanceInput lean{body_plan_->frame, body->rotation, body->angular_velocity, v, gravity, seconds};
        world->set_node_velocities(own_id, body->linear_velocity, balanced_angular_velocity(record.balance, balance, lean));
    }

    // Demands.
    steer = vehicle_driving::follow_steer(steer, demand.steer, steer_held, analog_steer, record.steering, seconds);
    if (steering_help && std::isfinite(steering_help->target) && std::isfinite(steering_help->blend)) {
        const float target = std::clamp(steering_help->target, -1.0f, 1.0f);
        steer += (target - steer) * std::clamp(steering_help->blend, 0.0f, 1.0f);
    }
    const float lock = vehicle_driving::steering_lock(record.steering, std::abs(v) * 3.6f);
    const float counter = vehicle_driving::counter_steer(v, lateral, record.drift.counter_steer);
    vehicle_driving::Pedals pedals = vehicle_driving::pedals(demand.throttle, demand.brake, v, reverse);
    if (trailer) {
        pedals = {};
        pedals.brake = vehicle_hitch::trailer_brake(world ? world->coupling(own_id) : std::nullopt);
    }
    if (world && trailer_id) {
        world->set_coupling_brake(*trailer_id, vehicle_hitch::passed_brake(record.hitch, pedals.brake));
    }

    // Engine and drive force. The wheels are those of the last step: without
    // a world nothing tells that they left the ground.
    const std::vector<WheelState> states = world ? world->wheel_states(own_id) : std::vector<WheelState>{};
    float force = 0.0f;
    if (!trailer) {
        const auto on_ground = std::make_unique<bool[]>(states.size());
        for (std::size_t i = 0; i < states.size(); ++i) {
            on_ground[i] = states[i].in_contact;
        }
        const DrivenWheels driven = driven_wheels(record.wheels, std::span<const bool>(on_ground.get(), states.size()));
        const bool free = !states.empty() && driven.free;
        const EngineSettings settings = scaled_engine(record.engine, modifiers.power, modifiers.top_speed);
        const float torque = engine.step(settings, pedals.drive, reverse, v, driven.radius, free, seconds);
        force = drive_force(torque, engine.gear, driven.radius);
        if (!record.wheels.empty()) {
            force = wheelie_limit(force, body_plan_->frame, record.wheels, body_plan_->center_of_mass, body_plan_->mass,
                                  gravity);
        }
    }
    HandlingInput handling;
    handling.drive_force = force;
    handling.brake = pedals.brake;
    handling.handbrake = demand.handbrake;
    handling.throttle = demand.throttle;
    handling.steer = steer;
    handling.lock = lock;
    handling.counter_steer = counter;
    handling.forward_speed = v;
    handling.lateral_speed = lateral;
    handling.seconds = seconds;
    wheel_commands_ = tavik::wheel_commands(record, handling, drift);
    apply_wheel_grip(wheel_commands_, record, states, {modifiers.wheel_grip, modifiers.wheel_slide});
    status_.throttle = demand.throttle;
    status_.brake = demand.brake;
    if (world) {
        // What the couplings rest on the springs, or take off them.
        const float carried = trailer_id ? world->hitch_load(*trailer_id, 0) : 0.0f;
        const float scale = vehicle_hitch::load_scale(world->weight_of_node(own_id), carried, world->hitch_load(own_id, 0));
        for (WheelInput& command : wheel_commands_) {
            command.load_scale = scale;
        }
        world->set_wheel_inputs(own_id, wheel_commands_);
    }

    // Recovery: upright at the place, lifted clear.
    const bool due = upside_down.update(up_axis.y, seconds, record.recover);
    if (demand.recover || due) {
        glm::vec3 heading = forward_axis;
        heading.y = 0.0f;
        const float lift = std::isfinite(record.recover.lift) ? std::max(record.recover.lift, 0.0f) : 0.0f;
        glm::vec3 upright = position + glm::vec3(0.0f, lift, 0.0f);
        if (world) {
            upright = world->resolve_overlap_pose(own_id, upright_rotation(heading), upright);
        }
        place_at(scene, upright, heading);
        upside_down.seconds = 0.0f;
    }
    pre_step_motion.reset();
    if (world) {
        if (const std::optional<VehicleBodyState> now = world->vehicle_body_state(own_id)) {
            pre_step_motion = BodyMotion{now->linear_velocity, now->angular_velocity};
        }
    }
    publish_status();
}

void VehicleController::publish_status() {
    status_.speed = forward_speed() * 3.6f;
    status_.gear = engine.gear;
    status_.steer = steer;
}

void VehicleController::pose_wheels(float seconds) {
    const float v = forward_speed();
    wheel_spin.resize(record.wheels.size(), 0.0f);
    const VehicleFrame frame = body_plan_ ? body_plan_->frame : default_vehicle_frame();
    const glm::vec3 axle = glm::cross(frame.forward, frame.up);
    for (std::size_t i = 0; i < record.wheels.size() && i < wheel_nodes.size(); ++i) {
        const SavedTransform& saved = wheel_nodes[i];
        if (!saved.transformation) {
            continue;
        }
        // The world's wheels spin and travel on their springs; without them the
        // wheel rolls with the chassis at its modelled place.
        glm::vec3 lift(0.0f);
        if (i < status_.wheels.size() && status_.wheels[i].suspension_length > 0.0f && body_plan_ &&
            i < body_plan_->wheels.size()) {
            const WheelState& contact = status_.wheels[i];
            const WheelSpec& spec = body_plan_->wheels[i];
            wheel_spin[i] = std::remainder(contact.rotation, 2.0f * pi);
            const glm::vec3 center = spec.connection + spec.direction * contact.suspension_length;
            const glm::vec3 offset = center - record.wheels[i].center;
            lift = std::isfinite(offset.x) && std::isfinite(offset.y) && std::isfinite(offset.z) ? offset : glm::vec3(0.0f);
        } else {
            const float radius = std::max(record.wheels[i].radius, 0.05f);
            wheel_spin[i] = std::remainder(wheel_spin[i] + v / radius * seconds, 2.0f * pi);
        }
        const float steering = i < wheel_commands_.size() ? wheel_commands_[i].steering : 0.0f;
        const glm::mat3 turn = glm::mat3(glm::rotate(glm::mat4(1.0f), steering, frame.up) *
                                         glm::rotate(glm::mat4(1.0f), -wheel_spin[i], axle));
        const glm::mat3 in_parent = saved.basis * turn * glm::transpose(saved.basis);
        const glm::mat4 local = glm::translate(glm::mat4(1.0f), saved.pivot + saved.basis * lift) *
                                glm::mat4(in_parent) * glm::translate(glm::mat4(1.0f), -saved.pivot) * saved.local;
        set_local(saved.transformation, local);
    }
    if (steering_node && steering_node->transformation) {
        const float angle = steer * record.steering.ratio *
                            vehicle_driving::steering_lock(record.steering, std::abs(v) * 3.6f);
        const glm::vec3 column = record.steering.axis == SteeringAxis::Handlebar ? frame.up : frame.forward;
        const glm::mat3 turn = glm::mat3(glm::rotate(glm::mat4(1.0f), angle, column));
        const glm::mat3 in_parent = steering_node->basis * turn * glm::transpose(steering_node->basis);
        const glm::mat4 local = glm::translate(glm::mat4(1.0f), steering_node->pivot) * glm::mat4(in_parent) *
                                glm::translate(glm::mat4(1.0f), -steering_node->pivot) * steering_node->local;
        set_local(steering_node->transformation, local);
    }
}

void VehicleController::drive_camera(Scene& scene, FrameContext& frame, float seconds) {
    if (!record.camera.enabled || record.vehicle_type == VehicleType::Trailer) {
        return;
    }
    Camera* camera = scene.find_camera(record.cam_name);
    const NodeItem node = record.node.resolved();
    if (camera == nullptr || !node || !record.frame) {
        return;
    }
    const glm::mat4 world = vehicle_setup::rigid_part(node.read()->world_transform());
    const VehicleFrame f = body_plan_ ? body_plan_->frame : default_vehicle_frame();
    const glm::vec3 nose = glm::mat3(world) * f.forward;
    const bool cockpit = camera_mode_ == VehicleCameraMode::Cockpit;
    set_seats_hidden(cockpit);
    if (cockpit) {
        // The orbit controller is kept aside so it does not pull the eye out of the cab.
        if (dynamic_cast<TargetRotationController*>(camera->controller.get()) != nullptr) {
            pending_camera = std::move(camera->controller);
        }
        const glm::vec3 eye = glm::vec3(world * glm::vec4(record.camera.cockpit_offset, 1.0f));
        camera->set_eye_and_dir(eye, nose);
        return;
    }
    if (!camera->controller && pending_camera) {
        camera->controller = std::move(pending_camera);
    }
    auto* orbit_camera = dynamic_cast<TargetRotationController*>(camera->controller.get());
    if (orbit_camera == nullptr) {
        return;  // the camera was given another controller: it is not the vehicle's to drive
    }
    vehicle_camera::take_from(orbit, *orbit_camera);
    const VehicleControls& c = record.controls;
    vehicle_camera::ChaseInput input;
    input.look_x = binding(c.look_right, frame.input, c.gamepad) - binding(c.look_left, frame.input, c.gamepad);
    input.look_y = binding(c.look_up, frame.input, c.gamepad) - binding(c.look_down, frame.input, c.gamepad);
    input.zoom = binding(c.zoom_in, frame.input, c.gamepad) - binding(c.zoom_out, frame.input, c.gamepad);
    input.vehicle_heading = std::atan2(nose.x, nose.z);
    const float speed = glm::length(glm::vec2(velocity.x, velocity.z));
    input.travel_heading = speed > 1.0f ? std::atan2(velocity.x, velocity.z) : input.vehicle_heading;
    input.moving_forward = forward_speed() > 1.0f;
    input.seconds = seconds;
    input.now_ms = input::now_millis();
    vehicle_camera::chase(orbit, record.camera, c, input);
    const glm::vec3 center = status_.chassis_box ? (status_.chassis_box->min + status_.chassis_box->max) * 0.5f : glm::vec3(0.0f);
    orbit.target = glm::vec3(world * glm::vec4(center, 1.0f)) + glm::vec3(0.0f, record.camera.height, 0.0f);
    vehicle_camera::hand_to(orbit, glm::vec3(world[3]), *orbit_camera);
}

void VehicleController::update_after_physics(Scene& scene, FrameContext& frame, float frame_factor) {
    const NodeItem node = record.node.resolved();
    if (!node || !record.frame) {
        return;
    }
    const float seconds = std::max(std::isfinite(frame_factor) ? frame_factor : 0.0f, 0.0f) / 60.0f;
    const std::uint32_t own_id = node.read()->id;
    PhysicsWorld* world = scene.physics_world.get();
    const std::optional<VehicleBodyState> body = world ? world->vehicle_body_state(own_id) : std::nullopt;
    if (body) {
        status_.wheels = world->wheel_states(own_id);
        velocity = body->linear_velocity;
    }
    float scrape = 0.0f;
    if (body && body_plan_) {
        const std::vector<ContactInfo> touched = contacts_of_node(world->contacts(), own_id);
        const BodyMotion after{body->linear_velocity, body->angular_velocity};
        const BodyContacts contacts =
            body_contacts({touched, record.chassis.wall_slide, record.chassis.center_hits,
                           body->rotation * body_plan_->frame.forward, pre_step_motion.value_or(after), after});
        scrape = contacts.scrape;
        if (contacts.motion) {
            world->set_node_velocities(own_id, contacts.motion->linear, contacts.motion->angular);
            velocity = contacts.motion->linear;
        }
    }
    pose_wheels(seconds);
    drive_camera(scene, frame, seconds);

    std::vector<TireMarkWheel> marks;
    if (body && body_plan_) {
        std::vector<float> steering;
        for (const WheelInput& command : wheel_commands_) {
            steering.push_back(command.steering);
        }
        const ChassisMotion motion{body->rotation, body->translation + body->rotation * body_plan_->center_of_mass,
                                   body->linear_velocity, body->angular_velocity};
        marks = tire_mark_wheels(record, body_plan_->frame, status_.wheels, steering, motion);
    }
    if (record.sound.enabled) {
        if (!sound_state_) {
            sound_state_ = EngineSoundState::seeded(own_id);
        }
        EngineSoundInput input = EngineSoundInput::of(record.engine, engine.rpm, engine.throttle_smooth, forward_speed());
        input.squeal = squeal_amount(marks);
        input.scrape = scrape;
        engine_sound::update(*sound_state_, record.sound, input, seconds);
    } else if (sound_state_) {
        engine_sound::stop_all(*sound_state_);
        sound_state_.reset();
    }
    if (!marks.empty()) {
        tire_marks_.update(scene, record.tire_marks, marks);
    }
    tire_marks_.set_color(record.tire_marks.color);
    publish_status();
}

void VehicleController::run_mode_changed(Scene& scene, std::uint8_t old_mode, std::uint8_t new_mode) {
    if (old_mode == 3 && new_mode != 3) {
        if (sound_state_) {
            engine_sound::stop_all(*sound_state_);
            sound_state_.reset();
        }
        restore_wheels();
        reset_engine();
        wheel_commands_.clear();
        status_.wheels.clear();
        tire_marks_.remove(scene);
        set_seats_hidden(false);
        last_position.reset();
        reset_camera(scene, std::nullopt);
    } else if (old_mode != 3 && new_mode == 3) {
        coupling_pending = true;
    }
}

void VehicleController::release_runtime(Scene* scene) {
    if (sound_state_) {
        engine_sound::stop_all(*sound_state_);
        sound_state_.reset();
    }
    for (const ComponentItem& sound : engine_sound::resolved_sounds(record.sound)) {
        engine_sound::stop_sound(sound);
    }
    restore_wheels();
    set_seats_hidden(false);
    wheel_nodes.clear();
    steering_node.reset();
    seat_nodes.clear();
    wheel_commands_.clear();
    status_.wheels.clear();
    if (scene != nullptr) {
        reset_camera(*scene, std::nullopt);
        tire_marks_.remove(*scene);
    } else {
        pending_camera.reset();
        tire_marks_.clear();
    }
}

void VehicleController::detach(Scene& scene) {
    if (const NodeItem node = record.node.resolved(); node && scene.physics_world) {
        const std::uint32_t id = node.read()->id;
        scene.physics_world->decouple_vehicles(id);
        scene.physics_world->remove_collider_node(id);
    }
    release_runtime(&scene);
}

void VehicleController::node_removed(const NodeItem& removed) {
    const std::uint32_t id = removed.read()->id;
    const NodeItem own = record.node.resolved();
    if (own && own.read()->id == id) {
        release_runtime(nullptr);
        status_.chassis_box.reset();
        record.node = {};
        return;
    }
    for (NodeItem& seat : seat_nodes) {
        if (seat && seat.read()->id == id) {
            seat = {};
        }
    }
    const NodeItem trailer = record.trailer.resolved();
    if (trailer && trailer.read()->id == id) {
        record.trailer = {};
    }
}

void VehicleController::scene_cleared() {
    release_runtime(nullptr);
    status_.chassis_box.reset();
    record.node = {};
}

}  // namespace tavik
