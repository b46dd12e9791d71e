// Presets by vehicle type, the preset scaled to a measured size, and the
// grouping of wheels into axles with their roles.

#include "state/scene/scene_controller/vehicle/vehicle_presets.hpp"

#include <gtest/gtest.h>

#include "state/scene/scene_controller/vehicle/vehicle_axles.hpp"

namespace tavik {
namespace {

// Fills vehicle records from presets and gives their wheels roles, then compares both with fixed
// tables. A preset depends on the vehicle type alone, and apply_for_size also scales it by the
// measured length along the nose. find_axles groups wheels by their position along that same nose
// and writes steer, driven and handbrake into each wheel. Both apply_for_size and find_axles need
// the record's frame, and without one they leave the record as it was. The helpers build wheels at
// chosen places, so that a test has to state only positions.
VehicleWheel wheel_at(float z, float x = 0.8f, float radius = 0.35f) {
    VehicleWheel wheel;
    wheel.center = {x, 0.35f, z};
    wheel.radius = radius;
    return wheel;
}

// A record facing +z with the given wheel positions along z (a left and a right wheel each).
VehicleControllerRecord record_with_axles(std::initializer_list<float> axle_z) {
    VehicleControllerRecord record;
    record.frame = VehicleFrame{{0, 0, 1}, {0, 1, 0}};
    for (float z : axle_z) {
        record.wheels.push_back(wheel_at(z, -0.8f));
        record.wheels.push_back(wheel_at(z, 0.8f));
    }
    return record;
}

// The defaults of a new record and the car preset are held in step here: a value changed in only
// one of them fails. Exact comparison works because both sides should hold the same constants.
TEST(VehiclePresets, ANewRecordHoldsTheCarPresetAlready) {
    const VehicleControllerRecord fresh;
    VehicleControllerRecord preset;
    vehicle_presets::apply(preset);
    EXPECT_EQ(preset.chassis.mass, fresh.chassis.mass);
    EXPECT_EQ(preset.suspension.stiffness, fresh.suspension.stiffness);
    EXPECT_EQ(preset.engine.gear_ratios, fresh.engine.gear_ratios);
    EXPECT_EQ(preset.brakes.brake_force, fresh.brakes.brake_force);
    EXPECT_EQ(preset.drift.counter_steer, fresh.drift.counter_steer);
    EXPECT_EQ(preset.drive, VehicleDrive::Rear);
    EXPECT_EQ(fresh.base.name, "Vehicle Controller");
    EXPECT_TRUE(fresh.chassis.wheel_bumpers);
    EXPECT_EQ(fresh.tire_marks.max_pieces, 5000u);
    EXPECT_EQ(fresh.controls.throttle.size(), 4u);
    EXPECT_EQ(fresh.controls.gamepad, input::GamepadSelect::any());
}

TEST(VehiclePresets, TypeValuesOverwriteTheCommonStart) {
    struct Case {
        VehicleType type;
        float mass;
        float stiffness;
        float brake_force;
        float max_torque;
        EngineType engine;
        VehicleDrive drive;
        float counter_steer;
        std::size_t gears;
    };
    const Case cases[] = {
        {VehicleType::SportsCar, 1400, 55, 20000, 520, EngineType::Combustion, VehicleDrive::Rear, 0.4f, 6},
        {VehicleType::ElectricCar, 1800, 40, 18000, 420, EngineType::Electric, VehicleDrive::All, 0.4f, 1},
        {VehicleType::Bus, 12000, 25, 90000, 1600, EngineType::Combustion, VehicleDrive::Rear, 0.0f, 5},
        {VehicleType::MultiAxle, 16000, 22, 120000, 2500, EngineType::Combustion, VehicleDrive::All, 0.0f, 5},
        {VehicleType::Bicycle, 90, 160, 1000, 65, EngineType::Pedal, VehicleDrive::Rear, 0.0f, 3},
        {VehicleType::Tank, 45000, 30, 400000, 4500, EngineType::Combustion, VehicleDrive::Tracked, 0.0f, 4},
        {VehicleType::Kart, 180, 70, 2200, 22, EngineType::Combustion, VehicleDrive::Rear, 1.0f, 4},
        {VehicleType::Trailer, 750, 45, 7000, 250, EngineType::Combustion, VehicleDrive::Rear, 0.0f, 5},
    };
    for (const Case& c : cases) {
        VehicleControllerRecord record;
        record.vehicle_type = c.type;
        // No case expects front drive, so a preset that forgot to set the drive would show up.
        record.drive = VehicleDrive::Front;
        vehicle_presets::apply(record);
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_EQ(record.chassis.mass, c.mass);
        EXPECT_EQ(record.suspension.stiffness, c.stiffness);
        EXPECT_EQ(record.brakes.brake_force, c.brake_force);
        EXPECT_EQ(record.engine.max_torque, c.max_torque);
        EXPECT_EQ(record.engine.engine_type, c.engine);
        EXPECT_EQ(record.drive, c.drive);
        EXPECT_EQ(record.drift.counter_steer, c.counter_steer);
        EXPECT_EQ(record.engine.gear_ratios.size(), c.gears);
    }
}

// One record goes through three types in turn, so each preset also has to undo the one before: the
// car must switch off the motorcycle's balance and bring back the steering column. A trike stands
// on three wheels and needs no balance.
TEST(VehiclePresets, TwoWheelersBalanceOnHandlebarsAndCarsDoNot) {
    VehicleControllerRecord record;
    record.vehicle_type = VehicleType::Motorcycle;
    vehicle_presets::apply(record);
    EXPECT_TRUE(record.balance.enabled);
    EXPECT_EQ(record.balance.max_lean, 40.0f);
    EXPECT_EQ(record.steering.axis, SteeringAxis::Handlebar);
    EXPECT_EQ(record.steering.ratio, 1.0f);
    record.vehicle_type = VehicleType::Car;
    vehicle_presets::apply(record);
    EXPECT_FALSE(record.balance.enabled);
    EXPECT_EQ(record.steering.axis, SteeringAxis::Column);
    EXPECT_EQ(record.steering.ratio, 12.0f);
    record.vehicle_type = VehicleType::Trike;
    vehicle_presets::apply(record);
    EXPECT_FALSE(record.balance.enabled);
}

TEST(VehiclePresets, SizeScalesMassSpringsBrakesAndGearing) {
    VehicleControllerRecord truck = record_with_axles({3.0f, -3.0f});
    truck.vehicle_type = VehicleType::Truck;
    // The length along the nose sets the scale: 16 here gives 2, so the truck preset stands for a
    // length of 8.
    const auto sized = vehicle_presets::apply_for_size(truck, BoundingBox{{-1, 0, -8}, {1, 3, 8}});
    EXPECT_TRUE(sized.applied);
    EXPECT_FLOAT_EQ(sized.scale, 2.0f);
    EXPECT_FLOAT_EQ(truck.chassis.mass, 72000.0f);
    EXPECT_FLOAT_EQ(truck.brakes.brake_force, 560000.0f);
    EXPECT_FLOAT_EQ(truck.suspension.rest_length, 0.7f);
    EXPECT_FLOAT_EQ(truck.suspension.stiffness, 12.5f);
    EXPECT_FLOAT_EQ(truck.engine.final_drive, 10.4f);

    VehicleControllerRecord car = record_with_axles({1.4f, -1.4f});
    // A box 4.3 long is the car preset's own size and leaves its mass at 1300.
    EXPECT_FLOAT_EQ(vehicle_presets::apply_for_size(car, BoundingBox{{-1, 0, -2.15f}, {1, 1.5f, 2.15f}}).scale, 1.0f);
    EXPECT_FLOAT_EQ(car.chassis.mass, 1300.0f);
    // 400 / 4.3 would be about 93, so the scale is capped at 50.
    EXPECT_FLOAT_EQ(vehicle_presets::apply_for_size(car, BoundingBox{{0, 0, -200}, {1, 1, 200}}).scale, 50.0f);
}

// The preset doesn't reset these two values, so sizing twice scales them twice. At scale 2 the
// headroom goes from 0.1 to 0.2 to 0.4. Inertia grows with mass times length squared, 2^3 * 2^2 =
// 32 a time, and 32 * 32 = 1024.
TEST(VehiclePresets, HeadroomAndInertiaAreScaledAgainOnEachSizedPreset) {
    VehicleControllerRecord record = record_with_axles({1.4f, -1.4f});
    record.suspension.ray_headroom = 0.1f;
    record.chassis.inertia = {1, 1, 1};
    const BoundingBox twice_a_car{{-1, 0, -4.3f}, {1, 1, 4.3f}};
    vehicle_presets::apply_for_size(record, twice_a_car);
    vehicle_presets::apply_for_size(record, twice_a_car);
    EXPECT_FLOAT_EQ(record.suspension.ray_headroom, 0.4f);
    EXPECT_FLOAT_EQ(record.chassis.inertia.x, 1024.0f);
}

// The mass of 5 is a marker: a refused call must leave the record untouched, not half filled. The
// last box is 3 wide and high but only 0.005 long, and the length is what counts.
TEST(VehiclePresets, SizeNeedsAFrameABoxAndALength) {
    VehicleControllerRecord never_set_up;
    never_set_up.chassis.mass = 5.0f;
    EXPECT_FALSE(vehicle_presets::apply_for_size(never_set_up, BoundingBox{{0, 0, 0}, {2, 2, 5}}).applied);
    EXPECT_EQ(never_set_up.chassis.mass, 5.0f);
    VehicleControllerRecord flat = record_with_axles({1, -1});
    flat.chassis.mass = 5.0f;
    EXPECT_FALSE(vehicle_presets::apply_for_size(flat, std::nullopt).applied);
    EXPECT_FALSE(vehicle_presets::apply_for_size(flat, BoundingBox{{0, 0, 0}, {3, 3, 0.005f}}).applied);
    EXPECT_EQ(flat.chassis.mass, 5.0f);
}

// Steer is a share of the steering angle, not a flag: the middle axle of the lorry below gets 0.6.
struct AxleRoles {
    float steer;
    bool driven;
    bool handbrake;
};

// Reads the first wheel of each pair, so the wheels must have been added two to an axle. The
// result keeps the order in which they were added.
std::vector<AxleRoles> roles(const VehicleControllerRecord& record) {
    std::vector<AxleRoles> out;
    for (std::size_t i = 0; i < record.wheels.size(); i += 2) {
        const VehicleWheel& w = record.wheels[i];
        out.push_back({w.steer, w.driven, w.handbrake});
    }
    return out;
}

// The axle farthest back takes the handbrake and a lone axle counts as that one, so it doesn't
// steer. Tracks have no steered axle, and all their wheels drive and hold. A trailer is never
// driven, even with the drive set to rear.
TEST(VehicleAxles, RolesByDriveAndType) {
    struct Case {
        const char* what;
        VehicleType type;
        VehicleDrive drive;
        // Expected roles follow this list's order. The front-driven car lists its rear axle first,
        // which shows that the position decides and not the index.
        std::vector<float> axles;
        std::vector<AxleRoles> expected;  // front first
    };
    const std::vector<Case> cases = {
        {"rear-driven car", VehicleType::Car, VehicleDrive::Rear, {1.4f, -1.4f},
         {{1.0f, false, false}, {0.0f, true, true}}},
        {"front-driven car", VehicleType::Car, VehicleDrive::Front, {-1.4f, 1.4f},
         {{0.0f, false, true}, {1.0f, true, false}}},
        {"all-wheel drive", VehicleType::Car, VehicleDrive::All, {1.4f, -1.4f},
         {{1.0f, true, false}, {0.0f, true, true}}},
        {"three-axle lorry", VehicleType::MultiAxle, VehicleDrive::All, {3.0f, 0.0f, -3.0f},
         {{1.0f, true, false}, {0.6f, true, false}, {0.0f, true, true}}},
        {"one axle", VehicleType::Car, VehicleDrive::Rear, {0.0f}, {{0.0f, true, true}}},
        {"tracked tank", VehicleType::Tank, VehicleDrive::Tracked, {2.0f, -2.0f},
         {{0.0f, true, true}, {0.0f, true, true}}},
        {"trailer", VehicleType::Trailer, VehicleDrive::Rear, {0.5f, -0.5f},
         {{0.0f, false, true}, {0.0f, false, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VehicleControllerRecord record;
        record.frame = VehicleFrame{{0, 0, 1}, {0, 1, 0}};
        record.vehicle_type = c.type;
        record.drive = c.drive;
        for (float z : c.axles) {
            record.wheels.push_back(wheel_at(z, -0.8f));
            record.wheels.push_back(wheel_at(z, 0.8f));
        }
        vehicle_axles::find_axles(record);
        const std::vector<AxleRoles> got = roles(record);
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].steer, c.expected[i].steer);
            EXPECT_EQ(got[i].driven, c.expected[i].driven);
            EXPECT_EQ(got[i].handbrake, c.expected[i].handbrake);
        }
    }
}

// Wheels join an axle by their distance along the nose alone; all three here are on the same side.
// The limit is the larger of half the radius, 0.175, and 0.25, and without a frame there is no
// nose to measure along.
TEST(VehicleAxles, CloseWheelsShareAnAxleAndNothingHappensWithoutAFrame) {
    VehicleControllerRecord record;
    record.wheels = {wheel_at(1.5f), wheel_at(1.3f), wheel_at(-1.5f)};  // 0.2 apart < max(0.175, 0.25)
    vehicle_axles::find_axles(record);
    EXPECT_EQ(record.wheels[0].steer, 0.0f);  // no frame: untouched
    record.frame = VehicleFrame{{0, 0, 1}, {0, 1, 0}};
    vehicle_axles::find_axles(record);
    EXPECT_EQ(record.wheels[0].steer, 1.0f);
    EXPECT_EQ(record.wheels[1].steer, 1.0f);
    EXPECT_TRUE(record.wheels[2].driven);
    // The new gap makes three axles, and on a rear-driven car the middle one neither steers nor
    // drives.
    record.wheels[1] = wheel_at(1.2f);  // 0.3 apart: an axle of its own, between the two
    vehicle_axles::find_axles(record);
    EXPECT_EQ(record.wheels[1].steer, 0.0f);
    EXPECT_FALSE(record.wheels[1].driven);
}

}  // namespace
}  // namespace tavik
