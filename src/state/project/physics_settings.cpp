/*
 * Ties the physics records to their JSON keys, one static table for a scene's world and one for a
 * node's rigid body. They differ in strictness: the world table demands its first five keys, while
 * a body record may leave out any key, so an empty object is enough for it.
 */
#include "state/project/physics_settings.hpp"

namespace tavik {

using namespace json;

const RecordForm<PhysicsWorldSettings>& record_form(const PhysicsWorldSettings*) {
    namespace keys = physics_world_keys;
    using S = PhysicsWorldSettings;
    // The struct's initializers for the five required members only serve records made in code: a
    // file giving gravity but no ground_plane_y fails to read. For the other keys they do fill the
    // gap, so a file without settle_time gets 3.0.
    static const RecordForm<S> form("PhysicsWorldSettings", {
        required(keys::gravity, &S::gravity),
        required(keys::fixed_timestep, &S::fixed_timestep),
        required(keys::max_substeps, &S::max_substeps),
        required(keys::ground_plane, &S::ground_plane),
        required(keys::ground_plane_y, &S::ground_plane_y),
        with_default("sleep_linear_threshold", &S::sleep_linear_threshold),
        with_default("sleep_angular_threshold", &S::sleep_angular_threshold),
        with_default("time_until_sleep", &S::time_until_sleep),
        with_default(keys::freeze_resting, &S::freeze_resting),
        with_default("freeze_after", &S::freeze_after),
        with_default("wake_speed", &S::wake_speed),
        with_default(keys::settle_time, &S::settle_time),
        with_default("settle_damping", &S::settle_damping),
        with_default("solver_iterations", &S::solver_iterations),
        with_default("hit_speed", &S::hit_speed),
        with_default(keys::smooth_mesh_edges, &S::smooth_mesh_edges),
    });
    return form;
}

const RecordForm<PhysicsSettings>& record_form(const PhysicsSettings*) {
    using S = PhysicsSettings;
    // The header's EnumNames spell body_type and shape as words such as "Dynamic" or "ConvexHull";
    // changing a word there makes stored files that use it unreadable.
    static const RecordForm<S> form("PhysicsSettings", {
        with_default("body_type", &S::body_type),
        with_default("shape", &S::shape),
        with_default("density", &S::density),
        with_default("friction", &S::friction),
        with_default("restitution", &S::restitution),
        with_default("linear_damping", &S::linear_damping),
        with_default("angular_damping", &S::angular_damping),
        with_default("linear_velocity", &S::linear_velocity),
        with_default("angular_velocity", &S::angular_velocity),
        with_default("center_of_mass_auto", &S::center_of_mass_auto),
        with_default("center_of_mass", &S::center_of_mass),
        with_default("combine_children", &S::combine_children),
        with_default("react_on_first_hit", &S::react_on_first_hit),
        with_default("report_contacts", &S::report_contacts),
        with_default("one_sided_meshes", &S::one_sided_meshes),
    });
    return form;
}

}  // namespace tavik
