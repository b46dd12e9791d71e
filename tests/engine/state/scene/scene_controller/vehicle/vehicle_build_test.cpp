// The physics vehicle's plan: sag, wheel springs and tuning, bumpers, the
// chassis box above the clearance line, its collision shape, and mass
// properties.

#include "state/scene/scene_controller/vehicle/vehicle_build.hpp"

#include <cmath>
#include <cstdlib>
#include <limits>

#include <gtest/gtest.h>

#include "helper/console_log.hpp"

namespace tavik {
namespace {

// Checks how a vehicle record becomes a physics plan: plan_vehicle_body works it out from the
// settings, the measured points or bounds and gravity, and vehicle_build_request hands it on. All
// tests but the seat one start from this car with 0.35 m wheels and its nose toward +z, then
// change the settings they are about. The front wheels are pushed first, the -x one leading, so
// wheels[0] stands at x = -0.8, z = 1.4. The console log belongs to the whole process, so the
// checks on warnings compare counts or use a process of their own.
VehicleControllerRecord four_wheeled() {
    VehicleControllerRecord record;
    record.frame = VehicleFrame{{0, 0, 1}, {0, 1, 0}};
    for (float z : {1.4f, -1.4f}) {
        for (float x : {-0.8f, 0.8f}) {
            VehicleWheel wheel;
            wheel.center = {x, 0.35f, z};
            wheel.radius = 0.35f;
            record.wheels.push_back(wheel);
        }
    }
    return record;
}

// 1.8 m wide, 1.4 m tall and 4.4 m long, its bottom 0.1 m above the plane the wheels stand on; the
// expected sizes below follow from these.
const BoundingBox body{{-0.9f, 0.1f, -2.2f}, {0.9f, 1.5f, 2.2f}};

TEST(VehicleBuild, SagKeepsTheLoadedWheelsAtTheirModelledCentres) {
    VehicleControllerRecord record = four_wheeled();
    record.suspension.stiffness = 20.0f;
    record.suspension.travel = 0.3f;
    record.suspension.ray_headroom = 0.1f;
    VehicleBodyPlan plan = plan_vehicle_body(record, {}, body, 9.81f);
    // Gravity over the stiffness of all four wheels: 9.81 / (4 * 20) = 0.1226 m.
    EXPECT_NEAR(plan.sag, 9.81f / 80.0f, 1e-6f);
    ASSERT_EQ(plan.wheels.size(), 4u);
    // The connection sits at 0.6274. The spring, 0.4 long at rest and 0.1226 shorter under load,
    // then reaches down 0.2774 and puts the wheel centre back at 0.35.
    EXPECT_NEAR(plan.wheels[0].connection.y, 0.35f + 0.3f - 9.81f / 80.0f + 0.1f, 1e-6f);
    EXPECT_NEAR(plan.wheels[0].rest_length, 0.4f, 1e-6f);
    EXPECT_EQ(plan.wheels[0].direction, glm::vec3(0, -1, 0));
    // Forward +z crossed with up +y gives -x, the vehicle's right-hand side.
    EXPECT_EQ(plan.wheels[0].axle, glm::vec3(-1, 0, 0));
    // The sag is capped by the travel: 0.1226 no longer fits into 0.1.
    record.suspension.travel = 0.1f;
    EXPECT_FLOAT_EQ(plan_vehicle_body(record, {}, body, 9.81f).sag, 0.1f);
    // With the ride height not kept, no sag is planned in at all.
    record.suspension.keep_ride_height = false;
    EXPECT_EQ(plan_vehicle_body(record, {}, body, 9.81f).sag, 0.0f);
}

TEST(VehicleBuild, TuningFromTheSettings) {
    VehicleControllerRecord record = four_wheeled();
    record.chassis.mass = 1500.0f;
    const VehicleBodyPlan plan = plan_vehicle_body(record, {}, body, 9.81f);
    const WheelTuning& t = plan.wheels[0].tuning;
    // Three times the car's weight: 3 * 1500 * 9.81 = 44145 N.
    EXPECT_FLOAT_EQ(t.max_suspension_force, 44145.0f);
    EXPECT_EQ(t.suspension_stiffness, 35.0f);
    EXPECT_EQ(t.friction_slip, 2.0f);
    EXPECT_EQ(t.side_friction_stiffness, 1.0f);
    EXPECT_FLOAT_EQ(t.max_suspension_travel, 0.2f);
    ASSERT_EQ(plan.bumpers.size(), 4u);
    // 0.8 of the wheel radius, 0.8 * 0.35 = 0.28, so the bumper stays inside the wheel's outline
    // at the bottom.
    EXPECT_NEAR(plan.bumpers[0].radius, 0.28f, 1e-6f);
    // Raising the centre by the 0.07 between the two radii brings the sphere's top level with the
    // wheel's top; 0.03 more lifts it above.
    EXPECT_NEAR(plan.bumpers[0].center.y, 0.35f + 0.07f + 0.03f, 1e-6f);
    // Zero gravity would leave the springs without any load to be worked out from, so it is
    // replaced.
    EXPECT_EQ(plan_vehicle_body(record, {}, body, 0.0f).gravity, 9.81f);
}

TEST(VehicleBuild, TheClearanceLineRaisesTheBodyBottom) {
    VehicleControllerRecord record = four_wheeled();
    record.chassis.min_clearance = 1.0f;  // above the wheel centres
    VehicleBodyPlan plan = plan_vehicle_body(record, {}, body, 9.81f);
    // A clearance of 1 lifts the bottom no higher than the wheel centres at 0.35.
    EXPECT_NEAR(plan.box.center.y - plan.box.size.y / 2, 0.35f, 1e-5f);
    record.chassis.min_clearance = 0.0f;  // down to the wheel bottoms: the measured bottom holds
    plan = plan_vehicle_body(record, {}, body, 9.81f);
    EXPECT_NEAR(plan.box.center.y - plan.box.size.y / 2, 0.1f, 1e-5f);
    EXPECT_NEAR(plan.box.size.z, 4.4f, 1e-5f);
    EXPECT_TRUE(std::holds_alternative<ChassisHull>(plan.shape));  // sloped ends
    record.wheels.clear();  // no wheels: nothing limits the box, one wheel for the sag
    plan = plan_vehicle_body(record, {}, body, 9.81f);
    EXPECT_TRUE(plan.bumpers.empty());
    EXPECT_TRUE(plan.wheels.empty());
    // The same record gave a hull while it had wheels; without them the ends stay straight and a
    // plain box will do.
    EXPECT_TRUE(std::holds_alternative<ChassisCuboid>(plan.shape));
    EXPECT_FLOAT_EQ(plan.sag, 0.2f);  // 9.81 / 35 capped by the travel
}

// Counts over the whole log, entries of earlier tests included, so a caller has to compare the
// count before and after.
std::size_t warnings_using_a_box() {
    std::size_t count = 0;
    for (const auto& record : console_log::snapshot()) {
        count += record.message.find(", using a box") != std::string::npos ? 1 : 0;
    }
    return count;
}

// Finds the text anywhere in the log, also in an entry from earlier on; that the current case
// logged it follows from the count.
bool logged(const std::string& text) {
    for (const auto& record : console_log::snapshot()) {
        if (record.message.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(VehicleBuild, CollisionShapeByTheSettingsAndItsFallbacks) {
    console_log::set_console_enabled(false);
    // Six points that span the same bounds as body, so the measured size is the same while the
    // hull differs from a box.
    const std::vector<glm::vec3> solid{{-0.9f, 0.1f, -2.2f}, {0.9f, 0.1f, -2.2f}, {-0.9f, 1.5f, -2.2f},
                                       {0.9f, 0.1f, 2.2f},   {0.0f, 1.5f, 2.2f},  {0.9f, 1.5f, 2.2f}};
    // Four points in one plane enclose no volume, so no hull can be made of them.
    const std::vector<glm::vec3> flat{{-1, 0.5f, -1}, {1, 0.5f, -1}, {1, 0.5f, 1}, {-1, 0.5f, 1}};
    const std::vector<std::vector<glm::vec3>> parts{solid, flat};
    struct Case {
        const char* name;
        ChassisShape shape;
        bool sloped;
        std::vector<glm::vec3> points;
        std::size_t parts;  // how many of `parts` are handed in
        std::size_t shape_index;
        const char* warning;
    };
    // Shape index 0 is the cuboid, 1 the hull and 2 the compound. A shape that cannot be built
    // falls back to index 0 and logs one warning.
    const Case cases[] = {
        {"box", ChassisShape::Box, false, solid, 0, 0, nullptr},
        {"sloped box", ChassisShape::Box, true, solid, 0, 1, nullptr},
        {"hull", ChassisShape::ConvexHull, false, solid, 0, 1, nullptr},
        {"flat hull", ChassisShape::ConvexHull, false, flat, 0, 0, "vehicle: convex hull failed, using a box"},
        {"compound keeps the solid part", ChassisShape::Compound, false, solid, 2, 2, nullptr},
        {"empty compound", ChassisShape::Compound, false, solid, 0, 0,
         "vehicle: no convex part for the compound, using a box"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = warnings_using_a_box();
        VehicleControllerRecord record = four_wheeled();
        record.chassis.shape = c.shape;
        record.chassis.sloped_ends = c.sloped;
        record.chassis.rounding = 0.1f;
        record.chassis.min_clearance = 0.0f;
        // No bounds are passed, so the size has to come from the points; a parts count of 0 hands
        // in an empty span.
        const VehicleBodyPlan plan =
            plan_vehicle_body(record, c.points, std::nullopt, 9.81f, std::span(parts).first(c.parts));
        EXPECT_EQ(plan.shape.index(), c.shape_index);
        EXPECT_EQ(warnings_using_a_box() - before, c.warning != nullptr ? 1u : 0u);
        if (c.warning != nullptr) {
            EXPECT_TRUE(logged(c.warning));
        }
        // The cuboid is grown by its rounding, so the half extents leave it out: a 1.8 m width
        // with a rounding of 0.1 would give 0.8 + 0.1 = 0.9.
        if (const auto* box = std::get_if<ChassisCuboid>(&plan.shape)) {
            // The rounding is inside the measured size.
            EXPECT_NEAR(box->half_extents.x, plan.box.size.x * 0.5f - plan.box.rounding, 1e-5f);
            EXPECT_NEAR(box->half_extents.z, plan.box.size.z * 0.5f - plan.box.rounding, 1e-5f);
            EXPECT_FLOAT_EQ(box->rounding, plan.box.rounding);
            EXPECT_GT(box->rounding, 0.0f);
        }
        if (const auto* compound = std::get_if<ChassisCompound>(&plan.shape)) {
            // Two parts go in, but the flat one has no volume and is dropped.
            EXPECT_EQ(compound->parts.size(), 1u);
        }
    }

    // The rounded hull keeps its outer size: its points are pulled in by the rounding.
    VehicleControllerRecord record = four_wheeled();
    record.chassis.shape = ChassisShape::ConvexHull;
    record.chassis.rounding = 0.1f;
    const ChassisHull hull = std::get<ChassisHull>(plan_vehicle_body(record, solid, std::nullopt, 9.81f).shape);
    float right = -1e9f;
    for (const glm::vec3& p : hull.points) {
        right = std::max(right, p.x);
    }
    // A point pulled in to 0.8 plus a rounding of 0.1 reaches the measured side at 0.9 again.
    EXPECT_NEAR(right + hull.rounding, 0.9f, 1e-5f);

    // A frame off the node axes takes the box as the hull of its corners.
    record = four_wheeled();
    record.frame = VehicleFrame{glm::normalize(glm::vec3(1, 0, 1)), {0, 1, 0}};
    // With sloped ends off, a hull here can come from the turned frame alone.
    record.chassis.sloped_ends = false;
    const VehicleBodyPlan turned = plan_vehicle_body(record, {}, body, 9.81f);
    ASSERT_TRUE(std::holds_alternative<ChassisHull>(turned.shape));
    EXPECT_EQ(std::get<ChassisHull>(turned.shape).points.size(), 8u);
}

TEST(VehicleBuild, TheRequestCarriesThePlan) {
    VehicleControllerRecord record = four_wheeled();
    record.chassis.mass = 1200.0f;
    const VehicleBodyPlan plan = plan_vehicle_body(record, {}, body, 9.81f);
    const VehicleBuildRequest request = vehicle_build_request(plan);
    EXPECT_EQ(request.mass, 1200.0f);
    EXPECT_EQ(request.centre_of_mass, plan.center_of_mass);
    EXPECT_EQ(request.inertia, plan.inertia);
    // One sphere for each of the four wheel bumpers of the plan.
    EXPECT_EQ(request.spheres.size(), 4u);
    EXPECT_EQ(request.frame.forward, glm::vec3(0, 0, 1));
    EXPECT_EQ(request.frame.up, glm::vec3(0, 1, 0));
    EXPECT_EQ(request.chassis_shape.index(), plan.shape.index());
}

TEST(VehicleBuild, MassPropertiesAreClampedAndABrokenInertiaUsesTheBox) {
    VehicleControllerRecord record = four_wheeled();
    record.chassis.inertia_auto = false;
    // A moment of 0 about x is no usable inertia, so the whole setting gives way to the box's own.
    record.chassis.inertia = {0, 500, 500};
    record.chassis.mass = 0.0f;
    record.chassis.min_clearance = 0.0f;
    VehicleBodyPlan plan = plan_vehicle_body(record, {}, body, 9.81f);
    EXPECT_EQ(plan.mass, 1.0f);
    // The mass of 0 is raised to 1, so the solid box formula gives (1.4² + 4.4²) / 12 = 1.777
    // about x.
    EXPECT_NEAR(plan.inertia.x, (1.4f * 1.4f + 4.4f * 4.4f) / 12.0f, 1e-4f);
    // The centre of mass lies at 0.3 of the box height above its bottom: 0.1 + 0.42 = 0.52.
    EXPECT_NEAR(plan.center_of_mass.y, 0.1f + 0.3f * 1.4f, 1e-5f);
    // With all three moments above 0 the setting is taken as it is, whatever the mass.
    record.chassis.inertia = {100, 500, 500};
    EXPECT_EQ(plan_vehicle_body(record, {}, body, 9.81f).inertia, glm::vec3(100, 500, 500));
}

TEST(VehicleBuild, BrokenSettingsAndAParallelFrameGiveFiniteValues) {
    VehicleControllerRecord record = four_wheeled();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Forward and up are the same axis, so no side axis can be worked out from them.
    record.frame = VehicleFrame{{0, 1, 0}, {0, 1, 0}};
    record.suspension.stiffness = 0.0f;
    record.suspension.rest_length = nan;
    record.chassis.mass = nan;
    record.chassis.rounding = -1.0f;
    record.wheels[0].radius = 0.0f;
    console_log::set_console_enabled(false);
    // Each kind of broken value is told once for the life of the process, so the
    // count is taken in a process of its own (other tests plan broken vehicles too).
    const auto told_once = [&] {
        // Planned twice on purpose: a message logged per plan would be counted as 2 and fail the
        // check.
        plan_vehicle_body(record, {}, std::nullopt, nan);
        plan_vehicle_body(record, {}, std::nullopt, nan);
        std::size_t not_numbers = 0, radii = 0, parallel = 0;
        for (const auto& entry : console_log::snapshot()) {
            not_numbers += entry.message.find("settings values that are not numbers") != std::string::npos;
            radii += entry.message.find("a wheel radius of 0 or less") != std::string::npos;
            parallel += entry.message.find("forward and up axes are parallel") != std::string::npos;
        }
        // The exit code is what carries the result out of the child process; _Exit ends it at
        // once, without running destructors.
        std::_Exit(not_numbers == 1 && radii == 1 && parallel == 1 ? 0 : 1);
    };
    // The threadsafe style starts the test program again for the child, so nothing told earlier in
    // this process counts there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(told_once(), testing::ExitedWithCode(0), "");
    const VehicleBodyPlan plan = plan_vehicle_body(record, {}, std::nullopt, nan);
    auto finite = [](const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
    EXPECT_TRUE(std::isfinite(plan.sag));
    EXPECT_EQ(plan.box.rounding, 0.0f);
    EXPECT_TRUE(finite(plan.inertia) && finite(plan.center_of_mass));
    for (const WheelSpec& wheel : plan.wheels) {
        EXPECT_TRUE(finite(wheel.connection) && finite(wheel.axle) && std::isfinite(wheel.rest_length));
        // Holds for wheels[0] too, whose radius of 0 has to be replaced.
        EXPECT_GT(wheel.radius, 0.0f);
        EXPECT_TRUE(std::isfinite(wheel.tuning.max_suspension_force));
    }
    // The parallel frame is replaced by up +y and forward +z.
    EXPECT_EQ(plan.frame.up, glm::vec3(0, 1, 0));
    EXPECT_EQ(plan.frame.forward, glm::vec3(0, 0, 1));
    EXPECT_NEAR(plan.box.size.x, 1.6f, 1e-5f);  // the default side extent
}

TEST(VehicleBuild, SeatsTurnAboutTheVehicleUp) {
    const VehicleFrame frame{{0, 0, 1}, {0, 1, 0}};
    const glm::quat none = seat_rotation(frame, 0.0f);
    EXPECT_NEAR(none.w, 1.0f, 1e-6f);
    // A positive angle turns counter-clockwise seen from above: 90 degrees take +z to +x, the left
    // of a vehicle facing +z.
    const glm::vec3 turned = seat_rotation(frame, 90.0f) * glm::vec3(0, 0, 1);
    EXPECT_NEAR(turned.x, 1.0f, 1e-5f);
}

}  // namespace
}  // namespace tavik
