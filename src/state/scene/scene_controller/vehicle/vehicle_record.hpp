/*
 * Declares value types whose member initializers alone describe a complete default vehicle.
 * VehicleControllerRecord holds the settings groups by value and points at scene objects through
 * name strings and RefOrValue links. Enums reach text through the EnumNames specializations, and
 * each struct has a record_form overload that tells how its fields are stored. vehicle_json::write
 * turns a whole record into one json value. Wheel centers and the frame's two directions share one
 * coordinate space, so a change of frame also affects the measured wheels.
 */
#pragma once
// The stored record of a vehicle controller and its settings: plain data that
// the vehicle controller is built on, and their stored fields. Every record is
// written with all its keys in order; "type" comes first on the controller.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "helper/json/record.hpp"
#include "helper/option_or_id.hpp"
#include "input/input_binding.hpp"
#include "state/scene/components/component.hpp"
#include "state/scene/scene_controller/scene_controller.hpp"

namespace tavik {

// The order here must match the names given to TAVIK_VEHICLE_ENUM below, since only position ties
// a value to its text: Tank is value 10 and "Tank" is the name at index 10. A type inserted in the
// middle needs its name inserted at the same place.
enum class VehicleType : std::uint8_t {
    Car, SportsCar, ElectricCar, Bus, Truck, MultiAxle, Motorcycle, Bicycle, Scooter, Trike, Tank, Kart, Trailer,
};
// The World values are directions in world space; forward_axis in vehicle_setup turns them into
// the vehicle's frame and removes the part along up. Auto lets that function decide from the wheel
// names and, failing that, from the model axes.
enum class VehicleForward : std::uint8_t { Auto, WorldNegZ, WorldPosZ, WorldNegX, WorldPosX };
enum class VehicleDrive : std::uint8_t { Front, Rear, All, Tracked };
enum class ChassisShape : std::uint8_t { Box, ConvexHull, Compound };
enum class SteeringAxis : std::uint8_t { Column, Handlebar };
enum class VehicleCameraMode : std::uint8_t { Chase, Cockpit };
enum class SeatRole : std::uint8_t { Driver, Passenger };
enum class EngineType : std::uint8_t { Combustion, Electric, Pedal };

// Two directions in the vehicle's own frame. The zero defaults give no direction at all:
// wheel_list takes forward cross up, and with zero vectors each wheel gets width 0.
struct VehicleFrame {
    glm::vec3 forward{0.0f};
    glm::vec3 up{0.0f};
};

// wheel_list fills in the node's name and uuid, then center, radius and width in vehicle space. It
// does not touch steer, driven and handbrake, which keep 0 and false until other code assigns
// them.
struct VehicleWheel {
    std::string node_name;
    std::string node_uuid;
    glm::vec3 center{0.0f};
    float radius = 0.0f;
    float width = 0.0f;
    float steer = 0.0f;
    bool driven = false;
    bool handbrake = false;
};

// An _auto flag sits beside the values it concerns instead of replacing them. Since all keys are
// written, a center_of_mass or inertia set by hand stays in the file while its flag is true and is
// still there when the flag is cleared.
struct VehicleChassisSettings {
    ChassisShape shape = ChassisShape::Box;
    float mass = 1300.0f;
    bool center_of_mass_auto = true;
    float center_of_mass_height = 0.3f;
    glm::vec3 center_of_mass{0.0f};
    bool inertia_auto = true;
    glm::vec3 inertia{0.0f};
    float friction = 0.5f;
    float restitution = 0.1f;
    float linear_damping = 0.0f;
    float angular_damping = 0.3f;
    float min_clearance = 1.0f;
    bool wheel_bumpers = true;
    bool sloped_ends = true;
    float rounding = 0.2f;
    float wall_slide = 0.0f;
    bool center_hits = false;
};

struct VehicleSuspensionSettings {
    float rest_length = 0.3f;
    float travel = 0.2f;
    // Scales with the mass: 35 at the default mass of 1300 comes to 45500. A heavier chassis
    // therefore needs no new value here just to carry its own weight.
    float stiffness = 35.0f;  // per unit of mass
    float compression = 2.2f;
    float relaxation = 3.2f;
    float max_force_factor = 3.0f;
    bool keep_ride_height = true;
    float ray_headroom = 0.0f;
};

struct VehicleTireSettings {
    float grip = 2.0f;
    float side_grip = 1.0f;
    bool surface_grip = true;
};

struct VehicleSteeringSettings {
    // Must be converted before it meets a trigonometric function that takes radians: 35 degrees
    // are about 0.611 radians.
    float max_angle = 35.0f;  // degrees
    float speed = 3.0f;
    float return_speed = 5.0f;
    // To compare it with a velocity in metres per second, divide by 3.6: 120 becomes about 33.3.
    float high_speed = 120.0f;  // km/h
    float high_speed_factor = 0.35f;
    std::string node_name;
    std::string node_uuid;
    SteeringAxis axis = SteeringAxis::Column;
    float ratio = 12.0f;
};

struct VehicleBrakeSettings {
    float brake_force = 13000.0f;
    float handbrake_force = 12000.0f;
    float rolling_resistance = 200.0f;
    float air_drag = 0.9f;
};

struct VehicleDriftSettings {
    float handbrake_grip = 0.8f;
    float handbrake_side_grip = 0.3f;
    float grip_recovery = 1.5f;
    float throttle_hold = 0.3f;
    float counter_steer = 0.4f;
};

struct VehicleBalanceSettings {
    bool enabled = false;
    float max_lean = 45.0f;  // degrees
    float stiffness = 60.0f;
    float damping = 12.0f;
    float lean_factor = 1.0f;
    float roll_rate = 120.0f;  // degrees per second
};

struct VehicleTrackSettings {
    float turn_force = 0.5f;
    float turn_rate = 35.0f;
    float turn_assist = 4.0f;
    float turn_side_grip = 0.4f;
};

struct EngineSettings {
    EngineType engine_type = EngineType::Combustion;
    float idle_rpm = 850.0f;
    float max_rpm = 6500.0f;
    float max_torque = 250.0f;
    float peak_torque_rpm = 4000.0f;
    // Reverse is not in this list; its ratio stands apart and is positive too. The total reduction
    // is the gear ratio times final_drive, so first gear gives 3.5 * 3.7 = 12.95.
    std::vector<float> gear_ratios{3.5f, 2.1f, 1.45f, 1.1f, 0.87f};  // forward gears
    float reverse_ratio = 3.3f;
    float final_drive = 3.7f;
    float efficiency = 0.9f;
    // Has to lie far enough above shift_down_rpm that a shift does not undo itself. At a steady
    // road speed, going from first to second at 6000 drops the engine to 6000 * 2.1 / 3.5 = 3600,
    // still above 2500. Changing gear_ratios moves this result.
    float shift_up_rpm = 6000.0f;
    float shift_down_rpm = 2500.0f;
    float shift_time = 0.25f;
    float engine_braking = 0.25f;
    // Code that caps the speed has to test for 0 first; taken as a plain maximum, 0 would hold the
    // vehicle still.
    float top_speed = 0.0f;  // km/h, 0 = no limit
    float max_reverse_speed = 25.0f;
};

struct VehicleCameraSettings {
    bool enabled = true;
    VehicleCameraMode mode = VehicleCameraMode::Chase;
    bool distance_auto = true;
    float distance = 7.0f;
    float height = 1.0f;
    float pitch = 12.0f;  // degrees
    bool follow = true;
    float follow_speed = 3.0f;
    float follow_delay = 1.5f;
    float slide_follow = 0.8f;
    bool cockpit_auto = true;
    glm::vec3 cockpit_offset{0.0f, 1.2f, 0.0f};
};

struct VehicleSeat {
    // Code that builds a driver's seat has to set the role itself, as a fresh seat is a
    // passenger's.
    SeatRole role = SeatRole::Passenger;
    std::string node_name;
    std::string animation;
    bool seat_auto = false;
    glm::vec3 seat_position{0.0f};
    float seat_rotation = 0.0f;  // one angle
    bool hide_in_cockpit = false;
};

struct VehicleRecoverSettings {
    // The word auto is reserved in C++ and cannot name a member, so member and stored key have to
    // differ.
    bool auto_recover = false;  // stored as "auto"
    float delay = 3.0f;
    float lift = 1.0f;
};

// References are Sound components of the vehicle.
struct EngineSoundLayer {
    RefOrValue<ComponentItem> sound;
    float rpm = 0.0f;
    float load = 1.0f;  // 1 = on throttle, 0 = overrun
};

struct VehicleSoundSettings {
    bool enabled = true;
    // Empty by default, so a new record has no engine layers even though enabled is true.
    std::vector<EngineSoundLayer> engine_layers;
    RefOrValue<ComponentItem> squeal;
    RefOrValue<ComponentItem> road;
    RefOrValue<ComponentItem> scrape;
    float pitch_variation = 0.02f;
    bool electric_fade = true;
};

struct TireMarkSettings {
    bool enabled = true;
    float opacity = 0.6f;
    bool width_auto = true;
    float width = 0.22f;
    float segment_length = 0.3f;
    std::uint64_t max_pieces = 5000;
    glm::vec3 color{0.03f, 0.03f, 0.03f};  // red, green, blue
};

// The fields start as the default bindings (a new list per action).
struct VehicleControls {
    using Binding = std::vector<input::InputSource>;
    input::GamepadSelect gamepad = input::GamepadSelect::any();
    // A binding may mix keys, buttons and axis directions. The right trigger is listed twice
    // because its button and its axis are separate kinds of input source.
    Binding throttle{input::Key::W, input::Key::ArrowUp, input::GamepadButton::RightTrigger,
                     input::GamepadAxisSource{input::GamepadAxis::RightTrigger, input::AxisDirection::Positive}};
    Binding brake{input::Key::S, input::Key::ArrowDown, input::GamepadButton::LeftTrigger,
                  input::GamepadAxisSource{input::GamepadAxis::LeftTrigger, input::AxisDirection::Positive}};
    // Both steering actions read the same stick axis and split it by direction: left takes the
    // negative half, right the positive. Giving both the same direction would make one push ask
    // for both.
    Binding steer_left{input::Key::A, input::Key::ArrowLeft,
                       input::GamepadAxisSource{input::GamepadAxis::LeftStickX, input::AxisDirection::Negative}};
    Binding steer_right{input::Key::D, input::Key::ArrowRight,
                        input::GamepadAxisSource{input::GamepadAxis::LeftStickX, input::AxisDirection::Positive}};
    Binding handbrake{input::Key::Space, input::GamepadButton::South};
    Binding recover{input::Key::R, input::GamepadButton::North};
    Binding camera{input::Key::C, input::GamepadButton::RightThumb};
    Binding look_left{input::GamepadAxisSource{input::GamepadAxis::RightStickX, input::AxisDirection::Negative}};
    Binding look_right{input::GamepadAxisSource{input::GamepadAxis::RightStickX, input::AxisDirection::Positive}};
    Binding look_up{input::GamepadAxisSource{input::GamepadAxis::RightStickY, input::AxisDirection::Positive}};
    Binding look_down{input::GamepadAxisSource{input::GamepadAxis::RightStickY, input::AxisDirection::Negative}};
    // A full turn at this rate takes 360 / 150 = 2.4 seconds.
    float look_speed = 150.0f;  // degrees per second at full stick
    Binding zoom_in{input::GamepadButton::DPadUp};
    Binding zoom_out{input::GamepadButton::DPadDown};
    // A second of zoom scales the distance by the same factor from any start: e^1.2 is about 3.32,
    // which takes 7 out to about 23.2 or in to about 2.1. Scaling alone cannot bring the distance
    // to zero or below.
    float zoom_speed = 1.2f;  // the distance changes by e^speed per second
};

struct VehicleHitchSettings {
    std::string trailer_name;
    bool point_auto = true;
    glm::vec3 point{0.0f};  // chassis space
    float yaw_limit = 85.0f;  // degrees
    float pitch_limit = 30.0f;
    float roll_limit = 40.0f;
    // For both break limits a check must rule out 0 before it compares, or the slightest roll or
    // pull would exceed the limit.
    float break_roll = 0.0f;   // degrees, 0 = never
    float break_force = 0.0f;  // kN, 0 = never
    bool trailer_brakes = true;
};

struct VehicleControllerRecord {
    // Part of the file format, and not the same string as the display name in base, which has a
    // space. Changing it makes new files disagree with those already stored.
    static constexpr std::string_view tag = "VehicleController";
    SceneControllerBase base{"Vehicle Controller", true, ControllerPhase::Pre};
    std::string node_name;
    std::string cam_name;
    VehicleType vehicle_type = VehicleType::Car;
    VehicleForward forward_axis = VehicleForward::Auto;
    VehicleDrive drive = VehicleDrive::Rear;
    // Empty means that no frame is set, which differs from a frame holding two zero vectors.
    std::optional<VehicleFrame> frame;
    std::vector<VehicleWheel> wheels;
    VehicleChassisSettings chassis;
    VehicleSuspensionSettings suspension;
    VehicleTireSettings tires;
    VehicleSteeringSettings steering;
    VehicleBrakeSettings brakes;
    VehicleDriftSettings drift;
    VehicleBalanceSettings balance;
    VehicleTrackSettings tracks;
    EngineSettings engine;
    VehicleCameraSettings camera;
    std::vector<VehicleSeat> seats;
    // A driver left only here is lost at the next save; it survives only if it is carried over
    // into seats.
    std::optional<VehicleSeat> driver;  // read from older files, never written
    VehicleRecoverSettings recover;
    VehicleSoundSettings sound;
    TireMarkSettings tire_marks;
    VehicleControls controls;
    VehicleHitchSettings hitch;
    RefOrValue<NodeItem> node;     // the vehicle's node
    RefOrValue<NodeItem> trailer;  // the coupled trailer's node
};

// #E turns the spelling of the argument into the type string, so E must be the bare enum name; a
// qualified name would put its qualifier into the text. The array length comes from the arguments,
// so a forgotten name still compiles here and shifts each later one.
#define TAVIK_VEHICLE_ENUM(E, ...)                                                  \
    template <>                                                                     \
    struct json::EnumNames<E> {                                                     \
        static constexpr std::string_view type = #E;                                \
        static constexpr auto names = std::to_array<std::string_view>({__VA_ARGS__}); \
    };
TAVIK_VEHICLE_ENUM(VehicleType, "Car", "SportsCar", "ElectricCar", "Bus", "Truck", "MultiAxle", "Motorcycle",
                   "Bicycle", "Scooter", "Trike", "Tank", "Kart", "Trailer")
TAVIK_VEHICLE_ENUM(VehicleForward, "Auto", "WorldNegZ", "WorldPosZ", "WorldNegX", "WorldPosX")
TAVIK_VEHICLE_ENUM(VehicleDrive, "Front", "Rear", "All", "Tracked")
TAVIK_VEHICLE_ENUM(ChassisShape, "Box", "ConvexHull", "Compound")
TAVIK_VEHICLE_ENUM(SteeringAxis, "Column", "Handlebar")
TAVIK_VEHICLE_ENUM(VehicleCameraMode, "Chase", "Cockpit")
TAVIK_VEHICLE_ENUM(SeatRole, "Driver", "Passenger")
TAVIK_VEHICLE_ENUM(EngineType, "Combustion", "Electric", "Pedal")
#undef TAVIK_VEHICLE_ENUM

// The stored fields of each record, in their order. Each form says which keys
// a present object may leave out; a record whose key is left out whole takes
// its default.
const json::RecordForm<VehicleFrame>& record_form(const VehicleFrame*);
// Overloads cannot differ by return type alone, so the unnamed pointer parameter is what selects
// the form. Code that is generic over a record type can reach the right one by passing a pointer
// of that type.
const json::RecordForm<VehicleWheel>& record_form(const VehicleWheel*);
const json::RecordForm<VehicleChassisSettings>& record_form(const VehicleChassisSettings*);
const json::RecordForm<VehicleSuspensionSettings>& record_form(const VehicleSuspensionSettings*);
const json::RecordForm<VehicleTireSettings>& record_form(const VehicleTireSettings*);
const json::RecordForm<VehicleSteeringSettings>& record_form(const VehicleSteeringSettings*);
const json::RecordForm<VehicleBrakeSettings>& record_form(const VehicleBrakeSettings*);
const json::RecordForm<VehicleDriftSettings>& record_form(const VehicleDriftSettings*);
const json::RecordForm<VehicleBalanceSettings>& record_form(const VehicleBalanceSettings*);
const json::RecordForm<VehicleTrackSettings>& record_form(const VehicleTrackSettings*);
const json::RecordForm<EngineSettings>& record_form(const EngineSettings*);
const json::RecordForm<VehicleCameraSettings>& record_form(const VehicleCameraSettings*);
const json::RecordForm<VehicleSeat>& record_form(const VehicleSeat*);
const json::RecordForm<VehicleRecoverSettings>& record_form(const VehicleRecoverSettings*);
const json::RecordForm<EngineSoundLayer>& record_form(const EngineSoundLayer*);
const json::RecordForm<VehicleSoundSettings>& record_form(const VehicleSoundSettings*);
const json::RecordForm<TireMarkSettings>& record_form(const TireMarkSettings*);
const json::RecordForm<VehicleControls>& record_form(const VehicleControls*);
const json::RecordForm<VehicleHitchSettings>& record_form(const VehicleHitchSettings*);
// A member added to a struct does not appear in files until the struct's form lists it.
const json::RecordForm<VehicleControllerRecord>& record_form(const VehicleControllerRecord*);

namespace vehicle_json {
// The controller as scene files store it: "type" (VehicleControllerRecord::tag) first.
json::Value write(const VehicleControllerRecord& record);
}  // namespace vehicle_json

}  // namespace tavik
