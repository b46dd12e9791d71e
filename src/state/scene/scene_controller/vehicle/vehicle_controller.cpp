/*
 * Sets up a vehicle from a scene node, builds its physics body and puts nodes, camera and sounds
 * back when driving ends. auto_setup measures the node into the record, the chassis points and the
 * seat nodes, then rebuild_vehicle binds the wheel nodes and build_physics hands the planned body
 * to the physics world. seat_nodes and wheel_nodes run parallel to record.seats and record.wheels,
 * so a node that is not found keeps an empty slot. Wheels have to be back in their saved poses
 * before they are measured again, and the teardown restores nodes before it forgets them.
 */
#include "state/scene/scene_controller/vehicle/vehicle_controller.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_controller_json.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "helper/console_log.hpp"
#include "helper/math.hpp"
#include "state/scene/camera.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/node.hpp"
#include "state/scene/physics/physics_world.hpp"
#include "state/scene/scene.hpp"
#include "state/scene/scene_controller/scene_controller_registry.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_axles.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_hitch.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_panel.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_setup.hpp"

namespace tavik {
namespace {

constexpr std::string_view log_target = "tavik::state::scene::scene_controller::vehicle::vehicle_controller";

constexpr SceneControllerKind kind{
    .tag_name = VehicleController::tag,
    .icon = "\U0001F697",
    .make = [] { return std::unique_ptr<SceneController>(std::make_unique<VehicleController>()); },
    .menu = MenuSlot{.label = "Vehicle Controller", .position = 20},
    .read = &vehicle_json::read,
    .write = &write_as<SceneController, VehicleController, &vehicle_json::write_controller>,
    .panel = &inspector::VehiclePanel::draw,
};
const SceneControllerKindRegistrar registrar{kind};

// Returns the node's first Transformation, or adds one if it has none. The write guard spans both
// the search and the add, so a caller should hold no guard on the same node.
ComponentItem ensure_transformation(const NodeItem& item) {
    auto node = item.write();
    if (ComponentItem found = component::find_first<Transformation>(node->components)) {
        return found;
    }
    ComponentItem added = ComponentItem::make_as<Transformation>("Transformation");
    node->add_component(added);
    return added;
}

// A node without a parent gets the identity, so its local pose equals its world pose.
glm::mat4 parent_world(const NodeItem& item) {
    NodeItem parent = item.read()->parent_node();
    return parent ? parent.read()->world_transform() : glm::mat4(1.0f);
}

// Writes a world pose into the node's Transformation, through its parent.
void set_world_pose(const NodeItem& node, const glm::mat4& world) {
    const glm::mat4 parent = parent_world(node);
    // World is parent times local, so local is the parent's inverse times world. A parent scaled
    // to zero has no usable inverse; the finite check then leaves the node where it was.
    const glm::mat4 local = glm::inverse(parent) * world;
    if (math::is_finite(local)) {
        vehicle_setup::set_local(ensure_transformation(node), local);
    }
}

}  // namespace

VehicleController::VehicleController() { apply_preset(); }

// The flag marks the body plan as out of date; build_physics clears it once it has planned from
// the new settings.
void VehicleController::apply_preset() {
    vehicle_presets::apply(record);
    settings_changed = true;
}

// Sizes the preset by the chassis box that auto_setup measured, which is empty before the first
// set-up and after the scene is cleared. The plan is marked out of date only if a preset was
// really applied.
vehicle_presets::SizedPreset VehicleController::apply_preset_for_size() {
    const vehicle_presets::SizedPreset result = vehicle_presets::apply_for_size(record, status_.chassis_box);
    if (result.applied) {
        settings_changed = true;
    }
    return result;
}

// The order of steps matters: seats are found first so they can be left out, wheels give the
// forward axis, the frame orders the wheels, and the chassis is what remains. An unknown node name
// fails before anything changes, while the later failures return with the record already partly
// rewritten.
Status VehicleController::auto_setup(Scene& scene, const std::string& node_name, const std::string& camera_name) {
    const NodeItem vehicle = node::find_node_by_name(scene.nodes, node_name);
    if (!vehicle) {
        log_error(log_target, "vehicle auto setup failed - node not found");
        return Error("auto setup failed - node not found");
    }
    // Wheels and steering wheel from an earlier binding go back to their saved poses first, so a
    // steered or spun wheel is not measured as its rest shape.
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
            // The first driver seat whose node is found supplies the head for the cockpit view.
            if (!driver && seat.role == SeatRole::Driver) {
                driver = found;
            }
        }
        // Pushed even when empty, so that seat_nodes[i] belongs to record.seats[i].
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
    // wheel_list needs the finished frame, and find_axles works on the record, so both follow this
    // line.
    record.frame = VehicleFrame{forward, space.up};
    record.wheels = vehicle_setup::wheel_list(wheels, *record.frame);
    vehicle_axles::find_axles(record);
    log_info(log_target, "vehicle setup: {} wheels found", record.wheels.size());
    // Missing wheels are no failure: the set-up goes on and wheels can be added by hand.
    if (record.wheels.empty()) {
        log_warning(log_target, "vehicle setup: no wheels found - add them in the wheel list");
    }

    // Chassis: what is neither wheel nor seat nor kept out of physics.
    std::set<std::uint32_t> excluded = seat_ids;
    for (const vehicle_setup::WheelCandidate& wheel : wheels) {
        const std::set<std::uint32_t> ids = vehicle_setup::subtree_ids(wheel.node);
        excluded.insert(ids.begin(), ids.end());
    }
    // Copied before the collision flags add to `excluded`, as the fallback set for a vehicle whose
    // body parts all have collision off.
    std::set<std::uint32_t> wheels_and_seats = excluded;
    // Each descendant is judged by its own flag, and only its own id is added, so a child with
    // collision on still counts below a parent with it off.
    for (const NodeItem& node : Scene::collect_nodes_recursive(vehicle.read()->children)) {
        auto guard = node.read();
        if (!guard->settings.collision) {
            excluded.insert(guard->id);
        }
    }
    vehicle_setup::NodeBoxes chassis = vehicle_setup::node_boxes(vehicle, space.to_vehicle, excluded);
    // Nothing left means that every body mesh has collision off; measuring again without that
    // filter still gives the chassis a shape. If this is empty too, the chassis box stays unset.
    if (chassis.empty()) {
        chassis = vehicle_setup::node_boxes(vehicle, space.to_vehicle, wheels_and_seats);
    }
    chassis_parts.clear();
    chassis_points.clear();
    status_.chassis_box.reset();
    for (auto& [id, entry] : chassis) {
        // The points are copied before the move on the next line empties the entry. chassis_points
        // is the whole cloud, chassis_parts the same vertices kept apart for the compound shape.
        chassis_points.insert(chassis_points.end(), entry.vertices.begin(), entry.vertices.end());
        chassis_parts.push_back(std::move(entry.vertices));
    }
    for (const glm::vec3& p : chassis_points) {
        bounds::grow_box(status_.chassis_box, p);
    }

    // Steering wheel, seats and camera size.
    if (record.steering.node_name.empty()) {
        // Only searched for when no name is set, so a chosen steering wheel is kept. The first
        // match wins; its uuid is stored too, which lets bind_nodes find it after a rename.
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
            // Column 3 of a world matrix is the node's origin, here carried into the vehicle's
            // space.
            const glm::vec3 world = glm::vec3(seat_nodes[i].read()->world_transform()[3]);
            record.seats[i].seat_position = glm::vec3(space.to_vehicle * glm::vec4(world, 1.0f));
        }
    }
    const BoundingBox sizing = status_.chassis_box.value_or(*vehicle_box);
    // `tall` grows by the seats and what sits on them and serves for the height only; the length
    // comes from `sizing`, so a rider does not push the camera back.
    std::optional<BoundingBox> tall = sizing;
    for (const NodeItem& seat : seat_nodes) {
        if (seat) {
            for (const glm::vec3& p : vehicle_setup::subtree_vertices(seat, space.to_vehicle)) {
                bounds::grow_box(tall, p);
            }
        }
    }
    // The dot product with the absolute axis picks the extent along it whatever its sign: forward
    // (0, 0, -1) and a size of (2, 1.5, 4) give a length of 4.
    const glm::vec3 up_abs = glm::abs(space.up);
    const float height = glm::dot(up_abs, tall->max - tall->min);
    const float length = glm::dot(glm::abs(forward), sizing.max - sizing.min);
    if (record.camera.distance_auto) {
        // A length of 4 gives 1.3 * 4 + 2.5 = 7.7; a toy of length 0.3 would give 2.89 and gets
        // the floor of 3.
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
                // The eye sits a little ahead of the crown, toward the nose.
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
            // With no driver mesh the eye is raised from the first driver seat, or from the
            // vehicle's origin if there is none. A height of 1.5 raises it by 0.675; a height of 1
            // would give 0.45 and gets 0.6.
            record.camera.cockpit_offset = seat + space.up * std::max(0.45f * height, 0.6f);
        }
    }

    // Comes after the camera distance is settled, since the new controller reads it. A missing
    // camera returns here, before the sounds are resolved and the body is built.
    if (record.vehicle_type != VehicleType::Trailer && record.camera.enabled) {
        if (Status bound = setup_camera(scene, vehicle, camera_name); !bound.ok()) {
            return bound;
        }
    }
    // A copy, so the node's read guard is gone before the sounds are resolved.
    std::vector<ComponentItem> components = vehicle.read()->components;
    engine_sound::resolve_sounds(record.sound, components);
    rebuild_vehicle(scene);
    return Status{};
}

// The camera is looked up before anything is changed, so a wrong name leaves the record alone. The
// found camera's own name is stored because take_over_camera and reset_camera look it up later.
// The orbit starts afresh with the new controller, so no angles or limits of the last drive
// remain.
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

// Attaches the camera to the vehicle already in the record, without measuring it again.
Status VehicleController::setup_node(Scene& scene, const std::string& camera_name) {
    const NodeItem vehicle = record.node.resolved();
    if (!vehicle) {
        return Error("no vehicle node");
    }
    record.camera.enabled = true;
    return setup_camera(scene, vehicle, camera_name);
}

// Replaces the controller only if the camera already has an orbit controller; with another kind,
// or none, the cast gives null and the camera is left as it is. A prepared pending_camera is used
// first, otherwise a new one is made behind the nose.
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

// Puts a fresh controller and orbit on the camera for vehicles that own one. Trailers and vehicles
// with the camera off leave the scene camera untouched, but a pending camera is dropped in either
// case.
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
    // Binding needs no physics world, so wheels and steering wheel are bound in a scene without
    // one too.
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
        // Excluding drops the bodies those nodes had; the node scan then builds
        // only what it does not hold yet (a body the vehicle shared), so a
        // level's colliders are built once per load, not once per car.
        scene.physics_world->exclude_nodes(carried);
        // The ids pile up over rebuilds, so readmit_excluded_nodes can later give back the nodes
        // of earlier ones as well.
        excluded_ids_.insert(carried.begin(), carried.end());
        const std::size_t held = scene.physics_world->collider_count();
        scene.physics_world->add_nodes(scene.nodes);
        const std::size_t now_held = scene.physics_world->collider_count();
        // The counts are unsigned: excluding may remove more than the scan adds, and 8 minus 10
        // would wrap to a huge number, so that case logs 0.
        log_info(log_target, "vehicle controller: built {} scene colliders", now_held > held ? now_held - held : 0);
    }
    build_physics(scene);
}

// Plans the body from the last measurements and hands it to the physics world. Without a world the
// plan is still made, with gravity at 9.81, and an automatic center of mass is still written back
// to the record.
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

// Lists the seats whose nodes lie outside the vehicle's subtree. Those inside already move with
// the vehicle node and would be moved twice. Without a frame the list is empty, since a seat's
// rotation is measured from it.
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
        // The weak reference does not keep a removed seat alive; whoever uses the rider has to
        // lock it first, as rebuild_vehicle does.
        riders.push_back(Rider{seat.weak(), settings.seat_position, seat_rotation(*record.frame, settings.seat_rotation)});
    }
    return riders;
}

// Finds the wheel and steering nodes below the vehicle and saves the pose and pivot of each. The
// pose found here is the one restore_wheels later writes back, so the nodes have to be at rest
// when this runs.
void VehicleController::bind_nodes(const NodeItem& vehicle) {
    const glm::mat4 vehicle_world = vehicle_setup::rigid_part(vehicle.read()->world_transform());
    const std::vector<NodeItem> below = Scene::collect_nodes_recursive(vehicle.read()->children);
    auto find = [&](const std::string& name, const std::string& uuid) -> NodeItem {
        NodeItem by_name;
        for (const NodeItem& node : below) {
            auto guard = node.read();
            // A uuid match ends the search at once, while the first name match is only remembered,
            // because the right uuid may still come later in the list.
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
            // The guard ends with this block, before the node's parent is read below.
            auto guard = saved.transformation.read();
            saved.local = component::as<Transformation>(*guard)->matrix();
        }
        // Maps vehicle space to the space of the node's parent, in which a local pose is written.
        // For a wheel directly below an unscaled vehicle node this is the identity, and the pivot
        // equals the wheel's center.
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
            // The empty slot keeps the later wheels at their index; restore_wheels skips it
            // because it has no transformation.
            wheel_nodes.emplace_back();
            continue;
        }
        wheel_nodes.push_back(bind(node, wheel.center));
    }
    steering_node.reset();
    if (!record.steering.node_name.empty()) {
        if (NodeItem node = find(record.steering.node_name, record.steering.node_uuid)) {
            const glm::mat4 world = node.read()->world_transform();
            // The steering wheel has no measured center, so it turns about its own origin, brought
            // into vehicle space for `bind`.
            const glm::vec3 origin = glm::vec3(glm::inverse(vehicle_world) * world[3]);
            steering_node = bind(node, origin);
        }
    }
    wheel_spin.assign(record.wheels.size(), 0.0f);
}

// Writes the saved local poses back but keeps the bindings, so it can run more than once and the
// next drive can use the same nodes.
void VehicleController::restore_wheels() {
    for (const SavedTransform& saved : wheel_nodes) {
        if (saved.transformation) {
            vehicle_setup::set_local(saved.transformation, saved.local);
        }
    }
    if (steering_node && steering_node->transformation) {
        vehicle_setup::set_local(steering_node->transformation, steering_node->local);
    }
}

// The status is published last, so that it shows the engine at rest. The speed it carries comes
// from `velocity`, which this method does not clear; place_at zeroes it beforehand.
void VehicleController::reset_engine() {
    engine = EngineState::at_rest(record.engine);
    reverse = false;
    drift = {};
    balance = {};
    steer = 0.0f;
    status_.throttle = 0.0f;
    status_.brake = 0.0f;
    publish_status(forward_speed());
}

void VehicleController::set_seats_hidden(bool hidden) {
    for (std::size_t i = 0; i < std::min(record.seats.size(), seat_nodes.size()); ++i) {
        if (seat_nodes[i] && record.seats[i].hide_in_cockpit) {
            seat_nodes[i].write()->settings.visible = !hidden;
        }
    }
}

// With the camera setting off, reset_camera no longer touches the scene camera; the seats hidden
// for the cockpit view are shown again.
void VehicleController::stop_driving_camera() {
    record.camera.enabled = false;
    set_seats_hidden(false);
    pending_camera.reset();
}

// Before a body is planned, a throwaway plan without chassis points supplies the frame, with the
// same fallback for parallel axes as the real one.
VehicleFrame VehicleController::body_frame() const {
    return body_plan_ ? body_plan_->frame : plan_vehicle_body(record, {}, std::nullopt, 9.81f).frame;
}

// Builds the rotation that stands the vehicle upright with its nose along the horizontal part of
// `heading`.
glm::quat VehicleController::upright_rotation(const glm::vec3& heading) const {
    const VehicleFrame frame = body_frame();
    const glm::vec2 flat{heading.x, heading.z};
    const float length = glm::length(flat);
    // A heading without a horizontal part keeps the vehicle facing world +z.
    const glm::vec3 target = length > 0.01f ? glm::vec3(flat.x, 0.0f, flat.y) / length : glm::vec3(0, 0, 1);
    const glm::vec3 world_up{0.0f, 1.0f, 0.0f};
    const glm::mat3 vehicle_axes(frame.forward, frame.up, glm::cross(frame.forward, frame.up));
    const glm::mat3 world_axes(target, world_up, glm::cross(target, world_up));
    // The transpose takes the vehicle's axes to the unit axes and world_axes takes those to the
    // target. It stands in for the inverse, which holds only while forward and up are
    // perpendicular unit vectors.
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
    // The body is moved along with the node, so the two agree on the new pose.
    if (scene.physics_world) {
        scene.physics_world->set_node_body_pose(node.read()->id, rotation, position);
    }
    last_position.reset();
    // Zeroed before reset_engine, which publishes the forward speed worked out from it.
    velocity = glm::vec3(0.0f);
    reset_engine();
    // The rotation is passed on so the camera lines up with the new heading, without reading it
    // back from the node.
    reset_camera(scene, rotation);
    return true;
}

float VehicleController::forward_speed() const {
    const NodeItem node = record.node.resolved();
    if (!node || !record.frame) {
        return 0.0f;
    }
    return forward_speed_at(node.read()->world_transform());
}

// Projects the velocity on the nose: sideways slip adds nothing and driving backward is negative,
// so (0, 0, -5) with the nose along +z gives -5. Only the rotation of `world` is used, so scale
// does not alter the speed. The caller has to check that record.frame is set.
float VehicleController::forward_speed_at(const glm::mat4& world) const {
    const glm::mat3 rotation = glm::mat3(math::quat_matrix(math::rotation_from_matrix(world)));
    return glm::dot(velocity, rotation * record.frame->forward);
}

// Acts only on a change into or out of mode 3. Leaving it stops the sounds, puts wheels, engine
// and seats back and gives the camera a fresh orbit; the bindings stay for the next run. Entering
// it asks for the coupling to be made.
void VehicleController::run_mode_changed(Scene& scene, std::uint8_t old_mode, std::uint8_t new_mode) {
    if (old_mode == 3 && new_mode != 3) {
        if (sound_state_) {
            engine_sound::stop_all(*sound_state_);
            sound_state_.reset();
        }
        restore_wheels();
        reset_engine();
        wheel_commands_.clear();
        status_.drop_step_readouts();
        status_.last_hit.reset();
        tire_marks_.remove(scene);
        set_seats_hidden(false);
        last_position.reset();
        reset_camera(scene, std::nullopt);
    } else if (old_mode != 3 && new_mode == 3) {
        coupling_pending = true;
        // The chase camera's view checks pick from its first frame on.
        if (record.camera.enabled && record.vehicle_type != VehicleType::Trailer) scene.prepare_picks();
    }
}

// Undoes what driving did to the nodes and then forgets them. Without a scene the camera is left
// alone and the tire marks are only cleared from the controller's own record.
void VehicleController::release_runtime(Scene* scene) {
    if (sound_state_) {
        engine_sound::stop_all(*sound_state_);
        sound_state_.reset();
    }
    // Runs even without a sound state, so a sound component started by other means is stopped as
    // well.
    for (const ComponentItem& sound : engine_sound::resolved_sounds(record.sound)) {
        engine_sound::stop_sound(sound);
    }
    // Wheels and seats are restored through wheel_nodes and seat_nodes, so this has to come before
    // those are cleared.
    restore_wheels();
    set_seats_hidden(false);
    wheel_nodes.clear();
    steering_node.reset();
    seat_nodes.clear();
    wheel_commands_.clear();
    status_.drop_step_readouts();
    status_.last_hit.reset();
    if (scene != nullptr) {
        reset_camera(*scene, std::nullopt);
        tire_marks_.remove(*scene);
    } else {
        pending_camera.reset();
        tire_marks_.clear();
    }
}

// Couplings are undone while the body still exists, then the body goes, and only then are the
// excluded nodes allowed back into physics.
void VehicleController::detach(Scene& scene) {
    if (const NodeItem node = record.node.resolved(); node && scene.physics_world) {
        const std::uint32_t id = node.read()->id;
        scene.physics_world->decouple_vehicles(id);
        scene.physics_world->remove_collider_node(id);
    }
    readmit_excluded_nodes(scene);
    release_runtime(&scene);
}

void VehicleController::readmit_excluded_nodes(Scene& scene) {
    if (scene.physics_world) scene.physics_world->readmit_nodes(excluded_ids_);
    // Emptied even without a physics world, so old ids are not handed to a later one.
    excluded_ids_.clear();
}

// Compares by id. Losing the vehicle's own node releases everything and ends there; a lost seat or
// trailer only drops its reference.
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
            // The slot is emptied and not erased, which keeps the other seats at their index.
            seat = {};
        }
    }
    const NodeItem trailer = record.trailer.resolved();
    if (trailer && trailer.read()->id == id) {
        record.trailer = {};
    }
}

// Passes no scene on, so neither the camera nor the scene's nodes for the tire marks are looked up
// while the scene is being emptied.
void VehicleController::scene_cleared() {
    release_runtime(nullptr);
    status_.chassis_box.reset();
    record.node = {};
}

// Changes only the reference and the name. Measurements, bound wheels and the body stay as they
// were until a set-up or rebuild runs.
void VehicleController::adopt_node(const NodeItem& node) {
    record.node = RefOrValue<NodeItem>::value(node);
    record.node_name = node.read()->name;
}

}  // namespace tavik
