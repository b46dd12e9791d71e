#include "state/scene/physics/wheel_ray_ground.hpp"

#include <btBulletCollisionCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btAabbUtil2.h>

namespace tavik {

namespace {

// The box a ray's two ends span.
struct RayBox {
    RayBox(const btVector3& from, const btVector3& to) : low(from), high(from) {
        low.setMin(to);
        high.setMax(to);
    }
    btVector3 low;
    btVector3 high;
};

// A triangle's hit reported as the world's ray test reports it: normal in
// the world, the hit body the mesh's collision object.
struct MeshHit final : btTriangleRaycastCallback {
    MeshHit(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result,
            const btCollisionObject& object, const btMatrix3x3& basis)
        : btTriangleRaycastCallback(from, to, result.m_flags), result(result), object(object), basis(basis) {
        m_hitFraction = result.m_closestHitFraction;
    }
    btScalar reportHit(const btVector3& normal, btScalar fraction, int part, int triangle) override {
        btCollisionWorld::LocalShapeInfo info{part, triangle};
        btCollisionWorld::LocalRayResult hit(&object, &info, basis * normal, fraction);
        return result.addSingleResult(hit, true);
    }
    btCollisionWorld::RayResultCallback& result;
    const btCollisionObject& object;
    const btMatrix3x3& basis;
};

void cast_mesh(const btCollisionObject& object, const btBvhTriangleMeshShape& mesh, const btTransform& at,
               const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result) {
    const btTransform to_local = at.inverse();
    const btVector3 a = to_local * from, b = to_local * to;
    MeshHit hit(a, b, result, object, at.getBasis());
    const RayBox box(a, b);
    mesh.processAllTriangles(&hit, box.low, box.high);
}

bool is_static_mesh(const btCollisionShape& shape) { return shape.getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE; }

// Whether the ray from `from` to `to` misses the box of a convex part in the
// part's own frame (its margin included), a millimetre to spare: then it
// misses the part, and the part's ray cast (dear for a hull) is left out. A
// wheel's ray beside another car crosses that car's world box far more
// often than the car.
bool misses_own_box(const btCollisionShape& part, const btTransform& at, const btVector3& from, const btVector3& to) {
    btVector3 low, high;
    part.getAabb(btTransform::getIdentity(), low, high);
    const btVector3 spare(btScalar(1e-3), btScalar(1e-3), btScalar(1e-3));
    const btTransform to_part = at.inverse();
    btScalar reach = 1;
    btVector3 normal;
    return !btRayAabb(to_part * from, to_part * to, low - spare, high + spare, reach, normal);
}

void cast_body(const btCollisionObject& object, const btVector3& from, const btVector3& to,
               btCollisionWorld::RayResultCallback& result) {
    const btCollisionShape& shape = *object.getCollisionShape();
    const btTransform& at = object.getWorldTransform();
    const btTransform start(btQuaternion::getIdentity(), from), end(btQuaternion::getIdentity(), to);
    if (is_static_mesh(shape)) {
        cast_mesh(object, static_cast<const btBvhTriangleMeshShape&>(shape), at, from, to, result);
        return;
    }
    if (!shape.isCompound()) {
        btCollisionWorld::rayTestSingle(start, end, const_cast<btCollisionObject*>(&object), &shape, at, result);
        return;
    }
    const auto& compound = static_cast<const btCompoundShape&>(shape);
    const RayBox ray(from, to);
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        const btCollisionShape& child = *compound.getChildShape(i);
        const btTransform child_at = at * compound.getChildTransform(i);
        if (child.isConvex()) {
            if (misses_own_box(child, child_at, from, to)) continue;
        } else {
            btVector3 low, high;
            child.getAabb(child_at, low, high);
            if (!TestAabbAgainstAabb2(ray.low, ray.high, low, high)) continue;
        }
        if (is_static_mesh(child)) {
            cast_mesh(object, static_cast<const btBvhTriangleMeshShape&>(child), child_at, from, to, result);
            continue;
        }
        btCollisionObjectWrapper wrapper(nullptr, &child, &object, child_at, -1, i);
        btCollisionWorld::rayTestSingleInternal(start, end, &wrapper, result);
    }
}

}  // namespace

void WheelRayGround::gather(btCollisionWorld& world, const btVector3& low, const btVector3& high,
                            const btCollisionWorld::RayResultCallback& filter) {
    struct Gather final : btBroadphaseAabbCallback {
        Gather(const btCollisionWorld::RayResultCallback& filter, std::vector<Body>& out) : filter(filter), out(out) {}
        bool process(const btBroadphaseProxy* proxy) override {
            // The filter's test takes the proxy as the world's ray test hands it over.
            if (filter.needsCollision(const_cast<btBroadphaseProxy*>(proxy)))
                out.push_back({static_cast<const btCollisionObject*>(proxy->m_clientObject), proxy->m_aabbMin,
                               proxy->m_aabbMax});
            return true;
        }
        const btCollisionWorld::RayResultCallback& filter;
        std::vector<Body>& out;
    };
    bodies_.clear();
    Gather gather(filter, bodies_);
    world.getBroadphase()->aabbTest(low, high, gather);
}

void WheelRayGround::cast(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result) const {
    const RayBox ray(from, to);
    for (const Body& body : bodies_)
        if (TestAabbAgainstAabb2(ray.low, ray.high, body.low, body.high)) cast_body(*body.object, from, to, result);
}

}  // namespace tavik
