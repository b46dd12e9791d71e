// The physics library's stock ray-cast vehicle on a box chassis, tuned from a
// body plan: the reference the vehicle tests and benchmarks hold our own wheels
// against.
#pragma once

#include <memory>

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "state/scene/scene_controller/vehicle/vehicle_build.hpp"

namespace tavik::testing_support {

inline btVector3 to_bullet(const glm::vec3& v) { return {v.x, v.y, v.z}; }

// Joins `world` at `at` when made and leaves it when destroyed. The body's origin
// is the node's origin, between the wheels.
struct StockVehicle {
    btDiscreteDynamicsWorld& world;
    btBoxShape box;
    btCompoundShape shape;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;

    StockVehicle(btDiscreteDynamicsWorld& into, const VehicleBodyPlan& plan, const btVector3& at)
        : world(into), box(to_bullet(plan.box.size * 0.5f)) {
        btTransform child;
        child.setIdentity();
        child.setOrigin(to_bullet(plan.box.center));
        shape.addChildShape(child, &box);
        btTransform start;
        start.setIdentity();
        start.setOrigin(at);
        motion = std::make_unique<btDefaultMotionState>(start);
        body = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(plan.mass, motion.get(), &shape, to_bullet(plan.inertia)));
        body->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(body.get());

        raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);
        btRaycastVehicle::btVehicleTuning tuning;
        vehicle = std::make_unique<btRaycastVehicle>(tuning, body.get(), raycaster.get());
        vehicle->setCoordinateSystem(0, 1, 2);
        world.addAction(vehicle.get());
        for (const WheelSpec& wheel : plan.wheels) {
            tuning.m_suspensionStiffness = wheel.tuning.suspension_stiffness;
            tuning.m_suspensionCompression = wheel.tuning.suspension_compression;
            tuning.m_suspensionDamping = wheel.tuning.suspension_relaxation;
            tuning.m_maxSuspensionTravelCm = wheel.tuning.max_suspension_travel * 100.0f;  // the library's unit
            tuning.m_frictionSlip = wheel.tuning.friction_slip;
            tuning.m_maxSuspensionForce = wheel.tuning.max_suspension_force;
            vehicle->addWheel(to_bullet(wheel.connection), to_bullet(wheel.direction), to_bullet(wheel.axle),
                              wheel.rest_length, wheel.radius, tuning, wheel.connection.z > 0.0f);
        }
    }
    ~StockVehicle() {
        world.removeAction(vehicle.get());
        world.removeRigidBody(body.get());
    }
    StockVehicle(const StockVehicle&) = delete;
    StockVehicle& operator=(const StockVehicle&) = delete;
};

}  // namespace tavik::testing_support
