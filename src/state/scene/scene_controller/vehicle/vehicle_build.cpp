/*
 * Turns a vehicle record and the measured chassis geometry into a body plan: frame, box, collision
 * shape, mass properties, bumpers and wheels. The frame is made orthonormal first, and extents are
 * then measured along its side, up and forward axes, while the points stored in the plan are in
 * node space. Each setting is replaced or clamped as it is read, so later steps can divide and
 * normalize without further checks. `vehicle_build_request` then copies the body's part of a
 * finished plan, and `seat_rotation` uses the same axes for a seat.
 */
#include "state/scene/scene_controller/vehicle/vehicle_build.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "helper/console_log.hpp"
#include "helper/math.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_driving.hpp"

namespace tavik {
namespace {

constexpr std::string_view log_target = "tavik::state::scene::scene_controller::vehicle::vehicle_build";

float finite_or(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

glm::vec3 finite_or(const glm::vec3& value, const glm::vec3& fallback) {
    // One broken component replaces the whole vector, so no mix of measured and fallback values
    // comes out.
    return std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z) ? value : fallback;
}

// `side` is forward × up, which for the default frame (+z, +y) is -x. Extents and sizes held in
// frame axes use x for side, y for up and z for forward.
struct Basis {
    glm::vec3 side;
    glm::vec3 up;
    glm::vec3 forward;
};

// Orthonormal axes of the frame; parallel or broken axes give the default frame.
Basis basis_of(const VehicleFrame& frame) {
    glm::vec3 forward = finite_or(frame.forward, glm::vec3(0.0f));
    glm::vec3 up = finite_or(frame.up, glm::vec3(0.0f));
    const glm::vec3 side = glm::cross(forward, up);
    // Written as negated comparisons so that a NaN length fails too. Broken axes were zeroed above
    // and end up here as well.
    if (!(glm::length(side) > 1e-4f) || !(glm::length(up) > 1e-6f)) {
        static bool warned = false;
        if (!warned) {
            warned = true;
            log_warning(log_target, "vehicle: the forward and up axes are parallel or zero; the default frame is used");
        }
        const VehicleFrame fallback = default_vehicle_frame();
        // Recurses once at most, since the default axes are already perpendicular and of unit
        // length.
        return basis_of(fallback);
    }
    up = glm::normalize(up);
    const glm::vec3 s = glm::normalize(side);
    // `up` keeps its direction and `forward` gives way: forward (0, 0.1, 1) with up +y becomes (0,
    // 0, 1).
    forward = glm::normalize(glm::cross(up, s));
    return {s, up, forward};
}

bool finite_point(const glm::vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Settings read from a file may hold anything; the plan clamps or replaces
// what would break the physics, and says so once.
void warn_about_broken_settings(const VehicleControllerRecord& record) {
    // Only reports; the record stays as it is and `plan_vehicle_body` does the replacing.
    const VehicleChassisSettings& c = record.chassis;
    const VehicleSuspensionSettings& s = record.suspension;
    bool finite = finite_point(c.center_of_mass) && finite_point(c.inertia);
    for (float value : {c.mass, c.center_of_mass_height, c.friction, c.restitution, c.linear_damping,
                        c.angular_damping, c.min_clearance, c.rounding, s.rest_length, s.travel, s.stiffness,
                        s.compression, s.relaxation, s.max_force_factor, s.ray_headroom, record.tires.grip,
                        record.tires.side_grip}) {
        finite = finite && std::isfinite(value);
    }
    bool radius = true;
    for (const VehicleWheel& wheel : record.wheels) {
        finite = finite && finite_point(wheel.center);
        // A NaN radius fails this comparison too, so it falls under the radius warning.
        radius = radius && wheel.radius > 0.0f;
    }
    // The two flags are separate, so one kind of broken value does not silence the warning for the
    // other. Being static, they are shared by all vehicles.
    static bool warned_finite = false;
    if (!finite && !warned_finite) {
        warned_finite = true;
        log_warning(log_target, "vehicle: settings values that are not numbers are replaced by their defaults");
    }
    static bool warned_radius = false;
    if (!radius && !warned_radius) {
        warned_radius = true;
        log_warning(log_target, "vehicle: a wheel radius of 0 or less (or not a number) is taken as 0.01 m");
    }
}

// A hull needs four finite points that span a volume.
bool spans_volume(std::span<const glm::vec3> points, const Basis& b) {
    glm::vec3 lo(std::numeric_limits<float>::infinity());
    glm::vec3 hi(-std::numeric_limits<float>::infinity());
    std::size_t count = 0;
    for (const glm::vec3& p : points) {
        if (!finite_point(p)) {
            // One broken point rejects the whole set, because the hull would be built from these
            // same points unfiltered.
            return false;
        }
        const glm::vec3 q{glm::dot(p, b.side), glm::dot(p, b.up), glm::dot(p, b.forward)};
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
        ++count;
    }
    // The set must extend more than 0.0001 along each frame axis; a flat panel lying across one of
    // them is turned down.
    return count >= 4 && hi.x - lo.x > 1e-4f && hi.y - lo.y > 1e-4f && hi.z - lo.z > 1e-4f;
}

bool on_an_axis(const glm::vec3& v) {
    const glm::vec3 a = glm::abs(v);
    // For a unit vector, a largest component of nearly 1 means it runs along a node axis, in
    // either direction.
    return std::max({a.x, a.y, a.z}) > 1.0f - 1e-5f;
}

// The box from its low corner `lo` and `size` in the frame's axes; a frame
// along the node axes gives a cuboid, any other the hull of its corners.
ChassisGeometry box_shape(const Basis& b, const glm::vec3& lo, const glm::vec3& size, float rounding) {
    // The core shrinks by the rounding so that the rounded shape keeps its outer size: a 1.6 side
    // with 0.1 rounding has an inner half of 0.7, rounded back out to 0.8. The floor stops a thin
    // side from going negative.
    const glm::vec3 inner = glm::max(size * 0.5f - rounding, glm::vec3(0.0f));
    const glm::vec3 mid = lo + size * 0.5f;
    const glm::vec3 center = b.side * mid.x + b.up * mid.y + b.forward * mid.z;
    if (on_an_axis(b.side) && on_an_axis(b.up) && on_an_axis(b.forward)) {
        // Moves each half size to the node axis it lies on. With forward +x and up +y the side is
        // +z, so the result is (inner.z, inner.y, inner.x).
        const glm::vec3 half = glm::abs(b.side) * inner.x + glm::abs(b.up) * inner.y + glm::abs(b.forward) * inner.z;
        return ChassisCuboid{center, half, rounding};
    }
    ChassisHull hull{{}, rounding};
    for (int i = 0; i < 8; ++i) {
        // The three low bits of `i` choose the signs, so 5 gives +side, -up, +forward.
        const glm::vec3 q{i & 1 ? inner.x : -inner.x, i & 2 ? inner.y : -inner.y, i & 4 ? inner.z : -inner.z};
        hull.points.push_back(center + b.side * q.x + b.up * q.y + b.forward * q.z);
    }
    return hull;
}

// Sloped ends: the bottom rises ahead of the front axle and behind the rear one.
ChassisGeometry sloped_box(const VehicleControllerRecord& record, const Basis& b, const glm::vec3& lo,
                           const glm::vec3& size) {
    // Starts inverted so that the first wheel sets both ends; the caller makes sure there is at
    // least one.
    float front = -std::numeric_limits<float>::infinity();
    float rear = std::numeric_limits<float>::infinity();
    float radius = 0.0f;
    for (const VehicleWheel& wheel : record.wheels) {
        const float p = glm::dot(finite_or(wheel.center, glm::vec3(0.0f)), b.forward);
        front = std::max(front, p);
        rear = std::min(rear, p);
        radius = std::max(radius, finite_or(wheel.radius, 0.0f));
    }
    // Wheels may sit beyond the body; clamping keeps the bottom edge within the box's length.
    front = std::clamp(front, lo.z, lo.z + size.z);
    rear = std::clamp(rear, lo.z, lo.z + size.z);
    const float bottom = lo.y;
    const float top = lo.y + size.y;
    // Half the largest radius, capped at 40 % of the height so that the ends keep some depth:
    // radius 0.35 and height 1.2 raise them by 0.175.
    const float raised = bottom + std::min(0.5f * radius, 0.4f * size.y);
    auto point = [&](float x, float y, float z) { return b.side * x + b.up * y + b.forward * z; };
    ChassisHull hull;
    // Six points on each of the two sides, twelve in all.
    for (float x : {lo.x, lo.x + size.x}) {
        hull.points.push_back(point(x, top, lo.z));
        hull.points.push_back(point(x, top, lo.z + size.z));
        hull.points.push_back(point(x, bottom, front));
        hull.points.push_back(point(x, bottom, rear));
        hull.points.push_back(point(x, raised, lo.z + size.z));
        hull.points.push_back(point(x, raised, lo.z));
    }
    return hull;
}

// The hull of the chassis points; with rounding they are pulled toward the
// hull centre per axis first, so the rounded hull keeps the outer size.
ChassisHull rounded_hull(std::span<const glm::vec3> points, const Basis& b, float rounding) {
    glm::vec3 lo(std::numeric_limits<float>::infinity());
    glm::vec3 hi(-std::numeric_limits<float>::infinity());
    for (const glm::vec3& p : points) {
        const glm::vec3 q{glm::dot(p, b.side), glm::dot(p, b.up), glm::dot(p, b.forward)};
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
    }
    const glm::vec3 mid = (lo + hi) * 0.5f;
    const glm::vec3 half = (hi - lo) * 0.5f;
    // With a half size of 0.8 and 0.1 rounding the factor is 0.875, so an outermost point moves in
    // to 0.7 and the rounding restores 0.8. The lower bound on the divisor prevents a division by
    // zero on a flat axis while there is rounding.
    const glm::vec3 factor = glm::max(half - rounding, glm::vec3(0.0f)) / glm::max(half, glm::vec3(2.0f * rounding));
    ChassisHull hull{{}, rounding};
    for (const glm::vec3& p : points) {
        const glm::vec3 q{glm::dot(p, b.side), glm::dot(p, b.up), glm::dot(p, b.forward)};
        // Scaling is about the middle of the extents, not the node origin, so an off-centre body
        // stays where it is.
        const glm::vec3 pulled = rounding > 0.0f ? mid + (q - mid) * factor : q;
        hull.points.push_back(b.side * pulled.x + b.up * pulled.y + b.forward * pulled.z);
    }
    return hull;
}

ChassisGeometry chassis_shape(const VehicleControllerRecord& record, const Basis& b, const glm::vec3& lo,
                              const glm::vec3& size, float rounding, std::span<const glm::vec3> points,
                              std::span<const std::vector<glm::vec3>> parts) {
    // A case that cannot build its shape breaks out to the box below. `lo` and `size`, which
    // include the clearance line, shape only the boxes; hull and compound use the points as given.
    switch (record.chassis.shape) {
        case ChassisShape::ConvexHull:
            if (spans_volume(points, b)) {
                return rounded_hull(points, b, rounding);
            }
            log_warning(log_target, "vehicle: convex hull failed, using a box");
            break;
        case ChassisShape::Compound: {
            ChassisCompound compound;
            for (const std::vector<glm::vec3>& part : parts) {
                // Parts without volume are dropped one by one; the box takes over only when none
                // is left.
                if (spans_volume(part, b)) {
                    compound.parts.push_back(part);
                }
            }
            if (!compound.parts.empty()) {
                return compound;
            }
            log_warning(log_target, "vehicle: no convex part for the compound, using a box");
            break;
        }
        case ChassisShape::Box:
            break;
    }
    // The slopes start at the outermost axles, so a record without wheels gets the plain box.
    if (record.chassis.sloped_ends && !record.wheels.empty()) {
        return sloped_box(record, b, lo, size);
    }
    return box_shape(b, lo, size, rounding);
}

}  // namespace

VehicleFrame default_vehicle_frame() { return VehicleFrame{{0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}}; }

// The steps depend on each other: axes first, then extents, clearance and box, then the shape,
// then mass and gravity, which the suspension's force limit needs. Nothing is written to the
// record, and a record without a frame, wheels or geometry still gives a complete plan.
VehicleBodyPlan plan_vehicle_body(const VehicleControllerRecord& record, std::span<const glm::vec3> chassis_points,
                                  const std::optional<BoundingBox>& chassis_box, float world_gravity_length,
                                  std::span<const std::vector<glm::vec3>> chassis_parts) {
    warn_about_broken_settings(record);
    VehicleBodyPlan plan;
    plan.frame = record.frame.value_or(default_vehicle_frame());
    const Basis b = basis_of(plan.frame);
    // Stores the corrected axes, so users of the plan's frame see the ones it was measured with.
    plan.frame = VehicleFrame{b.forward, b.up};
    const VehicleChassisSettings& chassis = record.chassis;
    const VehicleSuspensionSettings& suspension = record.suspension;

    // Measured extents along side, up and forward.
    glm::vec3 lo(std::numeric_limits<float>::infinity());
    // The inverted start doubles as a marker: `lo.x` stays above `hi.x` until a finite point has
    // been taken.
    glm::vec3 hi(-std::numeric_limits<float>::infinity());
    auto take = [&](const glm::vec3& p) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            return;
        }
        const glm::vec3 q{glm::dot(p, b.side), glm::dot(p, b.up), glm::dot(p, b.forward)};
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
    };
    for (const glm::vec3& p : chassis_points) {
        take(p);
    }
    // The bounding box counts only when no finite chassis point was found. All eight corners are
    // projected because a tilted frame can have its extremes at any of them.
    if (!(lo.x <= hi.x) && chassis_box) {
        for (int i = 0; i < 8; ++i) {
            take({i & 1 ? chassis_box->max.x : chassis_box->min.x, i & 2 ? chassis_box->max.y : chassis_box->min.y,
                  i & 4 ? chassis_box->max.z : chassis_box->min.z});
        }
    }
    if (!(lo.x <= hi.x)) {
        // With nothing measured, a body 1.6 wide, 1.2 high and 4 long stands in.
        lo = {-0.8f, 0.2f, -2.0f};
        hi = {0.8f, 1.4f, 2.0f};
    }
    // Clearance line: the body stays `min_clearance` wheel radii above the lowest wheel bottom.
    const float clearance = finite_or(chassis.min_clearance, 1.0f);
    float low = -std::numeric_limits<float>::infinity();
    for (const VehicleWheel& wheel : record.wheels) {
        // `max` keeps the highest of the wheels' lines. A centre at 0.35 with radius 0.35 and a
        // clearance of 0.5 gives 0.175; a clearance of 1 gives the wheel centre's height. Without
        // wheels the line stays at minus infinity and leaves `lo.y` alone.
        low = std::max(low, glm::dot(finite_or(wheel.center, glm::vec3(0.0f)), b.up) -
                                finite_or(wheel.radius, 0.0f) * (1.0f - clearance));
    }
    lo.y = std::max(lo.y, low);
    // Raising `lo.y` can lift it past `hi.y`; the minimum of 0.05 keeps every side positive.
    glm::vec3 size = glm::max(hi - lo, glm::vec3(0.05f));
    const glm::vec3 mid = (lo + hi) * 0.5f;
    // The height comes from `lo.y` and the final size rather than `mid.y`, so the centre still
    // fits when the minimum size was applied.
    glm::vec3 center_q{mid.x, lo.y + size.y * 0.5f, mid.z};
    plan.box.size = size;
    plan.box.center = b.side * center_q.x + b.up * center_q.y + b.forward * center_q.z;
    const float smallest = std::min({size.x, size.y, size.z});
    // At most a quarter of the smallest side, so 0.3 for a body of 1.6 by 1.2 by 4.
    plan.box.rounding = std::max(std::min(finite_or(chassis.rounding, 0.0f), 0.25f * smallest), 0.0f);

    plan.shape = chassis_shape(record, b, lo, size, plan.box.rounding, chassis_points, chassis_parts);

    // Mass properties.
    plan.mass = std::max(finite_or(chassis.mass, 1.0f), 1.0f);
    if (chassis.center_of_mass_auto) {
        // The setting is a share of the body's height: 0.3 of a 1.2 high body whose bottom is at
        // 0.2 gives 0.56.
        const float height = lo.y + std::clamp(finite_or(chassis.center_of_mass_height, 0.3f), 0.0f, 1.0f) * size.y;
        plan.center_of_mass = b.side * center_q.x + b.up * height + b.forward * center_q.z;
    } else {
        // A centre set by hand is in node space, not in frame axes, and is used without
        // conversion.
        plan.center_of_mass = finite_or(chassis.center_of_mass, plan.box.center);
    }
    const glm::vec3 inertia = finite_or(chassis.inertia, glm::vec3(0.0f));
    // A single component of zero or less discards all three given values.
    if (chassis.inertia_auto || inertia.x <= 0.0f || inertia.y <= 0.0f || inertia.z <= 0.0f) {
        // A solid box of the chassis size, around its side, up and forward axes.
        const glm::vec3 s2 = size * size;
        // For 1200 kg and sides of 1.6, 1.2 and 4 this gives 1744 about the side axis, 1856 about
        // up and 400 about forward.
        plan.inertia = plan.mass / 12.0f * glm::vec3(s2.y + s2.z, s2.z + s2.x, s2.x + s2.y);
    } else {
        plan.inertia = inertia;
    }
    plan.inertia = glm::max(plan.inertia, glm::vec3(0.001f));
    plan.friction = std::max(finite_or(chassis.friction, 0.0f), 0.0f);
    plan.restitution = std::clamp(finite_or(chassis.restitution, 0.0f), 0.0f, 1.0f);
    plan.linear_damping = std::max(finite_or(chassis.linear_damping, 0.0f), 0.0f);
    plan.angular_damping = std::max(finite_or(chassis.angular_damping, 0.0f), 0.0f);

    // Bumpers, sag and the wheels.
    plan.gravity = vehicle_driving::gravity_magnitude(finite_or(world_gravity_length, 0.0f));
    const float travel = std::max(finite_or(suspension.travel, 0.0f), 0.0f);
    const float stiffness = std::max(finite_or(suspension.stiffness, 0.01f), 0.01f);
    const float wheel_count = static_cast<float>(std::max<std::size_t>(record.wheels.size(), 1));
    // How far the springs settle under the vehicle's weight. Mass does not appear, as the
    // stiffness is taken per unit of mass: gravity 9.81, stiffness 30 and four wheels give 0.082.
    // It cannot exceed the travel.
    plan.sag = suspension.keep_ride_height ? std::min(travel, plan.gravity / (stiffness * wheel_count)) : 0.0f;
    const float rest = std::max(finite_or(suspension.rest_length, 0.0f), 0.0f);
    const float headroom = std::max(finite_or(suspension.ray_headroom, 0.0f), 0.0f);
    WheelTuning tuning;
    tuning.suspension_stiffness = stiffness;
    tuning.suspension_compression = std::max(finite_or(suspension.compression, 0.0f), 0.0f);
    tuning.suspension_relaxation = std::max(finite_or(suspension.relaxation, 0.0f), 0.0f);
    tuning.max_suspension_travel = travel;
    tuning.side_friction_stiffness = std::max(finite_or(record.tires.side_grip, 0.0f), 0.0f);
    tuning.friction_slip = std::max(finite_or(record.tires.grip, 0.0f), 0.0f);
    // A limit for each wheel, given as a multiple of the whole vehicle's weight.
    tuning.max_suspension_force =
        plan.mass * plan.gravity * std::max(finite_or(suspension.max_force_factor, 0.0f), 0.0f);
    const glm::vec3 axle = b.side;
    for (const VehicleWheel& wheel : record.wheels) {
        const glm::vec3 center = finite_or(wheel.center, glm::vec3(0.0f));
        const float radius = std::max(finite_or(wheel.radius, 0.01f), 0.01f);
        if (chassis.wheel_bumpers) {
            // For a radius of 0.35 the sphere has radius 0.28 and sits 0.10 above the wheel
            // centre. It reaches 0.18 below that centre, where the tyre reaches 0.35, so on flat
            // ground the wheel touches first.
            plan.bumpers.push_back({center + b.up * (0.2f * radius + 0.03f), 0.8f * radius});
        }
        WheelSpec spec;
        // Headroom raises the mount and lengthens the spring by the same amount, so it cancels out
        // and only starts the ray higher. With rest 0.3, sag 0.08 and headroom 0.2 the mount is
        // 0.42 up and the length 0.5: the unloaded wheel hangs 0.08 below its measured centre and
        // returns to it once the springs settle.
        spec.connection = center + b.up * (rest - plan.sag + headroom);
        spec.direction = -b.up;
        spec.axle = axle;
        spec.rest_length = rest + headroom;
        spec.radius = radius;
        spec.tuning = tuning;
        // Keeps the record's wheel order, so an index means the same wheel in both lists.
        plan.wheels.push_back(spec);
    }
    return plan;
}

// Copies values without checking them, relying on the limits set by `plan_vehicle_body`. The wheel
// specs, sag and gravity are not part of the request and have to be read from the plan.
VehicleBuildRequest vehicle_build_request(const VehicleBodyPlan& plan) {
    VehicleBuildRequest request;
    request.spheres = plan.bumpers;
    request.chassis_shape = plan.shape;
    request.mass = plan.mass;
    request.centre_of_mass = plan.center_of_mass;
    request.inertia = plan.inertia;
    request.friction = plan.friction;
    request.restitution = plan.restitution;
    request.linear_damping = plan.linear_damping;
    request.angular_damping = plan.angular_damping;
    // `ChassisFrame` takes up before forward, the reverse of `VehicleFrame`.
    request.frame = ChassisFrame{plan.frame.up, plan.frame.forward};
    return request;
}

glm::quat seat_rotation(const VehicleFrame& frame, float degrees) {
    const Basis b = basis_of(frame);
    // The vehicle frame's rotation: +z onto forward, +y onto up.
    const glm::mat3 axes(-b.side, b.up, b.forward);
    const glm::quat base = math::quat_from_rotation(axes);
    // The turn is applied after the base rotation, about the vehicle's own up axis: in the default
    // frame 90 degrees turns a seat from +z to +x.
    return glm::angleAxis(glm::radians(finite_or(degrees, 0.0f)), b.up) * base;
}

}  // namespace tavik
