#pragma once
// The vehicle scene controller: the stored settings record and the run-time
// parts that drive it. It joins small parts, each in its own file: presets,
// set-up measurements, the body plan, the engine, the driving demands and
// per-wheel commands, the hitch, the camera, the engine sound, the wheel and
// body contacts and the tyre marks. The physics world carries the chassis on its
// ray-cast wheels; the controller builds that vehicle, hands it the wheel
// demands before each step and reads the wheels back after it.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include "helper/bounding_sphere.hpp"
#include "helper/result.hpp"
#include "state/scene/scene_controller/scene_controller.hpp"
#include "state/scene/scene_controller/vehicle/drivetrain.hpp"
#include "state/scene/scene_controller/vehicle/engine_sound.hpp"
#include "state/scene/scene_controller/vehicle/tire_marks.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_balance.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_body_contacts.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_build.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_camera.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_driving.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_handling.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_presets.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_readouts.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_record.hpp"
#include "state/scene/scene_controller/vehicle/wheel_contacts.hpp"

namespace tavik {

struct Scene;
namespace inspector {
class VehiclePanel;
}

// Inputs that game code (race start, computer drivers) sets in place of the bindings.
struct VehicleDriveInput {
    float throttle = 0.0f;  // 0..1
    float brake = 0.0f;     // 0..1
    float steer = 0.0f;     // -1..1, positive to the left
    bool handbrake = false;
    bool recover = false;
};

// Each frame the steering moves `blend` (0..1) of the way toward `target` (-1..1).
struct SteeringHelp {
    float target = 0.0f;
    float blend = 0.0f;
};

// Factors the game puts on the vehicle, 1 = as its settings say.
struct VehicleModifiers {
    float power = 1.0f;      // the engine's torque
    float top_speed = 1.0f;  // the engine's top speed limit (none stays none)
    // Per wheel, in wheel order; a wheel past the end of a list takes 1 and 0.
    // The grip factor scales the tyre's force limit; the slide share (0..1)
    // takes its side grip toward that of a wheel under the pulled handbrake.
    std::vector<float> wheel_grip;
    std::vector<float> wheel_slide;
};

// What the vehicle publishes each frame for the game and the HUD.
struct VehicleStatus {
    float speed = 0.0f;  // km/h along the vehicle's nose, negative backwards
    int gear = 1;        // negative in reverse
    float throttle = 0.0f;  // this frame's demands, 0..1
    float brake = 0.0f;
    float steer = 0.0f;  // the steering position, -1..1, positive to the left
    std::optional<BoundingBox> chassis_box;  // vehicle space, once set up
    // The wheels after this frame's physics step, in wheel order; empty before it.
    std::vector<WheelState> wheels;
    // After this frame's physics step: how the vehicle slides and what it touches.
    VehicleSliding sliding;
    std::vector<ContactBody> touching;
    // The latest hit in this play; none before the first.
    std::optional<VehicleHit> last_hit;

    // Drops what the last physics step left: the wheels, the sliding and the touching.
    void drop_step_readouts() {
        wheels.clear();
        sliding = {};
        touching.clear();
    }
};

// A node with its Transformation and the local matrix it had when bound, so
// a spun or steered wheel can be posed from, and put back to, its rest pose.
struct SavedTransform {
    NodeItem node;
    ComponentItem transformation;
    glm::mat4 local{1.0f};
    glm::vec3 pivot{0.0f};  // node-parent space
    glm::mat3 basis{1.0f};  // vehicle frame to node-parent space
};

class VehicleController final : public SceneController {
public:
    static constexpr std::string_view tag = VehicleControllerRecord::tag;

    // The record defaults with the Car preset applied.
    VehicleController();

    const SceneControllerBase& base() const override { return record.base; }
    std::string_view tag_name() const override { return tag; }
    void update(Scene& scene, FrameContext& frame, float frame_factor) override;
    void update_after_physics(Scene& scene, FrameContext& frame, float frame_factor) override;
    // After loading: an older file's driver seat joins the seats; the node is found
    // by its uuid, else by `node_name`, the trailer likewise by `trailer_name`;
    // the sounds are resolved on the node and the physics vehicle is built.
    void attach(ControllerAttachContext& context) override;
    void run_mode_changed(Scene& scene, std::uint8_t old_mode, std::uint8_t new_mode) override;
    void node_removed(const NodeItem& node) override;
    void scene_cleared() override;
    // Drops the vehicle's couplings and its body from the world, then the run-time state.
    void detach(Scene& scene) override;
    NodeItem bound_node() const override { return record.node.resolved(); }
    void adopt_node(const NodeItem& node) override;

    void apply_preset();
    vehicle_presets::SizedPreset apply_preset_for_size();

    // Finds the vehicle node, its wheels, forward axis, axles, chassis,
    // steering wheel, seats and camera size, binds the camera and builds the
    // physics vehicle.
    Status auto_setup(Scene& scene, const std::string& node_name, const std::string& camera_name);
    // Binds the wheel and steering-wheel nodes, keeps the vehicle's nodes out
    // of the world's node scan, has the scene's bodies built again around it
    // and builds the physics vehicle.
    void rebuild_vehicle(Scene& scene);
    // Plans the body from the settings and measurements and hands it, with the
    // seat riders, to the scene's physics world; keeps the body's motion.
    void build_physics(Scene& scene);
    // Enables the vehicle camera and binds the scene camera `camera_name` to
    // the vehicle: "no vehicle node" before the node is resolved.
    Status setup_node(Scene& scene, const std::string& camera_name);
    // When the vehicle's camera runs an orbit controller: puts the vehicle's
    // kept one (or a fresh one) in its place, upright. Answers whether it did.
    bool take_over_camera(Scene& scene);
    // Puts the vehicle at `position` facing `heading` (flattened), at rest,
    // with a coupled trailer behind it and the chase camera behind it.
    bool place_at(Scene& scene, const glm::vec3& position, const glm::vec3& heading);
    // Puts every wheel node and the steering wheel back to its rest pose.
    void restore_wheels();
    // Drops what the controller holds of the scene (handles, marks, sound);
    // with the scene given, the camera gets a fresh orbit controller back.
    void release_runtime(Scene* scene);
    // Gives the node ids this vehicle had excluded from the physics world back to its node scans.
    void readmit_excluded_nodes(Scene& scene);

    // The game's driving: inputs in place of the bindings (none: the bindings
    // drive), a pull on the steering and factors on engine and tyres.
    void set_drive_input(std::optional<VehicleDriveInput> input) { drive_input = input; }
    void set_steering_help(std::optional<SteeringHelp> help) { steering_help = help; }
    void set_modifiers(VehicleModifiers factors) { modifiers = std::move(factors); }
    // Speed along the vehicle's nose, m/s, negative backwards.
    float forward_speed() const;
    const VehicleStatus& status() const { return status_; }
    // The vehicle no longer drives its camera; another vehicle may take it.
    void stop_driving_camera();
    void set_camera_mode(VehicleCameraMode mode) { camera_mode_ = mode; }
    // A setting was changed from outside: the physics vehicle is built again.
    void mark_settings_changed() { settings_changed = true; }

    // What the inspector's telemetry shows.
    const EngineState& engine_state() const { return engine; }
    const std::optional<VehicleBodyPlan>& body_plan() const { return body_plan_; }
    const std::vector<WheelInput>& wheel_commands() const { return wheel_commands_; }
    const std::optional<CouplingParameters>& hitch_request() const { return hitch_request_; }
    const std::optional<EngineSoundState>& sound_state() const { return sound_state_; }
    const TireMarks& tire_marks() const { return tire_marks_; }

    VehicleControllerRecord record;

private:
    // The inspector's panel reads the measurements and raises the rebuild and
    // coupling flags as a part of the controller.
    friend class inspector::VehiclePanel;

    // Run-time state, never stored.
    std::optional<VehicleDriveInput> drive_input;
    std::optional<SteeringHelp> steering_help;
    VehicleModifiers modifiers;
    VehicleStatus status_;
    // The node ids the vehicle excluded from the scene's physics world (its node and what the chassis carries).
    std::set<std::uint32_t> excluded_ids_;
    bool settings_changed = false;
    EngineState engine;
    bool reverse = false;
    float steer = 0.0f;
    DriftGrip drift;
    BalanceState balance;
    vehicle_driving::UpsideDownTimer upside_down;
    std::optional<EngineSoundState> sound_state_;
    TireMarks tire_marks_;
    VehicleOrbit orbit;
    // The camera's orbit controller while the cockpit view holds the camera.
    std::unique_ptr<CameraController> pending_camera;
    VehicleCameraMode camera_mode_ = VehicleCameraMode::Chase;
    bool coupling_pending = false;
    std::vector<std::vector<glm::vec3>> chassis_parts;
    std::vector<glm::vec3> chassis_points;
    std::vector<SavedTransform> wheel_nodes;  // one per wheel, unbound when its node was not found
    std::optional<SavedTransform> steering_node;
    std::vector<NodeItem> seat_nodes;  // one per seat, empty where not found
    std::optional<VehicleBodyPlan> body_plan_;
    // The coupling the vehicle asks of the world for its trailer; none without one.
    std::optional<CouplingParameters> hitch_request_;
    // This frame's demands of the ray-cast wheels, in wheel order.
    std::vector<WheelInput> wheel_commands_;
    std::vector<float> wheel_spin;  // radians, per wheel
    // The chassis motion the step started from, for the centre hits.
    std::optional<BodyMotion> pre_step_motion;

    // Chassis motion: the body's, or measured from the node between frames
    // where the world carries no body.
    std::optional<glm::vec3> last_position;
    glm::vec3 velocity{0.0f};

private:
    void bind_nodes(const NodeItem& vehicle);
    // Binds the scene camera to the vehicle node with a fresh orbit controller.
    Status setup_camera(Scene& scene, const NodeItem& vehicle, const std::string& camera_name);
    // A fresh orbit controller (turned by `rotation`, else the node's) on the
    // vehicle's camera, when the vehicle has one; the kept one is dropped.
    void reset_camera(Scene& scene, const std::optional<glm::quat>& rotation);
    void reset_engine();
    // The planned frame, orthonormal; the settings' own before the first plan.
    VehicleFrame body_frame() const;
    // The vehicle upright, its nose along `heading` flattened.
    glm::quat upright_rotation(const glm::vec3& heading) const;
    // Keeps the trailer coupled; answers the trailer's id while there is one.
    std::optional<std::uint32_t> couple_trailer(Scene& scene, const NodeItem& node, std::uint32_t own_id);
    std::vector<Rider> seat_riders(const NodeItem& vehicle) const;
    // The forward speed after the step is read once for the frame and handed to both.
    void pose_wheels(float seconds, float speed);
    void drive_camera(Scene& scene, FrameContext& frame, float seconds, float forward);
    void set_seats_hidden(bool hidden);
    // The speed along the vehicle's nose with the chassis placed at `world`.
    float forward_speed_at(const glm::mat4& world) const;
    // Speed (the forward speed in m/s), gear and steering into the status.
    void publish_status(float forward);
};

}  // namespace tavik
