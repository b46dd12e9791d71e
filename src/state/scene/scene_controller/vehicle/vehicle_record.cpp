/*
 * Describes how a vehicle's settings records are keyed in JSON and labelled for editing, and
 * writes a whole vehicle from that description. Each record_form overload ties text keys to member
 * pointers, so a single table holds the key, whether it is required or has a default, and the
 * label, help, range and precision to show. The overload is picked by pointer type alone, and its
 * table is built once and then handed out by reference. vehicle_json::write enters at the
 * outermost form, the one for the controller record, which lists groups such as chassis, tires and
 * engine as its fields.
 */
#include "state/scene/scene_controller/vehicle/vehicle_record.hpp"

#include "input/input_binding_json.hpp"
#include "state/scene/components/component_json.hpp"
#include "state/scene/scene_controller/scene_controller_json.hpp"

namespace tavik {

using namespace json;

// The pointer only selects the overload and is never read, which is why it has no name; the other
// overloads below work the same way. Both directions are required because neither alone fixes the
// vehicle's sideways axis: sliding_of, for one, gets it as the cross product of forward and up.
const RecordForm<VehicleFrame>& record_form(const VehicleFrame*) {
    // A function-local static is built on the first call, and C++ makes concurrent first calls
    // wait until it is ready. Later calls return the same object, so a caller may keep the
    // reference until static objects are destroyed at program exit. The table is const and shared,
    // so it must hold nothing that differs from one vehicle to the next.
    static const RecordForm<VehicleFrame> form("VehicleFrame", {
        required("forward", &VehicleFrame::forward),
        required("up", &VehicleFrame::up),
    });
    return form;
}

// The three flags are independent of each other: a front wheel of a front-driven car has steer and
// driven set and handbrake clear, a rear wheel of the same car usually just handbrake. The
// handbrake flag marks the wheels that the handbrake force and the handbrake grip of the brake and
// drift forms speak of.
const RecordForm<VehicleWheel>& record_form(const VehicleWheel*) {
    using W = VehicleWheel;
    // The quoted key and the member pointer are separate. Renaming a member leaves the data format
    // alone, while changing the quoted text means that data written before no longer matches. The
    // node_uuid and width entries have defaults, so a wheel known only by node name, center and
    // radius can still be described.
    static const RecordForm<W> form("VehicleWheel", {
        required("node_name", &W::node_name),
        with_default("node_uuid", &W::node_uuid),
        required("center", &W::center),
        required("radius", &W::radius),
        with_default("width", &W::width),
        required("steer", &W::steer),
        required("driven", &W::driven),
        required("handbrake", &W::handbrake),
    });
    return form;
}

// The center of mass is described in two ways: as a share of the body height and as a point in
// chassis space. On a body 1.4 m tall, a height of 0.3 lies 0.42 m above its bottom. The point and
// the inertia have one value per axis, and they carry a drag speed here instead of a range.
const RecordForm<VehicleChassisSettings>& record_form(const VehicleChassisSettings*) {
    using C = VehicleChassisSettings;
    // Clearance is measured in wheel radii, so it grows with the wheel: 0.5 at a radius of 0.35 m
    // keeps the body 0.175 m above the wheel bottom, and 2.0 is level with the wheel's top. In the
    // shown() lists, C++ requires designated initializers in the order the members are declared,
    // so a new one cannot be put at just any place.
    static const RecordForm<C> form("VehicleChassisSettings", {
        required("shape", &C::shape),
        required("mass", &C::mass)
            .shown({.label = "Mass",
                    .help = "kg",
                    .range = std::pair(10.0, 80000.0),
                    .decimals = 0}),
        required("center_of_mass_auto", &C::center_of_mass_auto).shown({.label = "Auto Center Of Mass"}),
        required("center_of_mass_height", &C::center_of_mass_height)
            .shown({.label = "Center Of Mass Height",
                    .help = "share of the chassis height, from its bottom - lower is harder to roll over",
                    .range = std::pair(0.0, 1.0),
                    .decimals = 2}),
        required("center_of_mass", &C::center_of_mass)
            .shown({.label = "Center Of Mass",
                    .help = "chassis space, m",
                    .drag_speed = 0.01f}),
        with_default("inertia_auto", &C::inertia_auto)
            .shown({.label = "Auto Inertia",
                    .help = "a box of the chassis size - wheels far outside a narrow body need more inertia around "
                            "the roll axis, or the springs make it shake"}),
        with_default("inertia", &C::inertia)
            .shown({.label = "Inertia",
                    .help = "kg m² around the chassis x, y, z axes",
                    .drag_speed = 0.01f}),
        required("friction", &C::friction)
            .shown({.label = "Friction",
                    .help = "of the body against walls and other objects",
                    .range = std::pair(0.0, 2.0),
                    .decimals = 2}),
        required("restitution", &C::restitution)
            .shown({.label = "Restitution",
                    .range = std::pair(0.0, 1.0),
                    .decimals = 2}),
        required("linear_damping", &C::linear_damping)
            .shown({.label = "Linear Damping",
                    .range = std::pair(0.0, 2.0),
                    .decimals = 2}),
        required("angular_damping", &C::angular_damping)
            .shown({.label = "Angular Damping",
                    .range = std::pair(0.0, 5.0),
                    .decimals = 2}),
        with_default("min_clearance", &C::min_clearance)
            .shown({.label = "Min Ground Clearance",
                    .help = "share of the wheel radius the collision body stays above the wheel bottom - a body "
                            "reaching down to the ground catches on every ramp edge",
                    .range = std::pair(0.0, 2.0),
                    .decimals = 2}),
        with_default("wheel_bumpers", &C::wheel_bumpers)
            .shown({.label = "Wheel Bumpers",
                    .help = "frictionless balls at the wheels - the wheel rays only see an edge once the wheel is "
                            "above it, the balls slide the vehicle up over curbs and ramps"}),
        with_default("sloped_ends", &C::sloped_ends)
            .shown({.label = "Sloped Ends",
                    .help = "the collision bottom rises above the axles in front of the front and behind the rear "
                            "axle - the approach and departure angle of a real car, so the nose does not catch on "
                            "ramps and loop entries"}),
        with_default("rounding", &C::rounding)
            .shown({.label = "Edge Rounding",
                    .help = "m the edges of the collision body are rounded by - they slide up a ramp start or a loop "
                            "entry instead of catching on it. The body keeps its outer size",
                    .range = std::pair(0.0, 1.0),
                    .decimals = 2}),
        with_default("wall_slide", &C::wall_slide)
            .shown({.label = "Wall Slide",
                    .help = "while the body touches a wall: 0 = only physics, 1 = no roll or pitch, the heading turns"
                            " along the wall - it scrapes along instead of tipping over",
                    .range = std::pair(0.0, 1.0),
                    .decimals = 2}),
        with_default("center_hits", &C::center_hits)
            .shown({.label = "Center Hits",
                    .help = "hits against another vehicle with this on push both through their centers of mass, "
                            "without friction - a bump does not spin them around (arcade racers)"}),
    },
    // A chassis object without "wheel_bumpers" has none, while a vehicle without
    // a chassis object keeps the default bumpers.
    [] {
        // This function supplies the starting values for a chassis object that leaves keys out. It
        // begins with a default-constructed record, so the other optional fields, such as rounding
        // or wall_slide, keep the defaults of their declarations and only the bumpers differ.
        // Changing the default in the declaration therefore does not change what a chassis object
        // without that key gets.
        C chassis;
        chassis.wheel_bumpers = false;
        return chassis;
    });
    return form;
}

// Stiffness is per unit of mass, so the same number suits a light and a heavy vehicle. By the
// formula in its help, four wheels at 30 sink by 9.81 / (4 * 30), about 0.08 m. At the low end of
// the range, 1, the same vehicle would sink by 2.45 m, more than the largest travel of 1 m, so
// soft settings need a look at the travel as well.
const RecordForm<VehicleSuspensionSettings>& record_form(const VehicleSuspensionSettings*) {
    using S = VehicleSuspensionSettings;
    // The force limit counts per wheel, not for the vehicle: at the lowest factor, 0.5, two wheels
    // together can just carry the weight, and four can carry twice the weight. Landings and hard
    // cornering load the wheels beyond their resting share, so a factor near that resting share
    // leaves the springs no reserve.
    static const RecordForm<S> form("VehicleSuspensionSettings", {
        required("rest_length", &S::rest_length)
            .shown({.label = "Rest Length",
                    .help = "spring length without load, m",
                    .range = std::pair(0.01, 1.5),
                    .decimals = 3}),
        required("travel", &S::travel)
            .shown({.label = "Travel",
                    .help = "how far the spring moves from the rest length, m",
                    .range = std::pair(0.01, 1.0),
                    .decimals = 3}),
        required("stiffness", &S::stiffness)
            .shown({.label = "Stiffness",
                    .help = "per unit of mass - the vehicle sinks by g / (wheels * stiffness)",
                    .range = std::pair(1.0, 200.0),
                    .decimals = 1}),
        required("compression", &S::compression)
            .shown({.label = "Compression Damping",
                    .range = std::pair(0.0, 20.0),
                    .decimals = 2}),
        required("relaxation", &S::relaxation)
            .shown({.label = "Relaxation Damping",
                    .help = "raise this if the vehicle keeps bouncing",
                    .range = std::pair(0.0, 20.0),
                    .decimals = 2}),
        required("max_force_factor", &S::max_force_factor)
            .shown({.label = "Max Force",
                    .help = "times the vehicle weight, per wheel",
                    .range = std::pair(0.5, 10.0),
                    .decimals = 1}),
        required("keep_ride_height", &S::keep_ride_height)
            .shown({.label = "Keep Ride Height",
                    .help = "mounts the springs so the loaded vehicle stands exactly as modelled"}),
        with_default("ray_headroom", &S::ray_headroom)
            .shown({.label = "Ray Headroom",
                    .help = "the wheel rays start this far above the spring mount, m - after a hard landing that sank"
                            " the body into the ground the wheels still find it and push the vehicle out",
                    .range = std::pair(0.0, 1.0),
                    .decimals = 3}),
    });
    return form;
}

// Both grip ranges start at 0.1, so a tire set within them keeps some hold on the ground. Taking
// grip away completely is left to the multipliers of the drift and track forms, whose ranges reach
// 0 and which apply to particular situations, such as a pulled handbrake or turning on tracks.
const RecordForm<VehicleTireSettings>& record_form(const VehicleTireSettings*) {
    using T = VehicleTireSettings;
    // The surface_grip entry is a switch and not a factor: the number comes from the friction of
    // the ground, with 0.7 as the neutral value. A grip tuned on ground of another friction will
    // therefore feel different once the switch is changed.
    static const RecordForm<T> form("VehicleTireSettings", {
        required("grip", &T::grip)
            .shown({.label = "Grip",
                    .help = "roughly the tire friction coefficient",
                    .range = std::pair(0.1, 5.0),
                    .decimals = 2}),
        required("side_grip", &T::side_grip)
            .shown({.label = "Side Grip",
                    .range = std::pair(0.1, 3.0),
                    .decimals = 2}),
        required("surface_grip", &T::surface_grip)
            .shown({.label = "Surface Grip",
                    .help = "scales the grip with the friction of the ground (its physics friction, 0.7 = normal)"}),
    });
    return form;
}

// The two steering speeds are rates for keyboard input, and their reciprocal is a time scale: 4
// per second stands for about a quarter of a second. The lock shrinks with speed: with a max_angle
// of 35 degrees and a factor of 0.3, 10.5 degrees are left at high_speed. The factor's range stops
// at 0.05, so some steering remains. A factor of 1 turns the reduction off.
const RecordForm<VehicleSteeringSettings>& record_form(const VehicleSteeringSettings*) {
    using S = VehicleSteeringSettings;
    // The node_name, node_uuid and axis entries say which part turns as the steering wheel, and
    // they carry no label here. The ratio concerns how far that part turns: at 15, road wheels at
    // 30 degrees go with a steering wheel turned by 450 degrees, a turn and a quarter.
    static const RecordForm<S> form("VehicleSteeringSettings", {
        required("max_angle", &S::max_angle)
            .shown({.label = "Max Angle",
                    .help = "degrees",
                    .range = std::pair(0.0, 70.0),
                    .decimals = 1}),
        required("speed", &S::speed)
            .shown({.label = "Steer Speed",
                    .help = "keyboard, 1/s",
                    .range = std::pair(0.5, 15.0),
                    .decimals = 1}),
        required("return_speed", &S::return_speed)
            .shown({.label = "Return Speed",
                    .help = "keyboard, 1/s",
                    .range = std::pair(0.5, 20.0),
                    .decimals = 1}),
        required("high_speed", &S::high_speed)
            .shown({.label = "High Speed",
                    .help = "km/h at which the lock is reduced to the factor below",
                    .range = std::pair(10.0, 300.0),
                    .decimals = 0}),
        required("high_speed_factor", &S::high_speed_factor)
            .shown({.label = "High Speed Factor",
                    .range = std::pair(0.05, 1.0),
                    .decimals = 2}),
        required("node_name", &S::node_name),
        with_default("node_uuid", &S::node_uuid),
        required("axis", &S::axis),
        required("ratio", &S::ratio)
            .shown({.label = "Ratio",
                    .help = "steering wheel turn per wheel turn",
                    .range = std::pair(1.0, 30.0),
                    .decimals = 1}),
    });
    return form;
}

// The forces are totals and not per wheel, so adding wheels does not add braking. For example,
// 12000 N slows a vehicle of 1500 kg by 8 m/s² as long as the tires hold; at twice the mass the
// same setting gives 4 m/s². A changed mass in the chassis form therefore calls for new brake
// forces too.
const RecordForm<VehicleBrakeSettings>& record_form(const VehicleBrakeSettings*) {
    using B = VehicleBrakeSettings;
    // Rolling resistance is a plain force, while air drag grows with the square of the speed. At a
    // drag of 0.4, speeds of 30 and 60 give 360 and 1440, so doubling the speed costs four times
    // the force. Small changes of this value matter mostly near the top speed.
    static const RecordForm<B> form("VehicleBrakeSettings", {
        required("brake_force", &B::brake_force)
            .shown({.label = "Brake Force",
                    .help = "N, all wheels",
                    .range = std::pair(0.0, 500000.0),
                    .decimals = 0}),
        required("handbrake_force", &B::handbrake_force)
            .shown({.label = "Handbrake Force",
                    .help = "N, the handbrake wheels",
                    .range = std::pair(0.0, 500000.0),
                    .decimals = 0}),
        required("rolling_resistance", &B::rolling_resistance)
            .shown({.label = "Rolling Resistance",
                    .help = "N, all wheels",
                    .range = std::pair(0.0, 20000.0),
                    .decimals = 0}),
        required("air_drag", &B::air_drag)
            .shown({.label = "Air Drag",
                    .help = "force = drag * speed²",
                    .range = std::pair(0.0, 10.0),
                    .decimals = 2}),
    });
    return form;
}

// The handbrake grips are multipliers from 0, no grip, to 1, unchanged, so pulling the handbrake
// can lower grip but not raise it. The recovery rate and throttle_hold work together: a recovery
// of 2 per second with a hold of 0.25 leaves 0.5 per second while sliding on throttle. A hold of 0
// stops the recovery for as long as that lasts, and 1 cancels the effect of the throttle.
const RecordForm<VehicleDriftSettings>& record_form(const VehicleDriftSettings*) {
    using D = VehicleDriftSettings;
    // Counter steer is a share of the slip angle: at 0.5, a slide of 20 degrees adds 10 degrees of
    // steering into it. Values above 1 steer further than the slide itself, so they can swing the
    // vehicle over to the other side.
    static const RecordForm<D> form("VehicleDriftSettings", {
        required("handbrake_grip", &D::handbrake_grip)
            .shown({.label = "Handbrake Grip",
                    .help = "grip of the handbrake wheels while it is pulled",
                    .range = std::pair(0.0, 1.0),
                    .decimals = 2}),
        required("handbrake_side_grip", &D::handbrake_side_grip)
            .shown({.label = "Handbrake Side Grip",
                    .range = std::pair(0.0, 1.0),
                    .decimals = 2}),
        required("grip_recovery", &D::grip_recovery)
            .shown({.label = "Grip Recovery",
                    .help = "1/s after the handbrake is released",
                    .range = std::pair(0.1, 10.0),
                    .decimals = 2}),
        required("throttle_hold", &D::throttle_hold)
            .shown({.label = "Throttle Hold",
                    .help = "share of the recovery left while on throttle and sliding - keeps the drift going",
                    .range = std::pair(0.0, 1.0),
                    .decimals = 2}),
        required("counter_steer", &D::counter_steer)
            .shown({.label = "Counter Steer",
                    .help = "steers into the slide by this share of the slip angle",
                    .range = std::pair(0.0, 1.5),
                    .decimals = 2}),
    });
    return form;
}

// Stiffness and damping have the units of an angular spring and damper per unit of inertia. Such a
// pair settles fastest without overshoot when the damping is twice the square root of the
// stiffness: 20 for a stiffness of 100. Raising the stiffness alone therefore makes the vehicle
// sway more, so the two are best changed together.
const RecordForm<VehicleBalanceSettings>& record_form(const VehicleBalanceSettings*) {
    using B = VehicleBalanceSettings;
    // The physically right lean follows from the cornering acceleration: at 10 m/s² it is atan(10
    // / 9.81), about 45.5 degrees, and a lean_factor of 0.5 makes about 23 of it. The roll rate
    // limits how fast the wanted lean moves: from 40 degrees on one side to 40 on the other takes
    // at least half a second at 160 degrees per second.
    static const RecordForm<B> form("VehicleBalanceSettings", {
        required("enabled", &B::enabled)
            .shown({.label = "Enabled",
                    .help = "keeps the vehicle upright and leans it into curves"}),
        required("max_lean", &B::max_lean)
            .shown({.label = "Max Lean",
                    .help = "degrees",
                    .range = std::pair(0.0, 70.0),
                    .decimals = 1}),
        required("stiffness", &B::stiffness)
            .shown({.label = "Stiffness",
                    .help = "1/s²",
                    .range = std::pair(1.0, 300.0),
                    .decimals = 1}),
        required("damping", &B::damping)
            .shown({.label = "Damping",
                    .help = "1/s",
                    .range = std::pair(0.0, 60.0),
                    .decimals = 1}),
        required("lean_factor", &B::lean_factor)
            .shown({.label = "Lean Factor",
                    .help = "share of the physically right lean angle",
                    .range = std::pair(0.0, 1.5),
                    .decimals = 2}),
        with_default("roll_rate", &B::roll_rate)
            .shown({.label = "Roll Rate",
                    .help = "degrees/s the wanted lean changes by at most - lower is a calmer flick from one side to "
                            "the other",
                    .range = std::pair(10.0, 400.0),
                    .decimals = 0}),
    });
    return form;
}

// The turn force is a share of the first gear force, so a change of the engine's torque or of its
// first gear also changes how strongly a tracked vehicle turns, without any edit here. The turn
// rate is the goal at full lock: 45 degrees per second means a half turn in 4 seconds.
const RecordForm<VehicleTrackSettings>& record_form(const VehicleTrackSettings*) {
    using T = VehicleTrackSettings;
    // The assist sets how quickly the actual turning approaches the turn rate, and at 0 there is
    // no pull toward it. The side grip belongs to the same balance: with full sideways grip the
    // tracks resist the turn that the force and the assist ask for, so a vehicle that hardly turns
    // may need less grip and not more force.
    static const RecordForm<T> form("VehicleTrackSettings", {
        required("turn_force", &T::turn_force)
            .shown({.label = "Turn Force",
                    .help = "share of the first gear force, pushing the sides against each other",
                    .range = std::pair(0.0, 2.0),
                    .decimals = 2}),
        required("turn_rate", &T::turn_rate)
            .shown({.label = "Turn Rate",
                    .help = "degrees/s at full lock",
                    .range = std::pair(0.0, 120.0),
                    .decimals = 1}),
        required("turn_assist", &T::turn_assist)
            .shown({.label = "Turn Assist",
                    .help = "how hard the turn rate is pulled toward, 1/s",
                    .range = std::pair(0.0, 20.0),
                    .decimals = 1}),
        required("turn_side_grip", &T::turn_side_grip)
            .shown({.label = "Turn Side Grip",
                    .help = "tracks have to slide sideways to turn",
                    .range = std::pair(0.0, 1.0),
                    .decimals = 2}),
    });
    return form;
}

// The two shift speeds need a gap wider than the drop of a gear change. Shifting from a ratio of 3
// to 2 at 6000 rpm leaves the engine at 4000 rpm at the same road speed; with shift_down_rpm above
// 4000 the gearbox would want to go straight back. Every neighbouring pair in gear_ratios has to
// be checked against that gap, the pair with the largest step first.
const RecordForm<EngineSettings>& record_form(const EngineSettings*) {
    using E = EngineSettings;
    // The reverse ratio is entered as a positive number, apart from the list of gear ratios. For
    // an electric motor, constant power above peak_torque_rpm means falling torque: 200 Nm at a
    // peak of 4000 rpm become 100 Nm at 8000. Engine braking is a share of max_torque, so 0.1 of
    // 300 Nm drags with 30 Nm. A top speed of 0 lifts the limit and does not hold the vehicle
    // still.
    static const RecordForm<E> form("EngineSettings", {
        required("engine_type", &E::engine_type),
        required("idle_rpm", &E::idle_rpm)
            .shown({.label = "Idle RPM",
                    .range = std::pair(0.0, 3000.0),
                    .decimals = 0}),
        required("max_rpm", &E::max_rpm)
            .shown({.label = "Max RPM",
                    .help = "rev limiter",
                    .range = std::pair(100.0, 20000.0),
                    .decimals = 0}),
        required("max_torque", &E::max_torque)
            .shown({.label = "Max Torque",
                    .help = "Nm",
                    .range = std::pair(1.0, 10000.0),
                    .decimals = 0}),
        required("peak_torque_rpm", &E::peak_torque_rpm)
            .shown({.label = "Peak Torque RPM",
                    .help = "electric: above this the power stays constant",
                    .range = std::pair(10.0, 15000.0),
                    .decimals = 0}),
        required("gear_ratios", &E::gear_ratios),
        required("reverse_ratio", &E::reverse_ratio)
            .shown({.label = "Reverse Ratio",
                    .range = std::pair(0.1, 20.0),
                    .decimals = 2}),
        required("final_drive", &E::final_drive)
            .shown({.label = "Final Drive",
                    .range = std::pair(0.1, 20.0),
                    .decimals = 2}),
        required("efficiency", &E::efficiency)
            .shown({.label = "Efficiency",
                    .range = std::pair(0.1, 1.0),
                    .decimals = 2}),
        required("shift_up_rpm", &E::shift_up_rpm)
            .shown({.label = "Shift Up RPM",
                    .range = std::pair(10.0, 20000.0),
                    .decimals = 0}),
        required("shift_down_rpm", &E::shift_down_rpm)
            .shown({.label = "Shift Down RPM",
                    .range = std::pair(10.0, 20000.0),
                    .decimals = 0}),
        required("shift_time", &E::shift_time)
            .shown({.label = "Shift Time",
                    .help = "s without drive while shifting",
                    .range = std::pair(0.0, 1.5),
                    .decimals = 2}),
        required("engine_braking", &E::engine_braking)
            .shown({.label = "Engine Braking",
                    .help = "share of the max torque that drags while off throttle",
                    .range = std::pair(0.0, 1.0),
                    .decimals = 2}),
        required("top_speed", &E::top_speed)
            .shown({.label = "Top Speed",
                    .help = "km/h, 0 = only drag and gearing limit it",
                    .range = std::pair(0.0, 400.0),
                    .decimals = 0}),
        required("max_reverse_speed", &E::max_reverse_speed)
            .shown({.label = "Max Reverse Speed",
                    .help = "km/h",
                    .range = std::pair(0.0, 100.0),
                    .decimals = 0}),
    });
    return form;
}

// Values marked auto are measured by the next auto setup, so a distance or cockpit position typed
// in by hand lasts only while its auto switch is off. The height may be negative, which places it
// below the chassis center. The optional entries, among them enabled, pitch and slide_follow, may
// be left out of a camera object.
const RecordForm<VehicleCameraSettings>& record_form(const VehicleCameraSettings*) {
    using C = VehicleCameraSettings;
    // Follow speed is a rate, so a larger number swings the camera round sooner, while the delay
    // is a time in seconds, where a larger number means later. Slide follow blends two directions:
    // in a slide of 30 degrees, 0 stays behind the nose, 1 stands 30 degrees away from it, and 0.5
    // about halfway.
    static const RecordForm<C> form("VehicleCameraSettings", {
        with_default("enabled", &C::enabled)
            .shown({.label = "Camera",
                    .help = "off: the vehicle drives no camera (vehicles driven by code)"}),
        required("mode", &C::mode),
        required("distance_auto", &C::distance_auto)
            .shown({.label = "Auto Distance",
                    .help = "from the vehicle size, on the next auto setup"}),
        required("distance", &C::distance)
            .shown({.label = "Distance",
                    .help = "chase camera, used by the setup - scroll to change it while driving",
                    .range = std::pair(1.0, 50.0),
                    .decimals = 1}),
        required("height", &C::height)
            .shown({.label = "Height",
                    .help = "above the chassis center",
                    .range = std::pair(-2.0, 10.0),
                    .decimals = 2}),
        with_default("pitch", &C::pitch)
            .shown({.label = "Pitch",
                    .help = "degrees above the horizon at the start",
                    .range = std::pair(-10.0, 80.0),
                    .decimals = 1}),
        required("follow", &C::follow)
            .shown({.label = "Swing In Behind",
                    .help = "the camera turns behind the vehicle while driving forward"}),
        required("follow_speed", &C::follow_speed)
            .shown({.label = "Follow Speed",
                    .help = "1/s",
                    .range = std::pair(0.1, 15.0),
                    .decimals = 1}),
        required("follow_delay", &C::follow_delay)
            .shown({.label = "Follow Delay",
                    .help = "s after orbiting with the mouse or stick",
                    .range = std::pair(0.0, 10.0),
                    .decimals = 1}),
        with_default("slide_follow", &C::slide_follow)
            .shown({.label = "Slide Follow",
                    .help = "0 = behind the nose, 1 = behind where the vehicle actually goes - a drift then shows the"
                            " car sliding out",
                    .range = std::pair(0.0, 1.0),
                    .decimals = 2}),
        required("cockpit_auto", &C::cockpit_auto)
            .shown({.label = "Auto Cockpit Position",
                    .help = "above the seat, on the next auto setup"}),
        required("cockpit_offset", &C::cockpit_offset)
            .shown({.label = "Cockpit Position",
                    .help = "eye point, chassis space, m",
                    .drag_speed = 0.01f}),
    });
    return form;
}

// The seat is a place in chassis space, so it moves with the vehicle, and the node's own origin is
// what lands on it. A figure whose origin lies at its feet therefore needs a lower seat position
// than one whose origin lies at the hips.
const RecordForm<VehicleSeat>& record_form(const VehicleSeat*) {
    using S = VehicleSeat;
    // The animation is a regular expression and not a plain name, so characters such as '.', '('
    // and '+' in a clip name act as pattern signs and need a backslash to be taken literally.
    // While seat_auto is on, the auto setup replaces the seat with the node's current place, so a
    // hand-set position needs that switch off.
    static const RecordForm<S> form("VehicleSeat", {
        with_default("role", &S::role),
        required("node_name", &S::node_name)
            .shown({.label = "Node",
                    .help = "any node in the scene - one outside the vehicle is put on the seat and carried along"}),
        required("animation", &S::animation)
            .shown({.label = "Sit Animation",
                    .help = "regex of the clip name, played looped"}),
        required("seat_auto", &S::seat_auto)
            .shown({.label = "Auto Seat",
                    .help = "the auto setup takes where the node currently is as the seat"}),
        required("seat_position", &S::seat_position)
            .shown({.label = "Seat Position",
                    .help = "chassis space, m - where the node origin goes",
                    .drag_speed = 0.01f}),
        required("seat_rotation", &S::seat_rotation)
            .shown({.label = "Seat Rotation",
                    .help = "degrees around the vehicle up axis - 0 turns the node to look along its -z",
                    .range = std::pair(-180.0, 180.0),
                    .decimals = 1}),
        required("hide_in_cockpit", &S::hide_in_cockpit).shown({.label = "Hide In Cockpit View"}),
    });
    return form;
}

// The key "auto" differs from its member auto_recover because auto is a reserved word in C++ and
// cannot name a member. In the other forms of this source the key and the member have the same
// name, so this pair is easily broken by a search and replace.
const RecordForm<VehicleRecoverSettings>& record_form(const VehicleRecoverSettings*) {
    using R = VehicleRecoverSettings;
    // The delay range starts at half a second, so a vehicle that merely rolls across its side is
    // not picked up at once. A lift of 0 is allowed and leaves the vehicle at the height where it
    // lies.
    static const RecordForm<R> form("VehicleRecoverSettings", {
        required("auto", &R::auto_recover)
            .shown({.label = "Auto Recover",
                    .help = "after lying on the side or the roof for the delay below"}),
        required("delay", &R::delay)
            .shown({.label = "Delay",
                    .help = "s",
                    .range = std::pair(0.5, 20.0),
                    .decimals = 1}),
        required("lift", &R::lift).shown({.label = "Lift", .help = "m", .range = std::pair(0.0, 5.0), .decimals = 2}),
    });
    return form;
}

// A layer must say at which rpm it belongs, since without that it could not be placed among the
// other layers of the engine. The sound and load entries have defaults, so a layer can exist
// before a sound has been chosen for it.
const RecordForm<EngineSoundLayer>& record_form(const EngineSoundLayer*) {
    using L = EngineSoundLayer;
    static const RecordForm<L> form("EngineSoundLayer", {
        with_default("sound", &L::sound),
        required("rpm", &L::rpm),
        with_default("load", &L::load),
    });
    return form;
}

const RecordForm<VehicleSoundSettings>& record_form(const VehicleSoundSettings*) {
    using S = VehicleSoundSettings;
    // The engine layers are required, while squeal, road and scrape may each be missing, so a
    // sound object can describe the engine alone. These four entries have no label here, unlike
    // the two switches and the variation.
    static const RecordForm<S> form("VehicleSoundSettings", {
        required("enabled", &S::enabled).shown({.label = "Enabled"}),
        required("engine_layers", &S::engine_layers),
        with_default("squeal", &S::squeal),
        with_default("road", &S::road),
        with_default("scrape", &S::scrape),
        required("pitch_variation", &S::pitch_variation)
            .shown({.label = "Pitch Variation",
                    .help = "random rpm wobble as a share of the rpm - keeps full throttle from sounding like one "
                            "flat tone",
                    .range = std::pair(0.0, 0.1),
                    .decimals = 3}),
        with_default("electric_fade", &S::electric_fade)
            .shown({.label = "Electric Fade",
                    .help = "an electric motor fades under the road noise above walking pace, like a real one - off "
                            "keeps it audible (toys, games)"}),
    });
    return form;
}

// Piece length and piece count together bound how much rubber can lie on the ground: 2000 pieces
// of 0.2 m cover 400 m of tire track, and at 0.1 m the same count covers 200 m. Four sliding tires
// use that up four times as fast as one where they share the pieces. Shortening the pieces for
// smoother curves therefore calls for a higher max_pieces to keep the same length.
const RecordForm<TireMarkSettings>& record_form(const TireMarkSettings*) {
    using T = TireMarkSettings;
    // The single width is for all tires and counts only with width_auto off, so changing it while
    // the switch is on shows no effect. Opacity is the value at a full slide, the darkest a mark
    // gets from a single pass, and 0 makes marks invisible.
    static const RecordForm<T> form("TireMarkSettings", {
        with_default("enabled", &T::enabled)
            .shown({.label = "Enabled",
                    .help = "rubber on the ground where the tires slide sideways, lock or spin - cleared when leaving"
                            " play"}),
        required("opacity", &T::opacity)
            .shown({.label = "Opacity",
                    .help = "at a full slide - a light slide leaves a lighter mark",
                    .range = std::pair(0.0, 1.0),
                    .decimals = 2}),
        with_default("width_auto", &T::width_auto)
            .shown({.label = "Auto Width",
                    .help = "the width of each tire from its bounding box, measured by the auto setup - '?' = not "
                            "measured yet, then a share of the radius is used until the next auto setup"}),
        required("width", &T::width)
            .shown({.label = "Width",
                    .help = "m, for all tires - while Auto Width is off",
                    .range = std::pair(0.02, 1.5),
                    .decimals = 2}),
        required("segment_length", &T::segment_length)
            .shown({.label = "Piece Length",
                    .help = "m - shorter follows curves closer, but fills the pieces faster",
                    .range = std::pair(0.05, 1.0),
                    .decimals = 2}),
        required("max_pieces", &T::max_pieces),
        required("color", &T::color),
    });
    return form;
}

// Each entry here has a default, so a controls object may name just the inputs it changes, and a
// new input added with a default leaves existing data usable. Only the look and zoom speeds carry
// a label and a range in this form; the input entries give just a key and a member.
const RecordForm<VehicleControls>& record_form(const VehicleControls*) {
    using C = VehicleControls;
    // Zooming multiplies the distance instead of adding to it, so it feels alike near and far and
    // cannot pass through zero. At a speed of 1, holding the input for one second changes the
    // distance by a factor of e, about 2.72: from 10 m in to 3.7 m or out to 27 m. At 5 the factor
    // is already about 148, enough to cross the whole distance range of 1 to 50 m within a second.
    static const RecordForm<C> form("VehicleControls", {
        with_default("gamepad", &C::gamepad),
        with_default("throttle", &C::throttle),
        with_default("brake", &C::brake),
        with_default("steer_left", &C::steer_left),
        with_default("steer_right", &C::steer_right),
        with_default("handbrake", &C::handbrake),
        with_default("recover", &C::recover),
        with_default("camera", &C::camera),
        with_default("look_left", &C::look_left),
        with_default("look_right", &C::look_right),
        with_default("look_up", &C::look_up),
        with_default("look_down", &C::look_down),
        with_default("look_speed", &C::look_speed)
            .shown({.label = "Look Speed",
                    .help = "deg/s at full stick, chase camera",
                    .range = std::pair(10.0, 500.0),
                    .decimals = 0}),
        with_default("zoom_in", &C::zoom_in),
        with_default("zoom_out", &C::zoom_out),
        with_default("zoom_speed", &C::zoom_speed)
            .shown({.label = "Zoom Speed",
                    .help = "1/s, chase camera - the distance changes by this factor per second, as e^speed",
                    .range = std::pair(0.1, 5.0),
                    .decimals = 1}),
    });
    return form;
}

// The tear-off roll only works below the roll limit: with a limit of 45 degrees and a break_roll
// of 60, the joint stops the trailer before it reaches the angle that would free it. The ranges
// overlap, so whoever changes one value has to look at the other.
const RecordForm<VehicleHitchSettings>& record_form(const VehicleHitchSettings*) {
    using H = VehicleHitchSettings;
    // The yaw limit counts to each side, so 90 allows a swing of 180 degrees in all. For both
    // tear-off values 0 means never, so lowering one makes the trailer come off more easily until
    // it reaches 0, where it holds for good. The tear-off force is in kN while the brake forces
    // are in N: 100 here is 100000 N.
    static const RecordForm<H> form("VehicleHitchSettings", {
        with_default("trailer_name", &H::trailer_name).shown({.label = "Trailer Node", .help = "empty = no trailer"}),
        with_default("point_auto", &H::point_auto)
            .shown({.label = "Auto Hitch Point",
                    .help = "a part of the trailer named like 'hitch', 'coupling' or 'kingpin', otherwise the middle "
                            "of its front tip - measured at the run start"}),
        with_default("point", &H::point)
            .shown({.label = "Hitch Point",
                    .help = "the ball, chassis space, m",
                    .drag_speed = 0.01f}),
        with_default("yaw_limit", &H::yaw_limit)
            .shown({.label = "Yaw Limit",
                    .help = "degrees to each side the trailer swings around the ball - 180 = free",
                    .range = std::pair(1.0, 180.0),
                    .decimals = 0}),
        with_default("pitch_limit", &H::pitch_limit)
            .shown({.label = "Pitch Limit",
                    .help = "degrees up and down - over crests and through dips",
                    .range = std::pair(1.0, 180.0),
                    .decimals = 0}),
        with_default("roll_limit", &H::roll_limit)
            .shown({.label = "Roll Limit",
                    .help = "degrees the trailer rolls against the vehicle - at the limit a falling trailer pulls the"
                            " vehicle along",
                    .range = std::pair(1.0, 180.0),
                    .decimals = 0}),
        with_default("break_roll", &H::break_roll)
            .shown({.label = "Tear Off Roll",
                    .help = "degrees of roll against the vehicle that tear the trailer off - 0 = never, keep it below"
                            " the roll limit",
                    .range = std::pair(0.0, 180.0),
                    .decimals = 0}),
        with_default("break_force", &H::break_force)
            .shown({.label = "Tear Off Force",
                    .help = "kN at the ball that tear the trailer off, e.g. in a crash - 0 = never",
                    .range = std::pair(0.0, 2000.0),
                    .decimals = 0}),
        with_default("trailer_brakes", &H::trailer_brakes)
            .shown({.label = "Trailer Brakes",
                    .help = "the trailer brakes along with the vehicle, a train passes it on"}),
    });
    return form;
}

// The entries have defaults, except driver, which is declared read_only. A vehicle can therefore
// be described by the few groups that differ from the defaults, and a group added later should get
// a default too, or data written before it would lack a required key.
const RecordForm<VehicleControllerRecord>& record_form(const VehicleControllerRecord*) {
    using V = VehicleControllerRecord;
    // A default here covers a group that is left out as a whole and does not loosen the rules
    // inside it. Data without "brakes" is fine, but a "brakes" object holding only "brake_force"
    // still lacks the three other keys that the brake form requires. Optional groups and required
    // fields inside them thus make a group all or nothing, unless its own form gives defaults.
    static const RecordForm<V> form("VehicleController", {
        with_default("base", &V::base),
        with_default("node_name", &V::node_name),
        with_default("cam_name", &V::cam_name),
        with_default("vehicle_type", &V::vehicle_type),
        with_default("forward_axis", &V::forward_axis),
        with_default("drive", &V::drive),
        with_default("frame", &V::frame),
        with_default("wheels", &V::wheels),
        with_default("chassis", &V::chassis),
        with_default("suspension", &V::suspension),
        with_default("tires", &V::tires),
        with_default("steering", &V::steering),
        with_default("brakes", &V::brakes),
        with_default("drift", &V::drift),
        with_default("balance", &V::balance),
        with_default("tracks", &V::tracks),
        with_default("engine", &V::engine),
        with_default("camera", &V::camera),
        with_default("seats", &V::seats),
        read_only("driver", &V::driver),
        with_default("recover", &V::recover),
        with_default("sound", &V::sound),
        with_default("tire_marks", &V::tire_marks),
        with_default("controls", &V::controls),
        with_default("hitch", &V::hitch),
        with_default("node", &V::node),
        with_default("trailer", &V::trailer),
    });
    return form;
}

// The qualified name defines a function that the included header has to declare in namespace
// vehicle_json, so a changed signature must be changed there as well. The record is taken by const
// reference and is not altered by writing.
json::Value vehicle_json::write(const VehicleControllerRecord& record) {
    // The address serves just to choose the controller's form by type; the values come from the
    // second argument of write_tagged. The tag is taken from the record type and is separate from
    // the name "VehicleController" given to the form, so changing one does not change the other.
    return record_form(&record).write_tagged(VehicleControllerRecord::tag, record);
}

}  // namespace tavik
