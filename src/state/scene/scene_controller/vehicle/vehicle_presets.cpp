/*
 * Fills a vehicle record with driving values for its type and can scale them to the size of the
 * model. apply writes values common to all types first, then the numbers from type_values and
 * type_engine, then the exceptions of single types, and last assigns the wheel roles. Later steps
 * overwrite earlier ones, so their order matters. apply_for_size compares the model's length with
 * reference_length, calls apply and multiplies the results by powers of that ratio.
 */
#include "state/scene/scene_controller/vehicle/vehicle_presets.hpp"

#include <algorithm>
#include <cmath>

#include "state/scene/scene_controller/vehicle/vehicle_axles.hpp"

namespace tavik::vehicle_presets {
namespace {

// Decides in apply who gets handlebar steering and balancing. The trike is left out although it
// shares the motorcycle's engine values, so it steers by column and is not balanced.
bool two_wheeler(VehicleType type) {
    return type == VehicleType::Motorcycle || type == VehicleType::Bicycle || type == VehicleType::Scooter;
}

// The table below fills this struct by position. Reordering these fields, or those of
// VehicleBrakeSettings, would move numbers into the wrong settings without a compile error
// wherever the types still fit.
struct TypeValues {
    float mass;
    VehicleSuspensionSettings suspension;  // rest length, travel, stiffness, compression, relaxation
    float grip;
    float side_grip;
    float max_angle;
    VehicleBrakeSettings brakes;
};

TypeValues type_values(VehicleType type) {
    using T = VehicleType;
    // Sets just the five values that differ by type; apply copies these same five and no others.
    auto springs = [](float rest, float travel, float stiffness, float compression, float relaxation) {
        VehicleSuspensionSettings s;
        s.rest_length = rest;
        s.travel = travel;
        s.stiffness = stiffness;
        s.compression = compression;
        s.relaxation = relaxation;
        return s;
    };
    switch (type) {
        case T::Car: return {1300, springs(0.3f, 0.2f, 35, 2.2f, 3.2f), 2.0f, 1.0f, 35, {13000, 12000, 200, 0.9f}};
        case T::SportsCar:
            return {1400, springs(0.22f, 0.12f, 55, 3.0f, 4.2f), 2.4f, 1.1f, 32, {20000, 13000, 200, 0.7f}};
        case T::ElectricCar:
            return {1800, springs(0.28f, 0.18f, 40, 2.5f, 3.5f), 2.1f, 1.0f, 35, {18000, 16000, 220, 0.75f}};
        case T::Bus: return {12000, springs(0.35f, 0.25f, 25, 2.5f, 3.5f), 1.5f, 1.0f, 40, {90000, 40000, 1500, 3.5f}};
        case T::Truck: return {9000, springs(0.35f, 0.25f, 25, 2.5f, 3.5f), 1.5f, 1.0f, 40, {70000, 40000, 1500, 3.5f}};
        case T::MultiAxle:
            return {16000, springs(0.45f, 0.35f, 22, 2.0f, 3.0f), 1.7f, 1.0f, 30, {120000, 60000, 2500, 4.0f}};
        case T::Motorcycle:
            return {250, springs(0.25f, 0.15f, 80, 4.5f, 6.0f), 2.0f, 1.2f, 30, {2800, 900, 40, 0.35f}};
        case T::Bicycle: return {90, springs(0.1f, 0.08f, 160, 6.6f, 9.0f), 1.6f, 1.1f, 40, {1000, 400, 10, 0.25f}};
        case T::Scooter: return {190, springs(0.18f, 0.1f, 120, 5.7f, 7.8f), 1.8f, 1.1f, 35, {1800, 600, 30, 0.35f}};
        case T::Trike: return {380, springs(0.25f, 0.15f, 55, 3.2f, 4.3f), 2.0f, 1.2f, 30, {2800, 900, 40, 0.35f}};
        case T::Tank:
            return {45000, springs(0.45f, 0.3f, 30, 3.0f, 4.0f), 1.8f, 1.2f, 0, {400000, 300000, 15000, 5.0f}};
        case T::Kart: return {180, springs(0.12f, 0.06f, 70, 3.5f, 4.5f), 2.4f, 1.2f, 30, {2200, 1600, 30, 0.4f}};
        case T::Trailer: return {750, springs(0.25f, 0.18f, 45, 2.5f, 3.5f), 2.0f, 1.0f, 0, {7000, 5000, 120, 0.6f}};
    }
    // Reached only by a value outside the listed types, which is then treated as a car. The call
    // ends at once because Car has its own case.
    return type_values(T::Car);
}

// Heavy diesel gearing shared by buses, trucks and multi-axle lorries.
void heavy_engine(EngineSettings& e, float max_torque, float top_speed) {
    e.idle_rpm = 600;
    e.max_rpm = 2700;
    e.max_torque = max_torque;
    e.peak_torque_rpm = 1300;
    e.gear_ratios = {4.5f, 2.6f, 1.6f, 1.0f, 0.75f};
    e.final_drive = 5.2f;
    e.shift_up_rpm = 2300;
    // The gap between the two shift points keeps the gearbox from hunting. Shifting up at 2300
    // from ratio 4.5 to 2.6 drops the engine to about 1330 rpm at the same road speed, still above
    // 1100. New ratios or shift points need the same check for each pair of gears.
    e.shift_down_rpm = 1100;
    e.shift_time = 0.4f;
    e.engine_braking = 0.3f;
    e.top_speed = top_speed;
    e.max_reverse_speed = 15;
}

// Expects freshly defaulted settings, since each case sets only what differs from them. Car and
// trailer keep the defaults entirely.
void type_engine(VehicleType type, EngineSettings& e) {
    using T = VehicleType;
    switch (type) {
        case T::Car:
        case T::Trailer: return;
        case T::SportsCar:
            e.idle_rpm = 800;
            e.max_rpm = 7500;
            e.max_torque = 520;
            e.peak_torque_rpm = 5000;
            e.gear_ratios = {3.2f, 2.2f, 1.6f, 1.25f, 1.0f, 0.82f};
            e.final_drive = 3.4f;
            e.shift_up_rpm = 7000;
            e.shift_down_rpm = 4000;
            e.shift_time = 0.15f;
            return;
        case T::ElectricCar:
            e.engine_type = EngineType::Electric;
            e.idle_rpm = 0;
            e.max_rpm = 15000;
            e.max_torque = 420;
            e.peak_torque_rpm = 5000;
            // With a single ratio there is no other gear to shift to, so the shift points are left
            // alone.
            e.gear_ratios = {9.0f};
            e.final_drive = 1.0f;
            e.engine_braking = 0.35f;
            return;
        case T::Bus: heavy_engine(e, 1600, 90); return;
        case T::Truck: heavy_engine(e, 1400, 100); return;
        case T::MultiAxle: heavy_engine(e, 2500, 100); return;
        case T::Motorcycle:
        case T::Trike:
            e.idle_rpm = 1200;
            e.max_rpm = 11000;
            e.max_torque = 90;
            e.peak_torque_rpm = 8000;
            e.gear_ratios = {2.8f, 2.0f, 1.6f, 1.35f, 1.18f, 1.05f};
            e.final_drive = 4.5f;
            e.shift_up_rpm = 10000;
            e.shift_down_rpm = 5000;
            e.shift_time = 0.12f;
            return;
        case T::Bicycle:
            e.engine_type = EngineType::Pedal;
            e.idle_rpm = 0;
            e.max_rpm = 130;
            e.max_torque = 65;
            e.peak_torque_rpm = 70;
            e.gear_ratios = {0.9f, 0.65f, 0.45f};
            e.final_drive = 1.0f;
            e.shift_up_rpm = 100;
            e.shift_down_rpm = 50;
            e.shift_time = 0.1f;
            e.engine_braking = 0;
            e.top_speed = 40;
            e.max_reverse_speed = 0;
            return;
        case T::Scooter:
            e.idle_rpm = 1800;
            e.max_rpm = 9000;
            e.max_torque = 25;
            e.peak_torque_rpm = 6500;
            // The final drive is 1, so these ratios carry the whole reduction. The shift margin is
            // narrow: 8000 rpm in first becomes about 5714 in second, just above the 5500 for
            // shifting down.
            e.gear_ratios = {14.0f, 10.0f, 7.5f};
            e.final_drive = 1.0f;
            e.shift_up_rpm = 8000;
            e.shift_down_rpm = 5500;
            e.shift_time = 0.05f;
            e.top_speed = 70;
            return;
        case T::Tank:
            // The shared values have to come first, because the two lines after it replace their
            // ratios and final drive. First gear then reduces by 5.0 * 6.0 = 30 instead of 4.5 *
            // 5.2 = 23.4.
            heavy_engine(e, 4500, 60);
            e.gear_ratios = {5.0f, 3.0f, 1.8f, 1.2f};
            e.final_drive = 6.0f;
            return;
        case T::Kart:
            e.idle_rpm = 1800;
            e.max_rpm = 12000;
            e.max_torque = 22;
            e.peak_torque_rpm = 9000;
            e.gear_ratios = {2.2f, 1.6f, 1.25f, 1.05f};
            e.final_drive = 8.0f;
            e.shift_up_rpm = 11000;
            e.shift_down_rpm = 7000;
            e.shift_time = 0.1f;
            e.top_speed = 95;
            e.max_reverse_speed = 15;
            return;
    }
}

}  // namespace

// Length in meters that the preset numbers of a type are meant for. apply_for_size divides by it,
// so it must never be zero.
float reference_length(VehicleType type) {
    using T = VehicleType;
    switch (type) {
        case T::Car: return 4.3f;
        case T::SportsCar: return 4.5f;
        case T::ElectricCar: return 4.7f;
        case T::Bus: return 12.0f;
        case T::Truck: return 8.0f;
        case T::MultiAxle: return 9.0f;
        case T::Motorcycle: return 2.1f;
        case T::Bicycle: return 1.8f;
        case T::Scooter: return 1.8f;
        case T::Trike: return 2.5f;
        case T::Tank: return 7.5f;
        case T::Kart: return 1.9f;
        case T::Trailer: return 4.0f;
    }
    return 4.3f;
}

void apply(VehicleControllerRecord& record) {
    const VehicleType type = record.vehicle_type;
    record.drive = VehicleDrive::Rear;
    // The reset clears what an earlier type left behind. Going from bicycle to car, type_engine
    // returns without setting anything, so the pedal engine would otherwise remain.
    record.engine = EngineSettings{};

    const bool two_wheels = two_wheeler(type);
    VehicleBalanceSettings& balance = record.balance;
    balance.max_lean = 45;
    balance.stiffness = 60;
    balance.damping = 12;
    balance.lean_factor = 1.0f;
    balance.roll_rate = 120;
    balance.enabled = two_wheels;

    VehicleSteeringSettings& steering = record.steering;
    steering.axis = two_wheels ? SteeringAxis::Handlebar : SteeringAxis::Column;
    steering.ratio = two_wheels ? 1.0f : 12.0f;
    steering.high_speed_factor = 0.35f;
    steering.speed = 3.0f;

    record.drift = VehicleDriftSettings{};
    record.chassis.angular_damping = 0.3f;

    // The values of the type.
    const TypeValues values = type_values(type);
    record.chassis.mass = values.mass;
    VehicleSuspensionSettings& s = record.suspension;
    // Copied one by one rather than as a whole struct, so the suspension settings that do not
    // depend on the type stay as the record has them.
    s.rest_length = values.suspension.rest_length;
    s.travel = values.suspension.travel;
    s.stiffness = values.suspension.stiffness;
    s.compression = values.suspension.compression;
    s.relaxation = values.suspension.relaxation;
    record.tires.grip = values.grip;
    record.tires.side_grip = values.side_grip;
    steering.max_angle = values.max_angle;
    record.brakes = values.brakes;
    type_engine(type, record.engine);

    using T = VehicleType;
    // The drift defaults set above keep their counter steer only for the car types and the kart;
    // the kart's own value follows below.
    if (type != T::Car && type != T::SportsCar && type != T::ElectricCar && type != T::Kart) {
        record.drift.counter_steer = 0.0f;
    }
    switch (type) {
        case T::ElectricCar:
        case T::MultiAxle: record.drive = VehicleDrive::All; break;
        case T::Tank: record.drive = VehicleDrive::Tracked; break;
        default: break;
    }
    // These exceptions have to follow the common steering, balance and drift values above, which
    // would otherwise overwrite them. Types not listed keep the common ones.
    switch (type) {
        case T::Bus:
        case T::Truck:
        case T::MultiAxle: steering.high_speed_factor = 0.5f; break;
        case T::Motorcycle:
            steering.speed = 2.0f;
            steering.high_speed_factor = 0.2f;
            balance.max_lean = 40;
            balance.roll_rate = 90;
            break;
        case T::Bicycle:
            steering.speed = 2.0f;
            steering.high_speed_factor = 0.4f;
            balance.max_lean = 30;
            balance.roll_rate = 60;
            break;
        case T::Scooter:
            steering.speed = 2.0f;
            steering.high_speed_factor = 0.3f;
            balance.max_lean = 35;
            balance.roll_rate = 75;
            break;
        case T::Trike: steering.high_speed_factor = 0.2f; break;
        case T::Kart:
            steering.speed = 5.0f;
            steering.high_speed_factor = 0.5f;
            record.chassis.angular_damping = 1.0f;
            record.drift.handbrake_side_grip = 0.6f;
            record.drift.grip_recovery = 3.0f;
            record.drift.throttle_hold = 0.6f;
            record.drift.counter_steer = 1.0f;
            break;
        case T::Trailer: record.chassis.angular_damping = 0.5f; break;
        default: break;
    }
    // Comes last because the roles of the axles depend on the vehicle type and on the drive, which
    // is only settled by now.
    vehicle_axles::find_axles(record);
}

// Without a measured frame or a chassis box, the record is left untouched and a default
// SizedPreset is returned. On success the result carries the scale that was used.
SizedPreset apply_for_size(VehicleControllerRecord& record, const std::optional<BoundingBox>& chassis_box) {
    if (!record.frame || !chassis_box) {
        return {};
    }
    // With absolute components, the sum below is the extent of the box along the driving direction
    // whichever way the vehicle faces. A forward of (0, 0, -1) gives exactly size.z.
    const glm::vec3 forward = glm::abs(record.frame->forward);
    const glm::vec3 size = chassis_box->max - chassis_box->min;
    const float length = forward.x * size.x + forward.y * size.y + forward.z * size.z;
    // Written as a negated comparison so that a NaN length is turned away along with flat or tiny
    // boxes.
    if (!(length > 0.01f)) {
        return {};
    }
    // A car 2.15 m long gives 2.15 / 4.3 = 0.5. The clamp keeps extreme models from driving the
    // powers below towards zero or to huge values.
    const float s = std::clamp(length / reference_length(record.vehicle_type), 0.02f, 50.0f);
    // Has to run before the scaling, since it writes full-size mass, spring, brake and engine
    // values and would undo factors applied earlier.
    apply(record);
    // Areas grow with s2, volumes and so masses with s3. Brake forces follow the mass, which keeps
    // the deceleration: at s = 0.5 a car's 1300 kg become 162.5 and its brake force of 13000
    // becomes 1625. Air drag follows the area.
    const float s2 = s * s;
    const float s3 = s2 * s;
    VehicleSuspensionSettings& suspension = record.suspension;
    suspension.ray_headroom *= s;
    suspension.rest_length *= s;
    suspension.travel *= s;
    // Smaller vehicles get stiffer springs. The damping values change with the square root, as
    // critical damping does with stiffness, so the ride stays equally damped: at s = 0.5, 35 and
    // 2.2 become 70 and about 3.1, with the same ratio of damping to root of stiffness.
    suspension.stiffness /= s;
    suspension.compression /= std::sqrt(s);
    suspension.relaxation /= std::sqrt(s);
    record.chassis.mass *= s3;
    record.chassis.inertia *= s3 * s2;
    record.brakes.brake_force *= s3;
    record.brakes.handbrake_force *= s3;
    record.brakes.rolling_resistance *= s3;
    record.brakes.air_drag *= s2;
    // Wheels that shrink with the model turn faster at the same road speed, and the shorter final
    // drive cancels that, so engine rpm and shift points still fit. The force at the wheel then
    // changes with the torque alone, by s3 like the mass, which keeps the acceleration.
    record.engine.final_drive *= s;
    record.engine.max_torque *= s3;
    return {true, s};
}

}  // namespace tavik::vehicle_presets
