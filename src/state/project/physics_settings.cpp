#include "state/project/physics_settings.hpp"

#include "helper/json/record.hpp"

namespace tavik::json {

Result<PhysicsWorldSettings> Codec<PhysicsWorldSettings>::read(const Cursor& at) {
    const PhysicsWorldSettings d;
    ObjectReader r(at, "PhysicsWorldSettings");
    PhysicsWorldSettings s{
        .gravity = r.required<glm::vec3>("gravity"),
        .fixed_timestep = r.required<float>("fixed_timestep"),
        .max_substeps = r.required<std::uint32_t>("max_substeps"),
        .ground_plane = r.required<bool>("ground_plane"),
        .ground_plane_y = r.required<float>("ground_plane_y"),
        .sleep_linear_threshold = r.optional("sleep_linear_threshold", d.sleep_linear_threshold),
        .sleep_angular_threshold = r.optional("sleep_angular_threshold", d.sleep_angular_threshold),
        .time_until_sleep = r.optional("time_until_sleep", d.time_until_sleep),
        .freeze_resting = r.optional("freeze_resting", d.freeze_resting),
        .freeze_after = r.optional("freeze_after", d.freeze_after),
        .wake_speed = r.optional("wake_speed", d.wake_speed),
        .settle_time = r.optional("settle_time", d.settle_time),
        .settle_damping = r.optional("settle_damping", d.settle_damping),
        .solver_iterations = r.optional("solver_iterations", d.solver_iterations),
        .hit_speed = r.optional("hit_speed", d.hit_speed),
        .smooth_mesh_edges = r.optional("smooth_mesh_edges", d.smooth_mesh_edges),
    };
    return r.finish(s);
}

Value Codec<PhysicsWorldSettings>::write(const PhysicsWorldSettings& s) {
    return ObjectWriter()
        .field("gravity", s.gravity)
        .field("fixed_timestep", s.fixed_timestep)
        .field("max_substeps", s.max_substeps)
        .field("ground_plane", s.ground_plane)
        .field("ground_plane_y", s.ground_plane_y)
        .field("sleep_linear_threshold", s.sleep_linear_threshold)
        .field("sleep_angular_threshold", s.sleep_angular_threshold)
        .field("time_until_sleep", s.time_until_sleep)
        .field("freeze_resting", s.freeze_resting)
        .field("freeze_after", s.freeze_after)
        .field("wake_speed", s.wake_speed)
        .field("settle_time", s.settle_time)
        .field("settle_damping", s.settle_damping)
        .field("solver_iterations", s.solver_iterations)
        .field("hit_speed", s.hit_speed)
        .field("smooth_mesh_edges", s.smooth_mesh_edges)
        .finish();
}

Result<PhysicsSettings> Codec<PhysicsSettings>::read(const Cursor& at) {
    const PhysicsSettings d;
    ObjectReader r(at, "PhysicsSettings");
    PhysicsSettings s{
        .body_type = r.optional("body_type", d.body_type),
        .shape = r.optional("shape", d.shape),
        .density = r.optional("density", d.density),
        .friction = r.optional("friction", d.friction),
        .restitution = r.optional("restitution", d.restitution),
        .linear_damping = r.optional("linear_damping", d.linear_damping),
        .angular_damping = r.optional("angular_damping", d.angular_damping),
        .linear_velocity = r.optional("linear_velocity", d.linear_velocity),
        .angular_velocity = r.optional("angular_velocity", d.angular_velocity),
        .center_of_mass_auto = r.optional("center_of_mass_auto", d.center_of_mass_auto),
        .center_of_mass = r.optional("center_of_mass", d.center_of_mass),
        .combine_children = r.optional("combine_children", d.combine_children),
        .react_on_first_hit = r.optional("react_on_first_hit", d.react_on_first_hit),
        .report_contacts = r.optional("report_contacts", d.report_contacts),
        .one_sided_meshes = r.optional("one_sided_meshes", d.one_sided_meshes),
    };
    return r.finish(s);
}

Value Codec<PhysicsSettings>::write(const PhysicsSettings& s) {
    return ObjectWriter()
        .field("body_type", s.body_type)
        .field("shape", s.shape)
        .field("density", s.density)
        .field("friction", s.friction)
        .field("restitution", s.restitution)
        .field("linear_damping", s.linear_damping)
        .field("angular_damping", s.angular_damping)
        .field("linear_velocity", s.linear_velocity)
        .field("angular_velocity", s.angular_velocity)
        .field("center_of_mass_auto", s.center_of_mass_auto)
        .field("center_of_mass", s.center_of_mass)
        .field("combine_children", s.combine_children)
        .field("react_on_first_hit", s.react_on_first_hit)
        .field("report_contacts", s.report_contacts)
        .field("one_sided_meshes", s.one_sided_meshes)
        .finish();
}

}  // namespace tavik::json
