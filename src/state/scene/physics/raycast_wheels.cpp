#include "state/scene/physics/raycast_wheels.hpp"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "state/scene/physics/body_part_hits.hpp"

namespace tavik {

namespace {

btVector3 bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// Side impulses act this far of the way from the centre of mass's height to
// the contact: a tire that grips fully would otherwise tip the car over in
// every hard turn.
constexpr btScalar roll_influence = 0.1f;
// The share of the sideways slip one sub-step takes out: all of it at once
// makes the tire force jitter between the wheels.
constexpr btScalar side_response = 0.2f;
// A tire's forward force counts this much against its grip next to the side force.
constexpr btScalar forward_weight = 0.5f;
// A free wheel slows its spin by this factor each sub-step.
constexpr float free_spin_decay = 0.99f;

// The inverse of the mass two bodies show to an impulse along `n` at their points.
btScalar inverse_effective_mass(const btRigidBody& a, const btVector3& ra, const btRigidBody* b, const btVector3& rb,
                                const btVector3& n) {
    auto of = [&](const btRigidBody& body, const btVector3& r) {
        const btVector3 arm = r.cross(n);
        return body.getInvMass() + (body.getInvInertiaTensorWorld() * arm).dot(arm);
    };
    return of(a, ra) + (b ? of(*b, rb) : btScalar(0));
}

btVector3 velocity_at(const btRigidBody* body, const btVector3& point) {
    if (!body) return {0, 0, 0};
    return body->getVelocityInLocalPoint(point - body->getCenterOfMassPosition());
}

// A ground body that moves under the wheel's impulses: dynamic, not fixed.
btRigidBody* movable(const btCollisionObject* object) {
    btRigidBody* body = btRigidBody::upcast(const_cast<btCollisionObject*>(object));
    return body && body->getInvMass() > 0 ? body : nullptr;
}

// A wheel's suspension ray in the world: from its connection point, along
// its direction, as long as the spring at rest and the wheel's radius.
struct SuspensionRay {
    btVector3 from;
    btVector3 to;
    btVector3 direction;
};

SuspensionRay suspension_ray(const WheelSpec& spec, const btTransform& origin) {
    const btMatrix3x3& basis = origin.getBasis();
    btVector3 direction = basis * bt(spec.direction);
    if (direction.length2() < 1e-12f) direction = -basis.getColumn(1);
    direction.normalize();
    const btVector3 from = origin * bt(spec.connection);
    return {from, from + direction * (std::max(spec.rest_length, 0.0f) + std::max(spec.radius, 0.0f)), direction};
}

struct Contact {
    const btCollisionObject* object = nullptr;
    btVector3 surface_velocity{0, 0, 0};  // a belt's, along the ground
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 1, 0};
    btVector3 axle{0, 0, 1};
    btVector3 forward{1, 0, 0};
};

// How fast the ground moves at the contact: a dynamic body's own motion and a belt's.
btVector3 ground_velocity(const Contact& contact) {
    return velocity_at(movable(contact.object), contact.point) + contact.surface_velocity;
}

}  // namespace

void RaycastWheels::add_wheel(const WheelSpec& spec) {
    RaycastWheel wheel{spec, {}, {}};
    wheel.state.suspension_length = std::max(spec.rest_length, 0.0f);
    wheels_.push_back(wheel);
}

void RaycastWheels::update(float dt, btCollisionWorld& world, btRigidBody& chassis, const btTransform& origin,
                           const GroundLookup& lookup) {
    if (!(dt > 0.0f) || wheels_.empty()) return;
    const btMatrix3x3& basis = origin.getBasis();
    const btScalar mass = chassis.getInvMass() > 0 ? 1.0f / chassis.getInvMass() : 0.0f;
    std::vector<Contact> contacts(wheels_.size());
    int on_ground = 0;

    // The rays first, so that the ground under all of them is found at once.
    std::vector<SuspensionRay> rays;
    rays.reserve(wheels_.size());
    btVector3 low(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), high = -low;
    for (const RaycastWheel& wheel : wheels_) {
        rays.push_back(suspension_ray(wheel.spec, origin));
        low.setMin(rays.back().from);
        low.setMin(rays.back().to);
        high.setMax(rays.back().from);
        high.setMax(rays.back().to);
    }
    ground_.gather(world, low, high, WheelRay(rays.front().from, rays.front().to, &chassis));

    // Suspension: ray, spring and damper.
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        RaycastWheel& wheel = wheels_[i];
        const WheelSpec& spec = wheel.spec;
        WheelState& state = wheel.state;
        const float rest = std::max(spec.rest_length, 0.0f);
        const float radius = std::max(spec.radius, 0.0f);
        const float travel = std::max(spec.tuning.max_suspension_travel, 0.0f);
        const auto& [from, to, direction] = rays[i];
        btVector3 axle = basis * bt(spec.axle);
        if (axle.length2() < 1e-12f) axle = basis.getColumn(2);
        axle.normalize();
        axle = axle.rotate(-direction, wheel.input.steering);

        WheelRay ray(from, to, &chassis);
        ground_.cast(from, to, ray);
        state.forward_impulse = state.side_impulse = glm::vec3(0.0f);
        if (!ray.hasHit()) {
            state.in_contact = false;
            state.ground_collider.reset();
            state.ground.reset();
            state.ground_friction.reset();
            state.suspension_length = rest;
            state.suspension_force = 0.0f;
            state.contact_normal = gl(-direction);
            state.contact_point = gl(to);
            state.skid = 1.0f;
            continue;
        }
        Contact& contact = contacts[i];
        contact.object = ray.m_collisionObject;
        contact.point = ray.m_hitPointWorld;
        contact.normal = ray.m_hitNormalWorld.length2() > 1e-12f ? ray.m_hitNormalWorld.normalized() : -direction;
        const int part = body_part_on_ray(*ray.m_collisionObject, from, to, ray.m_closestHitFraction);
        const WheelGround ground = lookup ? lookup(ray.m_collisionObject, part) : WheelGround{};
        contact.surface_velocity = bt(ground.surface_velocity);
        contact.surface_velocity -= contact.normal * contact.normal.dot(contact.surface_velocity);
        state.in_contact = true;
        state.ground_collider = ground.collider;
        state.ground = ground.side;
        state.ground_friction = static_cast<float>(ray.m_collisionObject->getFriction());
        state.contact_point = gl(contact.point);
        state.contact_normal = gl(contact.normal);
        const float length = ray.m_closestHitFraction * (rest + radius) - radius;
        state.suspension_length = std::clamp(length, std::max(rest - travel, 0.0f), rest + travel);
        ++on_ground;

        // How fast the spring shortens, measured along the ray.
        const btScalar facing = contact.normal.dot(direction);
        btScalar spring_speed = 0.0f;
        btScalar leverage = 10.0f;
        if (facing < -0.1f) {
            const btVector3 relative = velocity_at(&chassis, contact.point) - ground_velocity(contact);
            leverage = -1.0f / facing;
            spring_speed = contact.normal.dot(relative) * leverage;
        }
        btScalar force = spec.tuning.suspension_stiffness * (rest - state.suspension_length) * leverage;
        force -= (spring_speed < 0 ? spec.tuning.suspension_compression : spec.tuning.suspension_relaxation) * spring_speed;
        const btScalar load_scale = wheel.input.load_scale;
        force *= mass * load_scale;
        force = std::clamp<btScalar>(force, 0.0f, std::max(spec.tuning.max_suspension_force, 0.0f) * load_scale);
        state.suspension_force = force;


        // The tire's own axes on the ground.
        contact.axle = axle - contact.normal * contact.normal.dot(axle);
        if (contact.axle.length2() < 1e-12f) contact.axle = axle;
        contact.axle.normalize();
        contact.forward = contact.normal.cross(contact.axle).normalized();
    }

    // Every spring reads the motion from before any of them pushed: one
    // after the other, each would see the pushes of those before it.
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        if (!wheels_[i].state.in_contact) continue;
        const Contact& c = contacts[i];
        const btVector3 impulse = c.normal * wheels_[i].state.suspension_force * dt;
        chassis.applyImpulse(impulse, c.point - chassis.getCenterOfMassPosition());
        if (btRigidBody* ground = movable(c.object)) ground->applyImpulse(-impulse, c.point - ground->getCenterOfMassPosition());
    }

    // Tire forces: what holds the wheel on line and what drives or brakes it,
    // both limited by grip times load.
    std::vector<btScalar> side(wheels_.size(), 0.0f), forward(wheels_.size(), 0.0f);
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        RaycastWheel& wheel = wheels_[i];
        if (!wheel.state.in_contact) continue;
        const Contact& c = contacts[i];
        btRigidBody* ground = movable(c.object);
        const btVector3 ra = c.point - chassis.getCenterOfMassPosition();
        const btVector3 rb = ground ? c.point - ground->getCenterOfMassPosition() : btVector3(0, 0, 0);
        const btVector3 relative = velocity_at(&chassis, c.point) - ground_velocity(c);

        const btScalar side_mass = inverse_effective_mass(chassis, ra, ground, rb, c.axle);
        if (side_mass > 0)
            side[i] = -side_response * relative.dot(c.axle) / side_mass * wheel.spec.tuning.side_friction_stiffness *
                      wheel.input.side_grip;

        if (wheel.input.engine_force != 0.0f) {
            forward[i] = wheel.input.engine_force * dt;
        } else {
            const btScalar limit = std::max(wheel.input.brake, 0.0f) * dt;
            const btScalar forward_mass = inverse_effective_mass(chassis, ra, ground, rb, c.forward);
            if (forward_mass > 0 && limit > 0) {
                const btScalar stop = -relative.dot(c.forward) / forward_mass / static_cast<btScalar>(on_ground);
                forward[i] = std::clamp(stop, -limit, limit);
            }
        }

        const btScalar grip =
            wheel.state.suspension_force * dt * std::max(wheel.spec.tuning.friction_slip, 0.0f) * wheel.input.grip;
        const btScalar x = forward[i] * forward_weight, y = side[i];
        const btScalar demand = x * x + y * y;
        wheel.state.skid = 1.0f;
        if (demand > grip * grip) {
            const float skid = demand > 0 ? static_cast<float>(grip / std::sqrt(demand)) : 0.0f;
            wheel.state.skid = skid;
            forward[i] *= skid;
            side[i] *= skid;
        }
    }
    const btVector3 up = basis * btVector3(0, 1, 0);
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        WheelState& state = wheels_[i].state;
        if (!state.in_contact) continue;
        const Contact& c = contacts[i];
        btRigidBody* ground = movable(c.object);
        const btVector3 ra = c.point - chassis.getCenterOfMassPosition();
        if (forward[i] != 0) {
            chassis.applyImpulse(c.forward * forward[i], ra);
            if (ground) ground->applyImpulse(-c.forward * forward[i], c.point - ground->getCenterOfMassPosition());
        }
        if (side[i] != 0) {
            const btVector3 raised = ra - up * (up.dot(ra) * (1.0f - roll_influence));
            chassis.applyImpulse(c.axle * side[i], raised);
            if (ground) ground->applyImpulse(-c.axle * side[i], c.point - ground->getCenterOfMassPosition());
        }
        state.forward_impulse = gl(c.forward * forward[i]);
        state.side_impulse = gl(c.axle * side[i]);
    }

    // Spin: a wheel on the ground rolls with it; a free wheel runs down.
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        WheelState& state = wheels_[i].state;
        if (state.in_contact) {
            const Contact& c = contacts[i];
            const btVector3 relative = velocity_at(&chassis, c.point) - ground_velocity(c);
            const float radius = std::max(wheels_[i].spec.radius, 1e-3f);
            state.delta_rotation = static_cast<float>(relative.dot(c.forward)) * dt / radius;
        } else {
            state.delta_rotation *= free_spin_decay;
        }
        state.rotation += state.delta_rotation;
    }
}

}  // namespace tavik
