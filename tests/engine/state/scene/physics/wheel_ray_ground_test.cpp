#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include "state/scene/physics/wheel_ray_ground.hpp"

namespace tavik {
namespace {

// A world of what a wheel meets: a bumpy level mesh inside a turned compound,
// a bare mesh ramp, another car lying on the level (a rounded hull with wheel
// balls sticking out of it, turned), a sensor box over it and the car's own
// chassis above all of them.
class WheelGroundWorld {
public:
    WheelGroundWorld() : dispatcher_(&configuration_), world_(&dispatcher_, &broadphase_, &configuration_) {
        for (int z = 0; z <= cells; ++z)
            for (int x = 0; x <= cells; ++x)
                level_points_.push_back({x - cells * 0.5f, 0.3f * std::sin(1.3f * x) * std::cos(0.7f * z), z - cells * 0.5f});
        for (int z = 0; z < cells; ++z)
            for (int x = 0; x < cells; ++x) {
                const int a = z * (cells + 1) + x, b = a + 1, c = a + cells + 1, d = c + 1;
                level_mesh_.addTriangle(level_points_[a], level_points_[c], level_points_[b]);
                level_mesh_.addTriangle(level_points_[b], level_points_[c], level_points_[d]);
            }
        level_shape_ = std::make_unique<btBvhTriangleMeshShape>(&level_mesh_, true);
        level_compound_.addChildShape(btTransform(btQuaternion(btVector3(0, 1, 0), 0.4f), btVector3(0.5f, -0.2f, 0)),
                                      level_shape_.get());
        add(level_compound_, btTransform(btQuaternion(btVector3(0, 1, 0), 0.2f), btVector3(0, 0, 0)));

        ramp_mesh_.addTriangle({2, 0.1f, 2}, {2, 0.1f, 6}, {6, 1.5f, 2});
        ramp_mesh_.addTriangle({6, 1.5f, 2}, {2, 0.1f, 6}, {6, 1.5f, 6});
        ramp_shape_ = std::make_unique<btBvhTriangleMeshShape>(&ramp_mesh_, true);
        add(*ramp_shape_, btTransform::getIdentity());

        for (int i = 0; i < 8; ++i)
            car_hull_.addPoint(btVector3(i & 1 ? 0.9f : -0.9f, i & 2 ? 0.3f : -0.3f, i & 4 ? 1.9f : -1.9f), false);
        car_hull_.recalcLocalAabb();
        car_hull_.setMargin(0.1f);
        car_shape_.addChildShape(btTransform::getIdentity(), &car_hull_);
        for (const btVector3& at : {btVector3(1.0f, -0.3f, 1.5f), btVector3(-1.0f, -0.3f, -1.5f)})
            car_shape_.addChildShape(btTransform(btQuaternion::getIdentity(), at), &car_ball_);
        car_ = &add(car_shape_, btTransform(btQuaternion(btVector3(1, 0, 0.4f).normalized(), 0.5f), btVector3(-3, 0.6f, -2)));
        add(sensor_shape_, btTransform(btQuaternion::getIdentity(), btVector3(-3, 1.0f, -2)))
            .setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
        chassis_ = &add(chassis_shape_, btTransform(btQuaternion::getIdentity(), btVector3(0, 1.2f, 0)));
        world_.updateAabbs();
    }

    btCollisionWorld& world() { return world_; }
    const btCollisionObject* chassis() const { return chassis_; }
    const btCollisionObject* car() const { return car_; }

private:
    static constexpr int cells = 24;

    btCollisionObject& add(btCollisionShape& shape, const btTransform& at) {
        auto& object = *objects_.emplace_back(std::make_unique<btCollisionObject>());
        object.setCollisionShape(&shape);
        object.setWorldTransform(at);
        world_.addCollisionObject(&object);
        return object;
    }

    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btCollisionWorld world_;
    std::vector<btVector3> level_points_;
    btTriangleMesh level_mesh_;
    std::unique_ptr<btBvhTriangleMeshShape> level_shape_;
    btCompoundShape level_compound_{true, 1};
    btTriangleMesh ramp_mesh_;
    std::unique_ptr<btBvhTriangleMeshShape> ramp_shape_;
    btConvexHullShape car_hull_;
    btSphereShape car_ball_{0.25f};
    btCompoundShape car_shape_{true, 3};
    btBoxShape sensor_shape_{btVector3(1.5f, 1.5f, 1.5f)};
    btBoxShape chassis_shape_{btVector3(20.0f, 0.2f, 20.0f)};
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
    const btCollisionObject* car_ = nullptr;
    const btCollisionObject* chassis_ = nullptr;
};

struct Ray {
    btVector3 from;
    btVector3 to;
};

// Rays down through the chassis onto the level, the ramp and the other car
// (a close grid over it), slanted ones across edges and box sides, one that ends short of the ground
// and one that starts below it.
std::vector<Ray> wheel_rays() {
    std::vector<Ray> rays;
    for (float x = -8.0f; x <= 8.0f; x += 0.73f)
        for (float z = -8.0f; z <= 8.0f; z += 0.91f) rays.push_back({{x, 1.4f, z}, {x + 0.05f, -0.9f, z - 0.04f}});
    for (float t = -5.0f; t <= 5.0f; t += 0.5f) rays.push_back({{t, 2.0f, -t}, {t + 1.5f, -0.5f, 1.0f - t}});
    // Close together over the other car, through its edges and balls and beside them.
    for (float x = -5.5f; x <= -0.5f; x += 0.07f)
        for (float z = -5.0f; z <= 1.0f; z += 0.09f) rays.push_back({{x, 1.4f, z}, {x - 0.03f, -0.9f, z + 0.02f}});
    rays.push_back({{0.2f, 1.4f, 0.3f}, {0.2f, 0.9f, 0.3f}});
    rays.push_back({{0.2f, -1.0f, 0.3f}, {0.2f, -2.0f, 0.3f}});
    return rays;
}

// Every wheel ray finds through the gathered ground exactly what the world's
// own ray test finds: the same body, the same fraction, the same normal; the
// chassis and the sensor are never hit, the other car and both meshes are.
TEST(WheelRayGround, FindsWhatTheWorldsRayTestFinds) {
    WheelGroundWorld scene;
    const std::vector<Ray> rays = wheel_rays();
    btVector3 low(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), high = -low;
    for (const Ray& ray : rays) {
        low.setMin(ray.from), low.setMin(ray.to);
        high.setMax(ray.from), high.setMax(ray.to);
    }
    WheelRayGround ground;
    ground.gather(scene.world(), low, high, WheelRay(rays.front().from, rays.front().to, scene.chassis()));
    EXPECT_EQ(ground.size(), 3u) << "the level, the ramp and the other car";

    int hits = 0, on_car = 0;
    for (const Ray& ray : rays) {
        WheelRay expected(ray.from, ray.to, scene.chassis());
        scene.world().rayTest(ray.from, ray.to, expected);
        WheelRay found(ray.from, ray.to, scene.chassis());
        ground.cast(ray.from, ray.to, found);
        const std::string at = "ray from " + std::to_string(ray.from.x()) + ", " + std::to_string(ray.from.z());
        ASSERT_EQ(found.hasHit(), expected.hasHit()) << at;
        if (!expected.hasHit()) continue;
        ++hits;
        if (expected.m_collisionObject == scene.car()) ++on_car;
        EXPECT_EQ(found.m_collisionObject, expected.m_collisionObject) << at;
        EXPECT_NE(found.m_collisionObject, scene.chassis()) << at;
        EXPECT_FLOAT_EQ(found.m_closestHitFraction, expected.m_closestHitFraction) << at;
        EXPECT_NEAR(found.m_hitNormalWorld.distance(expected.m_hitNormalWorld), 0.0f, 1e-5f) << at;
    }
    EXPECT_GT(hits, 400);
    EXPECT_GT(on_car, 500);
}

// Bodies outside the gathered box are not rays' ground, however a ray runs.
TEST(WheelRayGround, GathersOnlyTheBodiesUnderTheBox) {
    WheelGroundWorld scene;
    WheelRayGround ground;
    const btVector3 from(7.0f, 0.9f, 7.0f), to(7.0f, -0.9f, 7.0f);
    ground.gather(scene.world(), {6.9f, -0.9f, 6.9f}, {7.1f, 0.9f, 7.1f}, WheelRay(from, to, scene.chassis()));
    EXPECT_EQ(ground.size(), 1u) << "only the level under the corner";
    WheelRay to_car({-3, 2, -2}, {-3, -1, -2}, scene.chassis());
    ground.cast({-3, 2, -2}, {-3, -1, -2}, to_car);
    ASSERT_TRUE(to_car.hasHit());
    EXPECT_NE(to_car.m_collisionObject, scene.car()) << "the car lies outside the gathered box";
}

}  // namespace
}  // namespace tavik
