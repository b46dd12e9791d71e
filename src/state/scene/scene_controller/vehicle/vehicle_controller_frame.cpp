// The vehicle's frame: the trailer kept coupled, the controls turned into
// wheel demands before the physics step, and the wheels, camera, sound and
// tyre marks after it.

#include "state/scene/scene_controller/vehicle/vehicle_controller.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <span>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "helper/console_log.hpp"
#include "helper/frame_seconds.hpp"
#include "helper/math.hpp"
#include "input/clock.hpp"
#include "input/input_binding.hpp"
#include "state/frame_context.hpp"
#include "state/scene/camera.hpp"
#include "state/scene/node.hpp"
#include "state/scene/physics/physics_world.hpp"
#include "state/scene/scene.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_hitch.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_setup.hpp"

namespace tavik {
namespace {

constexpr std::string_view log_target = "tavik::state::scene::scene_controller::vehicle::vehicle_controller";
constexpr float pi = std::numbers::pi_v<float>;

// Builds the binding afresh at each call and returns its value alone. The steering keys in update
// read theirs directly, because they also need the analog flag that is dropped here.
float binding(const VehicleControls::Binding& sources, const input::InputState& state, input::GamepadSelect select) {
    return input::InputBinding{sources}.value(state, select).value;
}

bool clicked(const VehicleControls::Binding& sources, input::InputState& state, input::GamepadSelect select) {
    return input::InputBinding{sources}.is_clicked(state, select);
}

}  // namespace

// Has three outcomes: with no usable trailer the request is dropped and nothing is returned; with
// the coupling already in place only the id comes back; otherwise the hitch is measured if needed
// and the coupling is requested.
std::optional<std::uint32_t> VehicleController::couple_trailer(Scene& scene, const NodeItem& node,
                                                                std::uint32_t own_id) {
    PhysicsWorld* world = scene.physics_world.get();
    // Trailer by name at the start of play; the hitch point is measured where it stands.
    if (coupling_pending && record.trailer.is_none() && !record.hitch.trailer_name.empty()) {
        // The name is only a fallback: a trailer already held in the record is kept, and a name
        // that matches no node leaves the record as it was.
        if (NodeItem trailer = node::find_node_by_name(scene.nodes, record.hitch.trailer_name)) {
            record.trailer = RefOrValue<NodeItem>::value(trailer);
        }
    }
    const NodeItem trailer_node = record.trailer.resolved();
    const std::optional<std::uint32_t> trailer_id =
        trailer_node ? std::optional<std::uint32_t>(trailer_node.read()->id) : std::nullopt;
    // A vehicle cannot tow itself, so a trailer reference that resolves to its own node is handled
    // like having none.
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
    // Couplings are looked up by the id of the towed vehicle, so this asks who tows the trailer,
    // not what this vehicle tows.
    const std::optional<CouplingStatus> status = world ? world->coupling(*trailer_id) : std::nullopt;
    // With a world, the coupling counts only if this vehicle is the one towing: for own id 3, a
    // trailer towed by vehicle 7 is not ours and the code goes on to request it. Without a world,
    // the remembered request stands in, so the hitch is not measured again each frame.
    const bool ours = world ? status && status->vehicle_id == own_id : hitch_request_.has_value();
    if (!coupling_pending && ours) {
        return trailer_id;
    }
    coupling_pending = false;
    // An automatic point is measured only while the trailer is not yet coupled; once it is, the
    // stored point stays, even when a changed setting asks for the coupling again.
    if (record.hitch.point_auto && !(status && status->state == CouplingState::Coupled)) {
        const vehicle_setup::VehicleSpace space = vehicle_setup::vehicle_space(node.read()->world_transform());
        // Dereferences record.frame, which update has checked before it calls this method.
        if (std::optional<glm::vec3> point =
                vehicle_hitch::measure_hitch_point(trailer_node, space.to_vehicle, record.frame->forward)) {
            record.hitch.point = *point;
        } else {
            log_warning(log_target, "vehicle: the trailer '{}' shows no hitch point - the hitch keeps its point",
                        trailer_node.read()->name);
        }
    }
    // Stored even when there is no world, since the test for an existing coupling reads it on the
    // next frame.
    hitch_request_ = vehicle_hitch::coupling_request(record.hitch);
    if (world) {
        world->couple_vehicles(own_id, *trailer_id, *hitch_request_);
    }
    return trailer_id;
}

// Reads the motion once at the top, turns controls into demands, hands the wheel inputs to the
// world and only then handles recovery. Code added here has to keep motion_set true to its
// meaning, because the end of the method relies on it to decide whether the motion read at the top
// still holds.
void VehicleController::update(Scene& scene, FrameContext& frame, float frame_factor) {
    // Comes before the early return, so a vehicle that has lost its node does not go on showing
    // the wheels and contacts of an earlier step.
    status_.drop_step_readouts();
    const NodeItem node = record.node.resolved();
    if (!node || !record.frame) {
        return;
    }
    const float seconds = frame_seconds(frame_factor);
    PhysicsWorld* world = scene.physics_world.get();
    const std::uint32_t own_id = node.read()->id;

    // The physics vehicle, built again when a setting changed or the world lost it.
    if (!body_plan_ || settings_changed || (world && !world->vehicle_body_state(own_id))) {
        // A count that differs means the bound nodes no longer match the settings, for example
        // four nodes after a fifth wheel was added. The nodes must then be bound again; otherwise
        // building the physics part is enough.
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
        // Forgets the node's position while a body exists. If the body goes away later, the first
        // difference would otherwise span all the time in between and give a false velocity.
        last_position.reset();
    } else {
        // The first frame without a body has no earlier position, and zero seconds would divide by
        // zero; in both cases the old velocity stays. A move of 0.5 m in 0.02 s gives 25 m/s.
        if (last_position && seconds > 0.0f) {
            velocity = (position - *last_position) / seconds;
        }
        last_position = position;
    }
    const glm::mat3 rotation = body ? glm::mat3_cast(body->rotation)
                                    : glm::mat3(math::quat_matrix(math::rotation_from_matrix(world_matrix)));
    const glm::vec3 forward_axis = rotation * body_plan_->frame.forward;
    const glm::vec3 up_axis = rotation * body_plan_->frame.up;
    // Points to the vehicle's right: a nose along +Z with up along +Y gives -X. A positive lateral
    // speed is therefore a slide to the right.
    const glm::vec3 side_axis = glm::cross(forward_axis, up_axis);
    const float v = glm::dot(velocity, forward_axis);
    const float lateral = glm::dot(velocity, side_axis);

    // Controls, or the inputs code set.
    VehicleDriveInput demand;
    bool steer_held = false;
    bool analog_steer = false;
    const bool trailer = record.vehicle_type == VehicleType::Trailer;
    // A trailer reads no bindings and ignores inputs set by code, so its demand stays at zero
    // throughout.
    if (!trailer) {
        const VehicleControls& c = record.controls;
        input::InputState& in = frame.input;
        // The clicks are taken whoever drives; the held controls are read
        // only when no code set the inputs.
        const bool recover_clicked = clicked(c.recover, in, c.gamepad);
        if (clicked(c.camera, in, c.gamepad)) {
            camera_mode_ = camera_mode_ == VehicleCameraMode::Chase ? VehicleCameraMode::Cockpit : VehicleCameraMode::Chase;
        }
        if (drive_input) {
            demand.throttle = std::clamp(drive_input->throttle, 0.0f, 1.0f);
            demand.brake = std::clamp(drive_input->brake, 0.0f, 1.0f);
            demand.steer = std::clamp(drive_input->steer, -1.0f, 1.0f);
            demand.handbrake = drive_input->handbrake;
            demand.recover = drive_input->recover;
            // Steering set by code counts as held even at 0, whereas with the bindings a zero on
            // both sides counts as released.
            steer_held = true;
            analog_steer = true;
        } else {
            const input::BindingValue left = input::InputBinding{c.steer_left}.value(in, c.gamepad);
            const input::BindingValue right = input::InputBinding{c.steer_right}.value(in, c.gamepad);
            demand.throttle = binding(c.throttle, in, c.gamepad);
            demand.brake = binding(c.brake, in, c.gamepad);
            // Left is positive. Both keys fully pressed give 1 - 1 = 0, yet steer_held is still
            // true, so this differs from letting go of both.
            demand.steer = left.value - right.value;
            steer_held = left.value > 0.0f || right.value > 0.0f;
            analog_steer = left.analog || right.analog;
            demand.handbrake = binding(c.handbrake, in, c.gamepad) > 0.0f;
            demand.recover = recover_clicked;
        }
    }
    const float gravity = vehicle_driving::gravity_magnitude(world ? glm::length(world->settings().gravity) : 0.0f);
    // Whether this step set the body's motion anew (else it moves as read above).
    bool motion_set = false;
    if (record.balance.enabled && body) {
        motion_set = true;
        // Only the angular velocity is replaced; the linear velocity is passed back as it was
        // read.
        const BalanceInput lean{body_plan_->frame, body->rotation, body->angular_velocity, v, gravity, seconds};
        world->set_node_velocities(own_id, body->linear_velocity, balanced_angular_velocity(record.balance, balance, lean));
    }

    // Demands.
    steer = vehicle_driving::follow_steer(steer, demand.steer, steer_held, analog_steer, record.steering, seconds);
    // Acts on the position already reached, not on the demand: from 0.2 with target 1 and blend
    // 0.25 the steering moves to 0.4. The result stays in the member and is the start of the next
    // frame, so a value that is not finite must be kept out or it would persist.
    if (steering_help && std::isfinite(steering_help->target) && std::isfinite(steering_help->blend)) {
        const float target = std::clamp(steering_help->target, -1.0f, 1.0f);
        steer += (target - steer) * std::clamp(steering_help->blend, 0.0f, 1.0f);
    }
    // The lock is looked up by speed in km/h regardless of direction: 20 m/s forwards or backwards
    // both ask for 72.
    const float lock = vehicle_driving::steering_lock(record.steering, std::abs(v) * 3.6f);
    const float counter = vehicle_driving::counter_steer(v, lateral, record.drift.counter_steer);
    vehicle_driving::Pedals pedals = vehicle_driving::pedals(demand.throttle, demand.brake, v, reverse);
    if (trailer) {
        // A trailer has no drive of its own. Its brake comes from the coupling that tows it,
        // looked up under its own id; the towing vehicle writes that brake in the block below
        // during its own update.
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
        // A plain bool array is used because std::vector<bool> packs its elements and cannot be
        // viewed through a span of bool.
        const auto on_ground = std::make_unique<bool[]>(states.size());
        for (std::size_t i = 0; i < states.size(); ++i) {
            on_ground[i] = states[i].in_contact;
        }
        const DrivenWheels driven = driven_wheels(record.wheels, std::span<const bool>(on_ground.get(), states.size()));
        // An empty list of states means nothing is known about the ground, so the engine is then
        // not treated as running free.
        const bool free = !states.empty() && driven.free;
        const EngineSettings settings = scaled_engine(record.engine, modifiers.power, modifiers.top_speed);
        const float torque = engine.step(settings, pedals.drive, reverse, v, driven.radius, free, seconds);
        // The gear is read after the engine step, so a shift made within that step already counts
        // for this frame's force.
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
    // The namespace is spelled out because the member function of the same name would otherwise
    // hide the free function.
    wheel_commands_ = tavik::wheel_commands(record, handling, drift);
    apply_wheel_grip(wheel_commands_, record, states, {modifiers.wheel_grip, modifiers.wheel_slide});
    // The status shows the demand itself, while the wheels get the brake from pedals. A trailer
    // braked through its coupling therefore still publishes 0.
    status_.throttle = demand.throttle;
    status_.brake = demand.brake;
    if (world) {
        // What the couplings rest on the springs, or take off them.
        const float carried = trailer_id ? world->hitch_load(*trailer_id, 0) : 0.0f;
        // Two different couplings can count here: the one to the trailer this vehicle pulls, and
        // the one by which it is pulled itself. A vehicle in the middle of a train has both. The
        // one scale goes to all wheels alike.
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
        // A negative or non-finite lift becomes 0, so recovery never pushes the vehicle down or to
        // an invalid place.
        const float lift = std::isfinite(record.recover.lift) ? std::max(record.recover.lift, 0.0f) : 0.0f;
        glm::vec3 upright = position + glm::vec3(0.0f, lift, 0.0f);
        if (world) {
            upright = world->resolve_overlap_pose(own_id, upright_rotation(heading), upright);
        }
        place_at(scene, upright, heading);
        // Cleared after a recovery asked for by hand as well, so time already counted upside down
        // cannot set off a second one straight away.
        upside_down.seconds = 0.0f;
        motion_set = true;
    }
    // Holds the motion the step really starts from. If the vehicle drove at 10 m/s and was just
    // put back at rest, the value read at the top would make the contact code see a loss of speed
    // that no hit caused, so the world is asked again.
    pre_step_motion.reset();
    if (body && !motion_set) {
        pre_step_motion = BodyMotion{body->linear_velocity, body->angular_velocity};
    } else if (world) {
        if (const std::optional<VehicleBodyState> now = world->vehicle_body_state(own_id)) {
            pre_step_motion = BodyMotion{now->linear_velocity, now->angular_velocity};
        }
    }
    // Unless this step set the chassis anew, it stands where it was read at the top.
    publish_status(motion_set ? forward_speed() : forward_speed_at(world_matrix));
}

void VehicleController::publish_status(float forward) {
    status_.speed = forward * 3.6f;
    status_.gear = engine.gear;
    status_.steer = steer;
}

namespace {

// A pose in the node's parent: the model's own local placement turned by
// `turn` (in the vehicle frame) about its pivot, then moved by `lift`.
glm::mat4 turned_about(const SavedTransform& saved, const glm::mat3& turn, const glm::vec3& lift) {
    // Carries the turn from the vehicle frame into the parent's space. The transpose serves as the
    // inverse, which holds only while the basis is orthonormal.
    const glm::mat3 in_parent = saved.basis * turn * glm::transpose(saved.basis);
    glm::mat4 about(in_parent);
    // Makes the pivot a fixed point apart from the lift. With the pivot at (1,0,0) and a half turn
    // about Y, the turned pivot is (-1,0,0), the translation is (2,0,0), and the pivot lands on
    // (1,0,0) again.
    about[3] = glm::vec4(saved.pivot + saved.basis * lift - in_parent * saved.pivot, 1.0f);
    // Starts from the matrix saved at binding, not from the node's current one, so poses do not
    // add up over frames.
    return about * saved.local;
}

}  // namespace

void VehicleController::pose_wheels(float seconds, float v) {
    // Existing angles are kept when the number of wheels changes; added wheels start at 0.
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
        // A suspension length above zero marks a wheel state usable for posing. If there is none,
        // the wheel rolls by the chassis speed instead.
        if (i < status_.wheels.size() && status_.wheels[i].suspension_length > 0.0f && body_plan_ &&
            i < body_plan_->wheels.size()) {
            const WheelState& contact = status_.wheels[i];
            const WheelSpec& spec = body_plan_->wheels[i];
            // Wraps the angle to between -pi and pi, so it stays small and precise: 7 rad becomes
            // about 0.717.
            wheel_spin[i] = std::remainder(contact.rotation, 2.0f * pi);
            const glm::vec3 center = spec.connection + spec.direction * contact.suspension_length;
            // The lift is the gap between the wheel's place on its spring and its measured centre.
            // A connection at height 0.8 with 0.3 of spring straight down puts the centre at 0.5;
            // measured at 0.45, the wheel is raised by 0.05.
            const glm::vec3 offset = center - record.wheels[i].center;
            lift = std::isfinite(offset.x) && std::isfinite(offset.y) && std::isfinite(offset.z) ? offset : glm::vec3(0.0f);
        } else {
            // The floor of 0.05 prevents a division by zero for an unset radius. At 10 m/s with
            // radius 0.3, a frame of 0.02 s adds about 0.67 rad.
            const float radius = std::max(record.wheels[i].radius, 0.05f);
            wheel_spin[i] = std::remainder(wheel_spin[i] + v / radius * seconds, 2.0f * pi);
        }
        const float steering = i < wheel_commands_.size() ? wheel_commands_[i].steering : 0.0f;
        // The right-hand rotation applies first: the wheel spins about its unsteered axle and is
        // then steered, so the axle turns with it. The axle points right, so the minus sign makes
        // the top of the wheel move forwards for a positive spin.
        const glm::mat3 turn =
            glm::mat3_cast(glm::angleAxis(steering, frame.up) * glm::angleAxis(-wheel_spin[i], glm::normalize(axle)));
        vehicle_setup::set_local(saved.transformation, turned_about(saved, turn, lift));
    }
    if (steering_node && steering_node->transformation) {
        const float angle = steer * record.steering.ratio *
                            vehicle_driving::steering_lock(record.steering, std::abs(v) * 3.6f);
        const glm::vec3 column = record.steering.axis == SteeringAxis::Handlebar ? frame.up : frame.forward;
        const glm::mat3 turn = glm::mat3_cast(glm::angleAxis(angle, glm::normalize(column)));
        vehicle_setup::set_local(steering_node->transformation, turned_about(*steering_node, turn, glm::vec3(0.0f)));
    }
}

void VehicleController::drive_camera(Scene& scene, FrameContext& frame, float seconds, float forward) {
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
    // Called in both views, so the seats hidden for the cockpit show again on the first chase
    // frame.
    set_seats_hidden(cockpit);
    if (cockpit) {
        // The orbit controller is kept aside so it does not pull the eye out of the cab.
        if (dynamic_cast<TargetRotationController*>(camera->controller.get()) != nullptr) {
            // Ownership moves to pending_camera and the camera is left without a controller, which
            // is the state the chase branch looks for when it gives the controller back. A
            // controller of another type stays where it is.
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
    // Headings are measured from +Z towards +X, so a nose along +X gives pi/2. The travel heading
    // below uses the same convention.
    input.vehicle_heading = std::atan2(nose.x, nose.z);
    const float speed = glm::length(glm::vec2(velocity.x, velocity.z));
    // At 1 m/s or less the direction of travel is too unsteady to follow, so the nose is used. A
    // velocity of (3, 4) in x and z has speed 5 and gives about 0.64 rad.
    input.travel_heading = speed > 1.0f ? std::atan2(velocity.x, velocity.z) : input.vehicle_heading;
    input.moving_forward = forward > 1.0f;
    input.seconds = seconds;
    input.now_ms = input::now_millis();
    vehicle_camera::chase(orbit, record.camera, c, input);
    const glm::vec3 center = status_.chassis_box ? (status_.chassis_box->min + status_.chassis_box->max) * 0.5f : glm::vec3(0.0f);
    // The height is added after the change to world space, so it points straight up even when the
    // vehicle leans. Without a chassis box the node's origin is the centre.
    orbit.target = glm::vec3(world * glm::vec4(center, 1.0f)) + glm::vec3(0.0f, record.camera.height, 0.0f);
    vehicle_camera::hand_to(orbit, glm::vec3(world[3]), *orbit_camera);
}

// Contacts are handled first because they may change the velocity; the speed is read after that
// and shared by the wheels, the camera, the sound and the status.
void VehicleController::update_after_physics(Scene& scene, FrameContext& frame, float frame_factor) {
    const NodeItem node = record.node.resolved();
    if (!node || !record.frame) {
        return;
    }
    const float seconds = frame_seconds(frame_factor);
    const std::uint32_t own_id = node.read()->id;
    PhysicsWorld* world = scene.physics_world.get();
    const std::optional<VehicleBodyState> body = world ? world->vehicle_body_state(own_id) : std::nullopt;
    if (body) {
        // Without a body the list stays empty, as update left it, and pose_wheels falls back to
        // rolling the wheels by speed.
        status_.wheels = world->wheel_states(own_id);
        velocity = body->linear_velocity;
    }
    float scrape = 0.0f;
    if (body && body_plan_) {
        const std::vector<ContactInfo> touched = contacts_of_node(world->contacts(), own_id);
        status_.touching = touched_sides(touched, status_.wheels);
        // Overwritten only when this step brought a hit, so the previous one remains readable
        // until then.
        if (std::optional<VehicleHit> hit = hardest_hit(touched)) {
            status_.last_hit = std::move(hit);
        }
        const BodyMotion after{body->linear_velocity, body->angular_velocity};
        // With no stored motion from before the step, the motion after it is passed for both, so
        // the two show no change.
        const BodyContacts contacts =
            body_contacts({touched, record.chassis.wall_slide, record.chassis.center_hits,
                           body->rotation * body_plan_->frame.forward, pre_step_motion.value_or(after), after});
        scrape = contacts.scrape;
        if (contacts.motion) {
            world->set_node_velocities(own_id, contacts.motion->linear, contacts.motion->angular);
            velocity = contacts.motion->linear;
        }
    }
    const float speed = forward_speed();
    pose_wheels(seconds, speed);
    drive_camera(scene, frame, seconds, speed);

    std::vector<TireMarkWheel> marks;
    if (body && body_plan_) {
        std::vector<float> steering;
        steering.reserve(wheel_commands_.size());
        for (const WheelInput& command : wheel_commands_) {
            steering.push_back(command.steering);
        }
        // The centre of mass is stored relative to the vehicle, so it is rotated with the body
        // before the body's position is added.
        const ChassisMotion motion{body->rotation, body->translation + body->rotation * body_plan_->center_of_mass,
                                   body->linear_velocity, body->angular_velocity};
        marks = tire_mark_wheels(record, body_plan_->frame, status_.wheels, steering, motion);
        status_.sliding = sliding_of(body_plan_->frame, motion, status_.wheels, wheel_commands_);
    }
    if (record.sound.enabled) {
        if (!sound_state_) {
            // Created on the first frame with sound enabled. The seed is the node id, so vehicles
            // with different ids start from different seeds.
            sound_state_ = EngineSoundState::seeded(own_id);
        }
        EngineSoundInput input = EngineSoundInput::of(record.engine, engine.rpm, engine.throttle_smooth, speed);
        input.squeal = squeal_amount(marks);
        input.scrape = scrape;
        engine_sound::update(*sound_state_, record.sound, input, seconds);
    } else if (sound_state_) {
        // The sounds are stopped through the state, so this has to come before the state is
        // dropped.
        engine_sound::stop_all(*sound_state_);
        sound_state_.reset();
    }
    if (!marks.empty()) {
        tire_marks_.update(scene, record.tire_marks, marks);
    }
    tire_marks_.set_color(record.tire_marks.color);
    // Replaces the speed, gear and steering that update published before the step with those after
    // it.
    publish_status(speed);
}

}  // namespace tavik
